// The nibble-stream readers of the dictionaries.
#include "qvx/lexkern/dictstream.h"

#include "qvx/lexkern/fileserv.h"
#include "qvx/lexkern/status.h"

namespace qvx::lex {
namespace {

namespace dictstream { constexpr uint8_t kNibbleMore = 15; }
constexpr uint32_t kBlockHeadBytes = 2;  // not stream data
constexpr uint32_t kPreloadReach = 3;

// Makes a byte available; false (and the stream exhausted) at its end.
bool haveByte(DictStream& s) {
  if (s.exhausted) return false;
  if (s.remaining > 0) return true;
  if (s.blockMode && s.dict && s.buffer) {
    uint32_t block = s.block;
    if (nextDictBlock(s, block, *s.dict, s.buffer) == kRcOk && s.remaining > 0) return true;
  }
  s.exhausted = true;
  return false;
}

}  // namespace

void openMemoryStream(DictStream& s, const uint8_t* data, size_t length) {
  s = {};
  s.at = data;
  s.remaining = static_cast<uint32_t>(length);
}

uint16_t nextDictBlock(DictStream& s, uint32_t& block, const DictBlocks& dict, uint8_t* buffer) {
  s.dict = &dict;
  s.buffer = buffer;
  s.blockMode = true;
  uint32_t next = block + 1;
  size_t got = 0;
  uint16_t rc = kRcFileError;
  if (dict.blockSize > kBlockHeadBytes && (dict.fileBlocks == 0 || next < dict.fileBlocks))
    rc = NlpReadBlocks(1, next, buffer, dict.blockSize, dict.fd, &got);
  if (rc == kRcOk && got < dict.blockSize) rc = kRcFileError;  // the file ends inside the block
  s.rc = rc;
  if (rc != kRcOk) {
    s.remaining = 0;
    s.holdsBlock = false;
    return rc;
  }
  block = next;
  s.block = next;
  s.at = buffer + kBlockHeadBytes;
  s.remaining = dict.blockSize - kBlockHeadBytes;
  s.half = 0;
  s.newBlock = true;
  s.holdsBlock = true;
  return kRcOk;
}

uint16_t readDictBlock(DictStream& s, uint32_t n, uint32_t length, bool preload,
                       const DictBlocks& dict, uint8_t* buffer) {
  s.dict = &dict;
  s.blockMode = false;
  s.exhausted = false;
  uint32_t size = length < dict.blockSize ? length : dict.blockSize;
  if (preload && dict.preloaded && n >= dict.preloadFirst &&
      n - dict.preloadFirst <= kPreloadReach && n - dict.preloadFirst < dict.preloadCount) {
    s.at = dict.preloaded + static_cast<size_t>(n - dict.preloadFirst) * dict.blockSize;
    s.holdsBlock = false;
  } else {
    if (!(s.holdsBlock && s.buffer == buffer && s.block == n)) {
      size_t got = 0;
      uint16_t rc = NlpReadBlocks(1, n, buffer, dict.blockSize, dict.fd, &got);
      if (rc != kRcOk) {
        s.remaining = 0;
        s.exhausted = true;
        s.holdsBlock = false;
        return rc;
      }
      if (got < size) size = static_cast<uint32_t>(got);
      s.holdsBlock = true;
    }
    s.buffer = buffer;
    s.at = buffer;
  }
  s.block = n;
  s.remaining = size;
  s.half = 0;
  return kRcOk;
}

uint8_t readNibbleAtEnd(DictStream& s) {
  if (!haveByte(s)) return 0;
  return readNibble(s);
}

uint32_t readNibbleNumber(DictStream& s) {
  uint32_t value = 0;
  for (;;) {
    uint8_t n = readNibble(s);
    if (s.exhausted) return value;
    value += n;
    if (n != dictstream::kNibbleMore) return value;
  }
}

void readLetters(DictStream& s, size_t count, const uint8_t* table, uint8_t* out) {
  for (size_t i = 0; i < count; ++i) {
    uint8_t n = readNibble(s);
    uint8_t letter;
    if (n < dictstream::kNibbleMore) {
      letter = table[n];
    } else if (uint8_t m = readNibble(s); m < dictstream::kNibbleMore) {
      letter = table[dictstream::kNibbleMore + m];
    } else {
      uint8_t high = readNibble(s);
      letter = static_cast<uint8_t>(high << 4 | readNibble(s));
    }
    if (s.exhausted) letter = 0;
    out[i] = letter;
  }
}

uint32_t readByteNumberAnyhow(DictStream& s) {
  uint32_t value = 0;
  if (s.wideNumbers) {
    // Six nibbles: three whole bytes on the byte grid, or off it the low
    // half of one, two bytes and the high half of a fourth, when the block
    // holds them; else a nibble at a time, which meets the block's end.
    const uint8_t* p = s.at;
    if (!s.exhausted && s.half == 0 && s.remaining >= 3) {
      value = uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
    } else if (!s.exhausted && s.half == 1 && s.remaining >= 4) {
      value = uint32_t{p[0] & 0x0Fu} << 20 | uint32_t{p[1]} << 12 | uint32_t{p[2]} << 4 | p[3] >> 4;
    } else {
      for (int i = 0; i < 6; ++i) value = value << 4 | readNibble(s);
      return s.exhausted ? 0 : value;
    }
    s.at += 3;
    s.remaining -= 3;
    return value;
  }
  for (;;) {
    // Two nibbles make a byte whether the stream stands at a byte or a half;
    // at a byte with the byte at hand, the byte is taken whole.
    uint8_t byte;
    if (s.half == 0 && s.remaining > 0 && !s.exhausted) {
      byte = *s.at++;
      --s.remaining;
    } else {
      uint8_t high = readNibble(s);
      byte = static_cast<uint8_t>(high << 4 | readNibble(s));
    }
    if (s.exhausted) return value;
    value += byte;
    if (byte != 0xFF) return value;
  }
}

}  // namespace qvx::lex
