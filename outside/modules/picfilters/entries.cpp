// The three entries of one stand-in picture filter module; the build names
// the module (QVX_PICFILTER_NAME) and its name chooses what it does.
#include <sys/stat.h>

#include <cstring>
#include <new>

#include "picfilter.h"

namespace {

using namespace qvx::picfilter;

const Behaviour& self() {
  // The lookup runs once, on first use. Keeping a reference is enough because behaviourOf returns
  // one of its own static objects.
  static const Behaviour& behaviour = behaviourOf(QVX_PICFILTER_NAME);
  return behaviour;
}

// The bitmap of the last import; freed when the module is unloaded.
OwnedBitmap& lastImport() {
  static OwnedBitmap bitmap;
  return bitmap;
}

}  // namespace

QVX_API int32_t GetFilterInfo(int16_t, int16_t, QvxPicFilterData* data, int32_t) {
  if (data != nullptr) {
    std::memset(data, 0, sizeof *data);
    // The zeroed field and the limit of one byte less than its size keep the name NUL-terminated
    // even when it is cut short.
    std::strncpy(data->name, QVX_PICFILTER_NAME, sizeof data->name - 1);
  }
  return self().kind;
}

QVX_API int32_t ImportGR(void*, QvxPicCallBlock* block, QvxPicMetafile* metafile,
                         QvxPicFilterData*) {
  if (block == nullptr || metafile == nullptr) return kQvxPicBadInput;
  if (self().import == nullptr) return kQvxPicUnsupported;
  block->fullName[sizeof block->fullName - 1] = '\0';
  try {
    OwnedBitmap& bitmap = lastImport();
    struct stat info {};
    // Set before the reader runs, since admit measures the declared pixels against it. A failed
    // stat counts as 0 bytes, and admit then refuses 10922 pixels or more as too large.
    bitmap.sourceBytes = ::stat(block->fullName, &info) == 0 ? static_cast<uint64_t>(info.st_size) : 0;
    const int32_t rc = self().import(block->fullName, bitmap);
    // The caller's metafile stays untouched on failure, but the shared record may already be
    // reshaped, which also changes what an earlier import's hMF shows.
    if (rc != kQvxPicOk) return rc;
    *metafile = QvxPicMetafile{&bitmap.record, 0, 0, static_cast<int32_t>(bitmap.record.width),
                               static_cast<int32_t>(bitmap.record.height), 96};
    return kQvxPicOk;
  } catch (const std::bad_alloc&) {
    // Readers grow vectors, so running out of memory becomes a code here instead of an exception
    // leaving the entry.
    return kQvxPicNoMemory;
  }
}

QVX_API int32_t ExportGR(QvxPicCallBlock* block, QvxPicMetafile* metafile, QvxPicFilterData*) {
  if (block == nullptr || metafile == nullptr || metafile->hMF == nullptr) return kQvxPicBadInput;
  if (self().exportTo == nullptr) return kQvxPicUnsupported;
  block->fullName[sizeof block->fullName - 1] = '\0';
  try {
    return self().exportTo(*metafile->hMF, block->fullName);
  } catch (const std::bad_alloc&) {
    return kQvxPicNoMemory;
  }
}
