// Readers of a dictionary's nibble-packed streams: numbers and letters,
// block by block, high nibble first. A reader never runs past its stream: a
// damaged run that reaches the end stops with the stream marked exhausted.
#pragma once
#include <cstddef>
#include <cstdint>

namespace qvx::lex {

// The part of a dictionary the stream readers need: its file, block size and
// the optional preloaded area of the morphology stream.
struct DictBlocks {
  int fd = -1;
  uint32_t blockSize = 0;       // header bytes 78-79
  uint32_t fileBlocks = 0;      // blocks in the file (0: not known)
  const uint8_t* preloaded = nullptr;
  uint32_t preloadFirst = 0;    // header bytes 146-147 + 148-149
  uint32_t preloadCount = 0;    // blocks in the preloaded area (header bytes 148-149 above 2)
};

struct DictStream {
  uint8_t* buffer = nullptr;       // block buffer (blockSize bytes)
  const uint8_t* at = nullptr;     // current byte
  uint32_t remaining = 0;          // bytes left from `at` on
  uint8_t half = 0;                // 1: the high nibble of *at is taken
  uint32_t block = 0;              // current block number
  bool blockMode = false;          // load the next block when the bytes run out
  bool newBlock = false;           // set by every block load
  bool exhausted = false;          // a read ran past the end
  uint16_t rc = 73;                // answer of the last block load
  const DictBlocks* dict = nullptr;
  bool holdsBlock = false;
  bool wideNumbers = false;        // byte numbers are 24-bit (dictionary profile 2)
};

// A stream over bytes already in memory (no block loads).
void openMemoryStream(DictStream& s, const uint8_t* data, size_t length);
// Reads block `block` + 1 into the buffer; the stream starts after its first
// two bytes. Answers the file read's code (73) or a file error.
uint16_t nextDictBlock(DictStream& s, uint32_t& block, const DictBlocks& dict, uint8_t* buffer);
// Positions the morphology stream at the start of block n (from the preload
// area when it holds it and preload is set); a held block is not read again.
uint16_t readDictBlock(DictStream& s, uint32_t n, uint32_t length, bool preload,
                       const DictBlocks& dict, uint8_t* buffer);

// The next nibble when the current byte has run out: the next block's first
// in block mode, else 0 with the stream marked exhausted.
uint8_t readNibbleAtEnd(DictStream& s);
// The next nibble, high first; 0 once the stream is exhausted. Inline, as the
// reference and synonym records are read a nibble at a time: a call would
// cost more than the nibble.
inline uint8_t readNibble(DictStream& s) {
  if (s.remaining == 0 || s.exhausted) return readNibbleAtEnd(s);
  if (s.half == 0) {
    s.half = 1;
    return static_cast<uint8_t>(*s.at >> 4);
  }
  const uint8_t low = *s.at & 0x0F;
  ++s.at;
  --s.remaining;
  s.half = 0;
  return low;
}
uint32_t readNibbleNumber(DictStream& s);
// count letters through a 30-entry letter table.
void readLetters(DictStream& s, size_t count, const uint8_t* table, uint8_t* out);
// A byte number (bytes added up while they are 0xFF; six nibbles in
// profile 2).
uint32_t readByteNumberAnyhow(DictStream& s);
// The same; inline well inside the stream, for a six-nibble number or a
// one-byte one, which is what reference records hold.
inline uint32_t readByteNumber(DictStream& s) {
  if (!s.exhausted && s.remaining >= 4) {
    const uint8_t* p = s.at;
    if (s.wideNumbers) {
      s.at += 3;
      s.remaining -= 3;
      if (s.half == 0) return uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
      return uint32_t{p[0] & 0x0Fu} << 20 | uint32_t{p[1]} << 12 | uint32_t{p[2]} << 4 | p[3] >> 4;
    }
    const uint8_t byte = s.half == 0 ? p[0] : static_cast<uint8_t>(p[0] << 4 | p[1] >> 4);
    if (byte != 0xFF) {
      ++s.at;
      --s.remaining;
      return byte;
    }
  }
  return readByteNumberAnyhow(s);
}

}  // namespace qvx::lex
