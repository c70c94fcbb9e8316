// Reads and writes binary PBM and PGM pictures.
#include "pnm.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace qvx::pbmfax {
namespace {

// Reads one header number, passing white space and comments.
bool headerNumber(const std::vector<uint8_t>& b, size_t& at, unsigned& value) {
  // Loops because several comments, with white space between them, may stand before a number.
  for (;;) {
    while (at < b.size() && std::isspace(b[at])) ++at;
    if (at < b.size() && b[at] == '#') {
      while (at < b.size() && b[at] != '\n') ++at;
      continue;
    }
    break;
  }
  if (at >= b.size() || !std::isdigit(b[at])) return false;
  unsigned long v = 0;
  while (at < b.size() && std::isdigit(b[at])) {
    v = v * 10 + (b[at++] - '0');
    // Stopping at 0xFFFFFF keeps v from overflowing on a long run of digits, and lets callers add
    // small roundings such as width + 7 in 32 bits.
    if (v > 0xFFFFFF) return false;
  }
  value = static_cast<unsigned>(v);
  return true;
}

}  // namespace

bool parsePnm(const std::vector<uint8_t>& b, Pnm& p, std::string& error) {
  if (b.size() < 2 || b[0] != 'P' || (b[1] != '4' && b[1] != '5')) {
    error = "not a binary PBM or PGM picture";
    return false;
  }
  // The reset sets maxval to 1, which a P4 header does not carry, so the range check below passes
  // for it.
  p = Pnm{};
  p.bitmap = b[1] == '4';
  size_t at = 2;
  if (!headerNumber(b, at, p.width) || !headerNumber(b, at, p.height) ||
      (!p.bitmap && !headerNumber(b, at, p.maxval))) {
    error = "damaged header";
    return false;
  }
  // Testing the position here guarantees that the separator byte exists.
  if (p.width == 0 || p.height == 0 || p.maxval == 0 || p.maxval > 255 || at >= b.size()) {
    error = "unsupported size or depth";
    return false;
  }
  ++at;  // the one white-space byte before the raster
  size_t rowBytes = p.bitmap ? (p.width + 7) / 8 : p.width;
  size_t need = rowBytes * p.height;
  // The position is at most the size here, so the subtraction cannot wrap. Bytes after the raster
  // are ignored.
  if (b.size() - at < need) {
    error = "the raster is cut short";
    return false;
  }
  p.data.assign(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + need));
  return true;
}

bool readPnm(const std::string& path, Pnm& p, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path;
    return false;
  }
  // The extra parentheses keep this from being read as a function declaration.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return parsePnm(bytes, p, error);
}

// Expects packed P4 rows in data; a grey picture's samples would be written under a wrong header.
std::vector<uint8_t> pbmBytes(const Pnm& p) {
  std::string head = "P4\n" + std::to_string(p.width) + " " + std::to_string(p.height) + "\n";
  std::vector<uint8_t> bytes(head.begin(), head.end());
  bytes.insert(bytes.end(), p.data.begin(), p.data.end());
  return bytes;
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  // The file is closed even after a short write, and a failed close counts as failure because
  // buffered bytes may be written only then.
  return std::fclose(out) == 0 && ok;
}

}  // namespace qvx::pbmfax
