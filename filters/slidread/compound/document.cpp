// Opening and closing compound documents: the header, the allocation table's
// sector list with its extension sectors, and the directory.
#include <algorithm>
#include <cstring>

#include "../files/defaultops.h"
#include "../files/layerstate.h"
#include "qvx/filt/kernel.h"
#include "qvx/filt/oslayer.h"
#include "qvx/filt/services.h"
#include "qvx/j7j.h"
#include "qvx/slid/byteorder.h"
#include "state.h"

namespace qvx::slid::cfb {
namespace {

// Opens a compound document into a slot and closes it again. Opening finds the file's size, checks
// the header, gathers the numbers of the allocation table's sectors, and then opens the directory,
// whose root entry locates the mini stream. The order matters, since sector checks need the size
// and chain walks need the table list. The open documents share one sector buffer and one block
// cache, allocated for the first and freed with the last. A failed opening is undone through the
// same close as a finished document.
constexpr unsigned char kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr int32_t kHeaderLinks = 109;
constexpr int32_t kExtensionEnd = kHeaderLinks + kLinksPerSector - 1;  // 236
constexpr int32_t kListMaxEntries = 8191;
constexpr int32_t kListMaxBytes = 32765;

// Expects no buffers to be held, because resetting a block drops its data pointer. The loop goes
// on after a failed allocation, so every pointer is either owned or null when the caller hands the
// state to freeShared.
bool allocateShared(CompoundState& c) {
  c.sectorBuffer = static_cast<unsigned char*>(filt::J7Jmalloc(kSectorBufferSize));
  bool ok = c.sectorBuffer != nullptr;
  for (CacheBlock& b : c.cache) {
    b = CacheBlock{};
    b.data = static_cast<unsigned char*>(filt::J7Jmalloc(kBlockBytes));
    ok = ok && b.data;
  }
  // Ranks start as 0 to 3, all different; the choice of the block to replace relies on that.
  for (int i = 0; i < kCacheBlocks; ++i) c.cache[i].rank = i;
  c.fat = FatCache{};
  c.ready = true;
  return ok;
}

void freeShared(CompoundState& c) {
  filt::J7Jfree(c.sectorBuffer);
  c.sectorBuffer = nullptr;
  for (CacheBlock& b : c.cache) {
    filt::J7Jfree(b.data);
    b = CacheBlock{};
  }
  c.fat = FatCache{};
  c.ready = false;
}

bool anyDocumentOpen(const CompoundState& c) {
  return std::any_of(std::begin(c.docs), std::end(c.docs), [](const DocumentSlot& d) { return d.used; });
}

// Reads one extension sector's 128 links into the list from `at` on, as far
// as the list has room.
bool readExtension(DocumentSlot& d, int32_t sector, int32_t at) {
  unsigned char* bytes = Compound().sectorBuffer;
  if (!SectorInFile(d, sector)) return false;
  // Sector 0 follows the 512-byte header, so sector 3 starts at byte 3 * 512 + 512 = 2048.
  int32_t got = ReadFileAt(d, static_cast<int64_t>(sector) * kSector + kSector, bytes, kSector);
  if (got <= 0) return false;
  std::memset(bytes + got, 0, static_cast<size_t>(kSector - got));
  // Near the capped end of the list fewer than 128 entries may be left, and the surplus links are
  // dropped.
  int32_t fit = std::min(kLinksPerSector, d.fatRoom - at);
  for (int32_t i = 0; i < fit; ++i) d.fatList[at + i] = GetWord32(bytes + 4 * i, 0);
  return true;
}

// The allocation table's sector list: 109 links in the header, the rest in a
// chain of extension sectors whose last link names the next one. Each
// extension sector is read at most once and never past the list's room.
int32_t readFatList(DocumentSlot& d, const unsigned char* header) {
  int32_t count = d.fatCount;
  // The spare 128 entries let a whole extension sector be stored even when only its first links
  // count. A table of 10 sectors gets max(10, 236) + 128 = 364 entries, so the 109 header links
  // fit whatever the count.
  int64_t wanted = std::max<int64_t>(count, kExtensionEnd) + kLinksPerSector;
  int32_t room = static_cast<int32_t>(std::min<int64_t>(wanted, kListMaxEntries));
  // True from 8192 wanted entries on: 8191 * 4 = 32764 stays below the bound, 8192 * 4 = 32768
  // does not. Room and count are then set alike, so an index below fatCount stays inside the list.
  if (wanted * 4 >= kListMaxBytes) {
    room = kListMaxEntries;
    count = kListMaxEntries;
  }
  d.fatList = static_cast<int32_t*>(filt::J7Jmalloc(static_cast<size_t>(room) * 4));
  if (!d.fatList) return J7J_ERR_MEMORY;
  d.fatRoom = room;
  d.fatCount = count;
  std::fill(d.fatList, d.fatList + room, kFreeSector);
  for (int32_t i = 0; i < kHeaderLinks; ++i) d.fatList[i] = GetWord32(header + 76 + 4 * i, 0);
  // The header lies in the shared sector buffer, which readExtension overwrites. Everything needed
  // from it must be taken before the loop starts.
  int32_t extension = GetWord32(header + 68, 0);
  if (extension < 0 || count <= kHeaderLinks) return 0;
  std::vector<int32_t> seen;
  int32_t at = kHeaderLinks;
  for (;;) {
    if (std::find(seen.begin(), seen.end(), extension) != seen.end()) return J7J_ERR_INVALID_DOC;
    seen.push_back(extension);
    if (!readExtension(d, extension, at)) return J7J_ERR_INVALID_DOC;
    // Advances by 127, not 128, so the next sector overwrites the link that named it. The first
    // one fills entries 109 to 236; with a count of 300, entry 236 names the second, which is
    // stored from 236 on.
    at += kLinksPerSector - 1;
    if (at >= count || at >= room) return 0;
    extension = d.fatList[at];
    if (extension < 0) return 0;
  }
}

int32_t readHeader(DocumentSlot& d) {
  unsigned char* header = Compound().sectorBuffer;
  int32_t got = ReadFileAt(d, 0, header, kHeaderRead);
  // A header shorter than its 512 bytes is not read from stale bytes.
  if (got < kSector || std::memcmp(header, kSignature, sizeof kSignature) != 0)
    return J7J_ERR_INVALID_DOC;
  d.fatCount = GetWord32(header + 44, 0);
  d.firstDirectory = GetWord32(header + 48, 0);
  d.firstMini = GetWord32(header + 60, 0);
  d.miniCount = GetWord32(header + 64, 0);
  // Checked before the count is used to size the list.
  if (d.fatCount < 0 || d.miniCount < 0) return J7J_ERR_INVALID_DOC;
  return readFatList(d, header);
}

// The directory and its root entry, which describes the mini stream.
int32_t openDirectory(int32_t doc, DocumentSlot& d) {
  // Size 0 is only a placeholder: the directory's length comes from its chain. The slot must be in
  // d.directory before ReadEntry, which reads through it.
  int32_t code = OpenChainStream(doc, d.firstDirectory, 0, true, d.directory);
  if (code == J7J_INVALID_DATA || code == J7J_ERR_MEMORY || code == J7J_ERR_DISK_FULL) return code;
  if (code != 0) return J7J_ERR_INVALID_DOC;
  DirEntry root;
  if (!ReadEntry(doc, 0, root)) return J7J_ERR_INVALID_DOC;
  d.miniStart = root.start;
  d.miniSize = root.size;
  return 0;
}

int32_t openDocument(int32_t doc, const char* path) {
  DocumentSlot& d = Compound().docs[doc];
  d.file = path ? OpenLogged(path, 1) : -1;
  if (d.file == -1) return J7J_ERR_OPEN_SOURCE;
  // Seeking to the end gives the size, which has to be known before readHeader because extension
  // sectors are checked against it.
  d.fileSize = filt::J7Jlseek(d.file, 0, 2);
  if (d.fileSize < 0) return J7J_ERR_OPEN_SOURCE;
  int32_t code = readHeader(d);
  return code != 0 ? code : openDirectory(doc, d);
}

}  // namespace

CompoundState& Compound() {
  static CompoundState state;
  return ForThisConversion(state);
}

DocumentSlot* DocumentOf(int32_t doc) {
  CompoundState& c = Compound();
  if (doc < 0 || doc >= kMaxDocuments || !c.docs[doc].used) return nullptr;
  return &c.docs[doc];
}

// Silent while a document is still being opened, as its callback is not set yet.
int32_t Refuse(int32_t doc, int32_t code) {
  const DocumentSlot* d = DocumentOf(doc);
  if (d && d->onError) d->onError(code);
  return -1;
}

}  // namespace qvx::slid::cfb

namespace qvx::slid {

using namespace cfb;

int32_t CompoundOpen(const char* path, ErrorCallback onError) {
  CompoundState& c = Compound();
  if (!anyDocumentOpen(c) && !c.ready && !allocateShared(c)) {
    freeShared(c);
    if (onError) onError(J7J_ERR_MEMORY);
    return -1;
  }
  int32_t doc = 0;
  while (doc < kMaxDocuments && c.docs[doc].used) ++doc;
  if (doc == kMaxDocuments) {
    if (onError) onError(J7J_INVALID_DATA);
    return -1;
  }
  c.docs[doc] = DocumentSlot{};
  // Marked used before the opening, since DocumentOf answers null for an unused slot and the
  // directory is read through it.
  c.docs[doc].used = true;
  int32_t code = openDocument(doc, path);
  if (code == 0) {
    // Set only on success, so a failure deep inside the opening is reported once, by the call
    // below.
    c.docs[doc].onError = onError;
    return doc;
  }
  // Closed before the report, which may end the conversion.
  CompoundClose(doc);
  if (onError) onError(code);
  return -1;
}

// Also cleans up a half-opened document, so each resource may still be at its unset value.
int32_t CompoundClose(int32_t doc) {
  DocumentSlot* d = DocumentOf(doc);
  if (!d) return -1;
  CompoundState& c = Compound();
  for (StreamSlot& s : c.streams)
    if (s.document == doc) ReleaseStream(s);
  // The caches are keyed by slot number; without this, the next document in the slot could be
  // given this one's sectors.
  ForgetCached(doc);
  if (d->file != -1) filt::J7Jclose(d->file);
  filt::J7Jfree(d->fatList);
  *d = DocumentSlot{};
  if (!anyDocumentOpen(c)) freeShared(c);
  return 0;
}

// Answers -1 for a free entry as well as for a failure, but only the failure reaches the callback;
// -2 marks the end of a chain.
int32_t NextSector(int32_t doc, int32_t n) {
  int32_t link;
  if (!FatLink(doc, n, link)) return Refuse(doc, J7J_ERR_INVALID_DOC);
  return link;
}

}  // namespace qvx::slid
