// The body the stand-in picture filter modules share: what each name does, and the readers and the writer behind it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "qvx/picfilter.h"

namespace qvx::picfilter {

// The bitmap an import made, owned by the module until its next import or
// until it is unloaded; hMF points at record.
struct OwnedBitmap {
  QvxPicBitmap record{};
  std::vector<uint8_t> rows;
  // The size of the file being read: no picture declares more pixels than
  // its bytes can describe.
  uint64_t sourceBytes = 0;
  // Whether width x height pixels at bitCount may be taken on: kQvxPicOk,
  // kQvxPicBadInput for an empty picture or one past the converter's 16-bit
  // sizes, kQvxPicTooLarge for more pixels than the file can describe or
  // than the converter takes. Readers ask before taking storage of their own.
  int32_t admit(uint64_t width, uint64_t height, uint32_t bitCount) const;
  // Sizes the rows for width x height at bitCount (zeroed) and fills the
  // record's fields, when admit allows it; admit's answer.
  int32_t shape(uint32_t width, uint32_t height, uint32_t bitCount, uint32_t colours);
  uint32_t stride() const;
};

// Readers: a filter code (kQvxPicOk, kQvxPicBadInput, kQvxPicNoMemory).
int32_t readBmp(const char* path, OwnedBitmap& out);
int32_t readGif(const char* path, OwnedBitmap& out);
int32_t readPng(const char* path, OwnedBitmap& out);
int32_t readJpeg(const char* path, OwnedBitmap& out);
int32_t readTiff(const char* path, OwnedBitmap& out);
// Writes the structured-field metafile of bitmap to path: kQvxPicOk, or
// kQvxPicCannotWrite (a partly written file is removed).
int32_t writeMetafile(const QvxPicBitmap& bitmap, const char* path);

// What a module of a given name does.
struct Behaviour {
  int32_t kind;  // kQvxPicImportModule or kQvxPicExportModule
  int32_t (*import)(const char* path, OwnedBitmap& out);       // null: unsupported
  int32_t (*exportTo)(const QvxPicBitmap& bitmap, const char* path);  // null: unsupported
};
// The behaviour of the module name ("ibbmp2"); an unknown name imports
// nothing.
const Behaviour& behaviourOf(const std::string& name);

}  // namespace qvx::picfilter
