// Small picture files that claim any size, written byte by byte.
#include "claimingpictures.h"

#include <utility>

namespace qvx::test {
namespace {

void le16(std::string& b, uint32_t v) {
  b += static_cast<char>(v & 0xFF);
  b += static_cast<char>((v >> 8) & 0xFF);
}
void le32(std::string& b, uint32_t v) { le16(b, v & 0xFFFF), le16(b, v >> 16); }
void be32(std::string& b, uint32_t v) {
  for (int shift : {24, 16, 8, 0}) b += static_cast<char>((v >> shift) & 0xFF);
}

uint32_t crc32(const std::string& bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char c : bytes) {
    crc ^= c;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void pngChunk(std::string& b, const std::string& type, const std::string& data) {
  be32(b, static_cast<uint32_t>(data.size()));
  b += type + data;
  be32(b, crc32(type + data));
}

}  // namespace

std::string gifClaiming(uint16_t width, uint16_t height) {
  std::string b = "GIF89a";
  le16(b, width), le16(b, height);
  b += std::string("\x80\0\0", 3) + std::string("\0\0\0\xFF\xFF\xFF", 6);  // a table of two
  b += '\x2C';
  le16(b, 0), le16(b, 0), le16(b, width), le16(b, height);
  b += std::string("\0\x02\x01\x44\0\x3B", 6);  // code size 2: clear, end; trailer
  return b;
}

std::string pngClaiming(uint32_t width, uint32_t height) {
  std::string b = "\x89PNG\r\n\x1A\n";
  std::string header;
  be32(header, width), be32(header, height);
  header += std::string("\x08\0\0\0\0", 5);
  pngChunk(b, "IHDR", header);
  pngChunk(b, "IDAT", std::string("\x78\x9C\x03\0\0\0\0\x01", 8));
  pngChunk(b, "IEND", "");
  return b;
}

std::string tiffClaiming(uint32_t width, uint32_t height) {
  std::string b = std::string("II*\0", 4);
  le32(b, 8);
  const std::pair<uint16_t, uint32_t> tags[] = {{256, width}, {257, height}, {258, 8}, {259, 1},
                                                {262, 1},     {273, 0},      {277, 1}, {278, height},
                                                {279, 1}};
  le16(b, 9);
  const uint32_t dataAt = 8 + 2 + 9 * 12 + 4;
  for (auto [tag, value] : tags) {
    le16(b, tag), le16(b, 4), le32(b, 1);  // one LONG
    le32(b, tag == 273 ? dataAt : value);
  }
  le32(b, 0);
  b += '\0';
  return b;
}

std::string bmpClaiming(uint32_t width, uint32_t height) {
  const uint32_t pixelsAt = 14 + 40 + 1024;
  std::string b = "BM";
  le32(b, pixelsAt), le32(b, 0), le32(b, pixelsAt);
  le32(b, 40), le32(b, width), le32(b, height);
  le16(b, 1), le16(b, 8);
  for (int i = 0; i < 6; ++i) le32(b, 0);
  b += std::string(1024, '\0');
  return b;
}

}  // namespace qvx::test
