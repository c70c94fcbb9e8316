// The file of a user dictionary kept by the dictionary access module (kinds
// 8, 9 and 11): read and written whole, field by field, big-endian.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace qvx::userdict {

inline constexpr char kMagic[8] = {'Q', 'V', 'X', 'U', 'D', 'I', 'C', '1'};
inline constexpr size_t kHeaderSize = 16;
inline constexpr size_t kMaxTerm = 255;  // a term's length is one byte

struct Header {
  uint8_t kind = 8;
  uint8_t level = 16;
  uint16_t language = 0;
};

// What a term carries: its flags word and its information block.
struct Stored {
  uint16_t flags = 0;
  std::vector<uint8_t> info;
};

using Term = std::vector<uint8_t>;
// Terms in byte order, as the file holds them.
using Entries = std::map<Term, Stored>;

// Reads the header of a file that starts with the magic: false when the
// bytes are not one (too short, another magic).
bool readHeader(const uint8_t* bytes, size_t size, Header& header, uint32_t& count);
// Reads a whole file: false when it is damaged (short, a count that does not
// match, an empty or over-long term, terms out of order or twice, bytes left).
bool read(const uint8_t* bytes, size_t size, Header& header, Entries& entries);
// The file of these entries; false when an information block passes 65535
// bytes or a term is empty or over-long.
bool write(const Header& header, const Entries& entries, std::vector<uint8_t>& out);

}  // namespace qvx::userdict
