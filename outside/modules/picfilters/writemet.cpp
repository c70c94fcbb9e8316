// The metafile export: one bitmap written as the structured fields the
// picture converter reads back.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "picfilter.h"
#include "qvx/bytes.h"

namespace qvx::picfilter {
namespace {

using namespace qvx::picmeta;
using Bytes = std::vector<uint8_t>;

void put16(Bytes& out, uint32_t value) { qvx::appendBe16(out, static_cast<uint16_t>(value)); }

class FieldWriter {
 public:
  explicit FieldWriter(FILE* file) : file_(file) {}
  bool ok() const { return ok_; }
  // One field: data.size() must leave room for the introducer.
  void field(uint32_t id, const uint8_t* data, size_t size) {
    Bytes head;
    // The length counts the introducer as well as the data and is kept in 16 bits, so a longer
    // field would have its length cut.
    put16(head, static_cast<uint32_t>(kIntroducer + size));
    head.push_back(static_cast<uint8_t>(id >> 16));
    head.push_back(static_cast<uint8_t>(id >> 8));
    head.push_back(static_cast<uint8_t>(id));
    head.insert(head.end(), {0, 0, 0});
    // After one failed write ok_ stays false and later fields write nothing, so callers need to
    // check only once, at the end.
    ok_ = ok_ && std::fwrite(head.data(), 1, head.size(), file_) == head.size() &&
          (size == 0 || std::fwrite(data, 1, size, file_) == size);
  }
  void field(uint32_t id, const Bytes& data) { field(id, data.data(), data.size()); }
  void named(uint32_t id) { field(id, reinterpret_cast<const uint8_t*>(kName), 8); }

 private:
  FILE* file_;
  bool ok_ = true;
};

Bytes descriptor(const QvxPicBitmap& b) {
  Bytes data;
  // Four 16-bit values take 8 bytes and each colour adds 3, so 256 colours make 776 bytes and a
  // bitmap without a palette just 8.
  for (uint32_t v : {b.width, b.height, b.bitCount, b.colours}) put16(data, v);
  for (uint32_t i = 0; i < b.colours && i < 256; ++i)
    data.insert(data.end(), b.palette[i], b.palette[i] + 3);
  return data;
}

Bytes graphicsData(const QvxPicBitmap& b) {
  Bytes data{kImageOrder, kImageOrderLength};
  for (uint32_t v : {b.width, b.height, b.bitCount, 0u}) put16(data, v);
  return data;
}

// The rows in parts that each fit one field, each part after its mark.
void imageParts(FieldWriter& out, const QvxPicBitmap& b) {
  // The 2 bytes taken off are the mark's, so introducer, mark and rows together never exceed
  // kMaxField. Parts are cut by byte count, so a row may run on into the next field.
  constexpr size_t kPart = kMaxField - kIntroducer - 2;
  Bytes part;
  for (uint64_t at = 0; at < b.rowsSize && out.ok(); at += kPart) {
    const size_t size = static_cast<size_t>(std::min<uint64_t>(kPart, b.rowsSize - at));
    part.clear();
    put16(part, kImagePartMark);
    part.insert(part.end(), b.rows + at, b.rows + at + size);
    out.field(kImageData, part);
  }
}

}  // namespace

int32_t writeMetafile(const QvxPicBitmap& bitmap, const char* path) {
  // Tested before the file is opened, since opening for writing would empty a file already at
  // path.
  if (bitmap.colours > 256) return kQvxPicBadInput;
  FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return kQvxPicCannotWrite;
  FieldWriter out(file);
  out.named(kBeginDocument);
  out.named(kBeginImage);
  out.field(kImageDescriptor, descriptor(bitmap));
  out.field(kGraphicsData, graphicsData(bitmap));
  imageParts(out, bitmap);
  out.named(kEndImage);
  out.named(kEndDocument);
  // fclose stands first so that the file is closed even when a field failed. Its own result counts
  // too, because buffered bytes may reach the disk only then.
  const bool written = std::fclose(file) == 0 && out.ok();
  if (!written) std::remove(path);
  return written ? kQvxPicOk : kQvxPicCannotWrite;
}

}  // namespace qvx::picfilter
