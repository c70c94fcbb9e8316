// probedoc: the document-type recogniser. It knows the few kinds of document
// this system reads: a presentation stream, plain or inside a compound
// document, the intermediate stream itself, and plain 8-bit text.
#include "qvx/probedoc.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>
#include "qvx/bytes.h"

namespace {

constexpr unsigned char kCompoundSignature[8] = {0xD0, 0xCF, 0x11, 0xE0,
                                                 0xA1, 0xB1, 0x1A, 0xE1};
// The intermediate stream's document record: ESC, GS and the code "DID".
constexpr unsigned char kStreamStart[5] = {0x1B, 0x1D, 'D', 'I', 'D'};
// The stream a presentation lives in.
constexpr char16_t kPresentationStream[] = u"PP40";
// A plain presentation stream: its signature in either byte order, and the
// 32-bit 4 that follows it in the same order.
constexpr unsigned char kPresentationLittle[8] = {0xED, 0xDE, 0xAD, 0x0B, 4, 0, 0, 0};
constexpr unsigned char kPresentationBig[8] = {0x0B, 0xAD, 0xDE, 0xED, 0, 0, 0, 4};
// How much of a file the text check looks at.
constexpr size_t kTextSample = 4096;

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// Bytes at offset; false when the file is shorter or cannot be read.
bool readAt(FILE* f, uint64_t offset, void* buffer, size_t size) {
  if (std::fseek(f, static_cast<long>(offset), SEEK_SET) != 0) return false;
  return std::fread(buffer, 1, size, f) == size;
}

uint32_t le32(const unsigned char* p) { return qvx::getLe32(p); }
uint16_t le16(const unsigned char* p) { return qvx::getLe16(p); }

// A compound document: a header of 512 bytes, sectors of 512 (or 4096)
// bytes, an allocation table that chains them, and a directory of 128-byte
// entries whose names are UTF-16. Everything read is checked against the
// file's size, and every chain walk is bounded, so damage cannot loop.
class Compound {
 public:
  explicit Compound(FILE* f) : f_(f) {}

  // True when the directory holds a stream of that name.
  bool hasStream(const char16_t* name) {
    unsigned char header[512];
    if (!readAt(f_, 0, header, sizeof header)) return false;
    unsigned shift = le16(header + 0x1E);
    if (shift != 9 && shift != 12) return false;
    sectorSize_ = 1u << shift;
    if (std::fseek(f_, 0, SEEK_END) != 0) return false;
    long size = std::ftell(f_);
    if (size <= 0) return false;
    fileSize_ = static_cast<uint64_t>(size);
    for (int i = 0; i < 109; ++i) fatSectors_.push_back(le32(header + 0x4C + 4 * i));

    const size_t nameUnits = std::char_traits<char16_t>::length(name);
    uint32_t sector = le32(header + 0x30);
    std::vector<unsigned char> data(sectorSize_);
    for (uint64_t walked = 0; walked <= fileSize_ / sectorSize_; ++walked) {
      if (sector >= kMaxRegularSector || !readSector(sector, data.data())) return false;
      for (size_t entry = 0; entry + 128 <= sectorSize_; entry += 128) {
        if (isStreamNamed(data.data() + entry, name, nameUnits)) return true;
      }
      if (!nextSector(sector, sector)) return false;
    }
    return false;  // a chain longer than the file: damage
  }

 private:
  static constexpr uint32_t kMaxRegularSector = 0xFFFFFFFA;

  bool readSector(uint32_t sector, unsigned char* out) {
    uint64_t offset = (static_cast<uint64_t>(sector) + 1) * sectorSize_;
    return offset + sectorSize_ <= fileSize_ && readAt(f_, offset, out, sectorSize_);
  }

  // The allocation table's entry for sector (the next sector of its chain).
  // Only the table sectors listed in the header are used: enough for
  // documents of several megabytes.
  bool nextSector(uint32_t sector, uint32_t& next) {
    const uint32_t perSector = sectorSize_ / 4;
    uint32_t index = sector / perSector;
    if (index >= fatSectors_.size()) return false;
    unsigned char word[4];
    uint64_t offset = (static_cast<uint64_t>(fatSectors_[index]) + 1) * sectorSize_ +
                      4ull * (sector % perSector);
    if (fatSectors_[index] >= kMaxRegularSector || offset + 4 > fileSize_ ||
        !readAt(f_, offset, word, 4))
      return false;
    next = le32(word);
    return true;
  }

  // Directory entry: name (UTF-16, 64 bytes), its length in bytes with the
  // terminator at 0x40, the object type at 0x42 (2: a stream). Names are
  // compared exactly, as the presentation filter looks them up.
  static bool isStreamNamed(const unsigned char* entry, const char16_t* name, size_t units) {
    if (entry[0x42] != 2 || le16(entry + 0x40) != (units + 1) * 2) return false;
    for (size_t i = 0; i < units; ++i) {
      if (le16(entry + 2 * i) != name[i]) return false;
    }
    return true;
  }

  FILE* f_;
  uint32_t sectorSize_ = 512;
  uint64_t fileSize_ = 0;
  std::vector<uint32_t> fatSectors_;
};

// 8-bit text: printable bytes, the line, page and tab controls, the old
// end-of-file mark 0x1A and the backspace of a manual page's overstrike,
// with a few other controls at most (the ESC of a colour code, a stray NUL
// or DEL, which the text filter drops): two, and one in sixteen bytes
// beyond. A picture or a program has many more.
bool isTextControl(unsigned char c) {
  return c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\b' || c == 0x1A;
}

bool looksLikeText(const unsigned char* bytes, size_t count) {
  if (count == 0) return false;
  size_t controls = 0;
  for (size_t i = 0; i < count; ++i) {
    unsigned char c = bytes[i];
    if ((c < 0x20 && !isTextControl(c)) || c == 0x7F) ++controls;
  }
  return controls <= 2 + count / 16;
}

int recognise(const char* path) {
  if (path == nullptr || *path == '\0') return kQvxSniffCannotOpen;
  File f(std::fopen(path, "rb"));
  if (!f) return kQvxSniffCannotOpen;
  unsigned char head[kTextSample];
  size_t count = std::fread(head, 1, sizeof head, f.get());
  if (std::ferror(f.get())) return kQvxSniffCannotRead;
  if (count >= sizeof kCompoundSignature &&
      std::memcmp(head, kCompoundSignature, sizeof kCompoundSignature) == 0) {
    return Compound(f.get()).hasStream(kPresentationStream) ? kQvxDocPresentation
                                                            : kQvxDocUnknown;
  }
  if (count >= sizeof kPresentationLittle &&
      (std::memcmp(head, kPresentationLittle, sizeof kPresentationLittle) == 0 ||
       std::memcmp(head, kPresentationBig, sizeof kPresentationBig) == 0))
    return kQvxDocPresentation;
  if (count >= sizeof kStreamStart && std::memcmp(head, kStreamStart, sizeof kStreamStart) == 0)
    return kQvxDocIntermediate;
  return looksLikeText(head, count) ? kQvxDocText : kQvxDocUnknown;
}

}  // namespace

QVX_API int16_t QVX_STDCALL sniffdoc(const char* path, int32_t, uint16_t* subtype) {
  if (subtype != nullptr) *subtype = 0;
  return static_cast<int16_t>(recognise(path));
}

QVX_API int32_t SniffDocFile(const char* path, int32_t, int32_t* subtype, const SniffFileOp*) {
  if (subtype != nullptr) *subtype = 0;
  return recognise(path);
}
