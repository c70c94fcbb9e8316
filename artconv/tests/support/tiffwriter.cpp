// Test support: the tests' own TIFF writer.
#include "tiffwriter.h"

#include <algorithm>

namespace qvx::arttest {
namespace {

// Builds TIFF files in memory from a description and packs pixel values into rows for them. Out
// appends numbers in the byte order it was made with, and the size of its byte vector doubles as
// the file offset of whatever comes next. buildTiff writes header, strips, long arrays and
// directory in that order, then goes back to fill in the directory offset, which is not known
// until the rest has been laid out.
class Out {
 public:
  explicit Out(bool big) : big_(big) {}
  void u16(uint32_t v) { put(v, 2); }
  void u32(uint32_t v) { put(v, 4); }
  void put(uint32_t v, int size) {
    for (int i = 0; i < size; ++i) {
      // The two-byte value 0x0102 is shifted by 8, then 0 when big-endian (01 02), and by 0, then
      // 8 when little-endian (02 01).
      const int shift = big_ ? 8 * (size - 1 - i) : 8 * i;
      bytes.push_back(static_cast<uint8_t>(v >> shift));
    }
  }
  Bytes bytes;

 private:
  bool big_;
};

// A directory entry before it is written. Type 3 makes each value two bytes wide; the writer takes
// any other type as four bytes.
struct Field {
  uint16_t tag, type;
  std::vector<uint32_t> values;
};

}  // namespace

std::vector<uint8_t> packTiffRows(uint32_t width, uint32_t height, int bits,
                                  const std::vector<uint8_t>& values) {
  const size_t rowBytes = (size_t{width} * bits + 7) / 8;
  std::vector<uint8_t> rows(rowBytes * height, 0);
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      // Pixels fill a byte from its high end: with 4 bits, pixel 1 starts at bit 4 and is shifted
      // by 8 - 4 - 4 = 0. Each pixel goes into a single byte, so bits must be 1, 2, 4 or 8, and a
      // value wider than that would run into its neighbour.
      const size_t bit = size_t{x} * bits;
      rows[y * rowBytes + bit / 8] |=
          static_cast<uint8_t>(values[y * width + x] << (8 - bits - bit % 8));
    }
  return rows;
}

Bytes buildTiff(const TiffSpec& s) {
  Out out(s.bigEndian);
  out.bytes = s.bigEndian ? Bytes{'M', 'M', 0, 42} : Bytes{'I', 'I', 42, 0};
  out.u32(0);  // directory offset, set at the end
  const size_t rowBytes = (size_t{s.width} * s.bits * s.samples + 7) / 8;
  const uint32_t perStrip = s.rowsPerStrip == 0 ? s.height : s.rowsPerStrip;
  std::vector<uint32_t> offsets, counts;
  for (uint32_t y = 0; y < s.height; y += perStrip) {
    // The last strip may be shorter: 5 rows at 2 per strip give 2, 2 and 1.
    const uint32_t rows = std::min(perStrip, s.height - y);
    offsets.push_back(static_cast<uint32_t>(out.bytes.size()));
    counts.push_back(static_cast<uint32_t>(rows * rowBytes));
    out.bytes.insert(out.bytes.end(), s.rows.begin() + y * rowBytes,
                     s.rows.begin() + (y + rows) * rowBytes);
    // The filler keeps the next offset even and is not part of the strip's byte count.
    if (out.bytes.size() % 2) out.bytes.push_back(0);
  }
  const uint16_t sizeType = s.longSize ? 4 : 3, arrayType = s.longArrays ? 4 : 3;
  // TIFF wants the entries in ascending tag order; 320 is the highest tag here, so the colour map
  // can be appended last.
  std::vector<Field> fields = {
      {256, sizeType, {s.width}},        {257, sizeType, {s.height}},
      {258, 3, {s.bits}},                {259, 3, {s.compression}},
      {262, 3, {s.photometric}},         {273, arrayType, offsets},
      {277, 3, {s.samples}},             {278, 4, {perStrip}},
      {279, arrayType, counts},
  };
  if (!s.colourMap.empty())
    fields.push_back({320, 3, std::vector<uint32_t>(s.colourMap.begin(), s.colourMap.end())});
  // Arrays too long for the value field go before the directory.
  std::vector<uint32_t> at(fields.size(), 0);
  for (size_t i = 0; i < fields.size(); ++i) {
    const int size = fields[i].type == 3 ? 2 : 4;
    // Two SHORTs or one LONG fit the four-byte value field; three SHORTs take 6 bytes and need an
    // offset.
    if (fields[i].values.size() * size <= 4) continue;
    at[i] = static_cast<uint32_t>(out.bytes.size());
    for (uint32_t v : fields[i].values) out.put(v, size);
  }
  const auto directory = static_cast<uint32_t>(out.bytes.size());
  out.u16(static_cast<uint32_t>(fields.size()));
  for (size_t i = 0; i < fields.size(); ++i) {
    const Field& f = fields[i];
    const int size = f.type == 3 ? 2 : 4;
    out.u16(f.tag);
    out.u16(f.type);
    out.u32(static_cast<uint32_t>(f.values.size()));
    // Zero can mean "value held in the entry" because the header occupies offset 0, so no array
    // ever starts there.
    if (at[i] != 0) {
      out.u32(at[i]);
      continue;
    }
    int used = 0;
    for (uint32_t v : f.values) {
      out.put(v, size);
      used += size;
    }
    // The filler follows the value, so a SHORT stands in the first two bytes of the field in both
    // byte orders.
    for (; used < 4; ++used) out.bytes.push_back(0);
  }
  out.u32(0);
  Out head(s.bigEndian);
  head.u32(directory);
  std::copy(head.bytes.begin(), head.bytes.end(), out.bytes.begin() + 4);
  return out.bytes;
}

}  // namespace qvx::arttest
