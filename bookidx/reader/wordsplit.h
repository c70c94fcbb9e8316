// Splitting an EBCDIC record into words and the numbers between them, handing
// each piece to a sink as it is found: the reader looks a word up the moment
// its end is known, so a record is walked once, not split and walked again.
#pragma once
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "sort/collate.h"
#include "reader.h"

namespace qvx::bookidx::split {

inline constexpr unsigned char kBlank = 0x40;
inline constexpr unsigned char kStop = 0x4B;
inline constexpr unsigned char kComma = 0x6B;
inline constexpr size_t kMaxWord = 63;
inline constexpr uint16_t kJoinNumber = 0, kStopNumber = 1, kCommaNumber = 2;
// Bytes past a record's end that the split writes (its end marks).
inline constexpr size_t kEndRoom = 2;

// Punctuation that may join words ("-", "/", "'", "&", "_", "@" in EBCDIC
// 500); docs/book-file.md lists them.
inline bool isJoining(unsigned char c) {
  return c == 0x60 || c == 0x61 || c == 0x7D || c == 0x50 || c == 0x6D || c == 0x7C;
}

// How the split reads a record's bytes. Its rules are stated on the book's
// code page; a record of the book's code page is read as it stands
// (BookBytes), one still in the input's code page through the translation
// (InputBytes), so that its words need not be translated first. sym gives
// a byte of the book's code page, cls its class (kCharClass); the marks are
// the bytes whose class is none (stopMark) and that read as a blank
// (blankMark), which the split writes past a record's end.
struct BookBytes {
  static unsigned char sym(unsigned char c) { return c; }
  static unsigned char cls(unsigned char c) { return kCharClass[c]; }
  unsigned char stopMark = 0;
  unsigned char blankMark = kBlank;
};

class InputBytes {
 public:
  // tr: the input's code page to the book's.
  explicit InputBytes(const unsigned char* tr) : tr_(tr) {
    for (size_t c = 0; c < 256; ++c) class_[c] = kCharClass[tr[c]];
    for (size_t c = 256; c-- > 0;) {
      if (class_[c] == 0 && tr[c] != kBlank) stopMark = static_cast<unsigned char>(c);
      if (tr[c] == kBlank) blankMark = static_cast<unsigned char>(c);
    }
    for (unsigned char c = 0; c < 0x80; ++c)
      if ((class_[c] != 0) != isAsciiLetterOrDigit(c)) asciiByRange_ = false;
  }
  // False when the translation has no byte for a mark.
  bool usable() const { return class_[stopMark] == 0 && tr_[stopMark] != kBlank && tr_[blankMark] == kBlank; }
  unsigned char sym(unsigned char c) const { return tr_[c]; }
  unsigned char cls(unsigned char c) const { return class_[c]; }
  // Which of the sixteen bytes from at are letters or digits, a bit each.
  // Where the input's letters and digits below 0x80 are those of ASCII (its
  // code pages), they are told by their ranges sixteen at a time; only the
  // bytes from 0x80 on are looked up.
  uint32_t letters16(const unsigned char* at) const {
#ifdef __SSE2__
    if (asciiByRange_) {
      const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
      const auto in = [&x](char low, char high) {
        return _mm_and_si128(_mm_cmpgt_epi8(x, _mm_set1_epi8(static_cast<char>(low - 1))),
                             _mm_cmplt_epi8(x, _mm_set1_epi8(static_cast<char>(high + 1))));
      };
      auto bits = static_cast<uint32_t>(
          _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(in('0', '9'), in('A', 'Z')), in('a', 'z'))));
      for (auto high = static_cast<uint32_t>(_mm_movemask_epi8(x)); high != 0; high &= high - 1) {
        const int i = std::countr_zero(high);
        bits |= uint32_t{class_[at[i]] != 0} << i;
      }
      return bits;
    }
#endif
    uint32_t bits = 0;
    for (size_t i = 0; i < 16; ++i) bits |= uint32_t{class_[at[i]] != 0} << i;
    return bits;
  }
  unsigned char stopMark = 0;
  unsigned char blankMark = 0;

 private:
  static bool isAsciiLetterOrDigit(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  }
  const unsigned char* tr_;
  std::array<unsigned char, 256> class_{};
  bool asciiByRange_ = true;
};

// Length of the word of a by-class record that starts at r[pos]. r[len] is
// neither a letter, a digit nor a blank, so a run of letters stops there.
template <class Bytes>
size_t classWord(const Bytes& bytes, const unsigned char* r, size_t pos, size_t len,
                 bool longRecord, RecordKind kind) {
  size_t end = pos + 1;
  const unsigned char first = bytes.sym(r[pos]);
  if (bytes.cls(r[pos]) != 0) {
    // Letters and digits; in a "ci" record a number goes on over a full
    // stop between two digits.
    while (bytes.cls(r[end]) != 0) ++end;
    if (!kind.ciNumbers || !isDigit(first)) return end - pos;
    while (end + 1 < len && bytes.sym(r[end]) == kStop && isDigit(bytes.sym(r[end - 1])) &&
           isDigit(bytes.sym(r[end + 1]))) {
      ++end;
      while (bytes.cls(r[end]) != 0) ++end;
    }
    return end - pos;
  }
  while (end < len && bytes.sym(r[end]) == first) ++end;
  if (!isJoining(first)) return end - pos;
  if (!longRecord)
    while (end < len && !isLetter(bytes.sym(r[end])) && bytes.sym(r[end]) != kBlank) ++end;
  else
    while (end < len && !isLetterOrDigit(bytes.sym(r[end])) && bytes.sym(r[end]) != kBlank) ++end;
  return end - pos;
}

// The size of the next word of r[0, len) at pos (at most 63 bytes, the
// record's own: nothing is copied); 0 at the end of the record. r[len] is a
// blank in a record split at blanks, else an end mark; r[len + 1] an end mark.
template <class Bytes>
size_t nextWord(const Bytes& bytes, size_t pos, const unsigned char* r, size_t len,
                bool longRecord, RecordKind kind) {
  if (pos >= len) return 0;
  size_t size;
  if (bytes.sym(r[pos]) == kBlank) {
    size_t end = pos + 1;
    while (bytes.sym(r[end]) == kBlank) ++end;
    if (end >= len) return 0;  // only blanks before the line end
    size = end - pos;
  } else if (kind.byClass) {
    size = classWord(bytes, r, pos, len, longRecord, kind);
  } else {
    size_t end = pos + 1;
    while (bytes.sym(r[end]) != kBlank) ++end;
    size = end - pos;
  }
  return size > kMaxWord ? kMaxWord : size;
}

// Splits r[0, len) into pieces: sink.word(text, size) for each word (the
// record's own bytes) and sink.fixed(number) for each join mark, full stop
// or comma between them; returns how many pieces there were. r must have
// kEndRoom bytes of room past len, which the split overwrites.
template <class Bytes, class Sink>
size_t splitRecord(const Bytes& bytes, unsigned char* r, size_t len, bool longRecord, Sink& sink) {
  const unsigned char lead[2] = {bytes.sym(r[0]), bytes.sym(r[1])};
  const RecordKind kind = bldkind(lead, len);
  // End marks, so that the scans of a run need no test of the length: a
  // blank ends a word of a record split at blanks, a byte that is no
  // letter, digit or blank ends every other run.
  r[len] = kind.byClass ? bytes.stopMark : bytes.blankMark;
  r[len + 1] = bytes.stopMark;
  size_t count = 0;
  size_t pos = 0;
  while (size_t size = nextWord(bytes, pos, r, len, longRecord, kind)) {
    sink.word(r + pos, size);
    ++count;
    const bool blanks = bytes.sym(r[pos]) == kBlank;
    pos += size;
    if (blanks || pos >= len) continue;
    const unsigned char next = bytes.sym(r[pos]);
    if (next == kBlank) {
      ++pos;
    } else if (next == kStop || next == kComma) {
      sink.fixed(next == kStop ? kStopNumber : kCommaNumber);
      ++count;
      ++pos;
      if (pos < len && bytes.sym(r[pos]) == kBlank) {
        ++pos;
      } else if (pos < len) {
        sink.fixed(kJoinNumber);
        ++count;
      }
    } else {
      sink.fixed(kJoinNumber);
      ++count;
    }
  }
  return count;
}

// What follows a word that ends at pos < len: nothing for a blank (which
// is skipped), else the full stop or comma and a join mark where no blank
// follows that, or a join mark. Moves pos past what it took; returns how
// many pieces it gave.
template <class Bytes, class Sink>
size_t separator(const Bytes& bytes, const unsigned char* r, size_t& pos, size_t len, Sink& sink) {
  const unsigned char next = bytes.sym(r[pos]);
  if (next == kBlank) {
    ++pos;
    return 0;
  }
  if (next != kStop && next != kComma) {
    sink.fixed(kJoinNumber);
    return 1;
  }
  sink.fixed(next == kStop ? kStopNumber : kCommaNumber);
  if (++pos >= len) return 1;
  if (bytes.sym(r[pos]) == kBlank) {
    ++pos;
    return 1;
  }
  sink.fixed(kJoinNumber);
  return 2;
}

// Which bytes of a record are letters or digits, a bit each: the end of a
// run of them is found by a count of zeros, not by a branch per byte that
// fails to be predicted where each word ends.
class LetterMask {
 public:
  // The most bytes it holds: a record, its end marks and room to spare.
  static constexpr size_t kBytes = 320;
  // The bytes r[0, n), n <= kBytes, sixteen at a time (the last sixteen
  // may overlap the ones before them).
  template <class Bytes>
  LetterMask(const Bytes& bytes, const unsigned char* r, size_t n) {
    size_t j = 0;
    for (; j + 16 <= n; j += 16) put(j, bytes.letters16(r + j));
    if (j == n) return;
    if (n >= 16) {
      put(n - 16, bytes.letters16(r + n - 16));
    } else {
      for (; j < n; ++j) bits_[0] |= uint64_t{bytes.cls(r[j]) != 0} << j;
    }
  }
  bool has(size_t pos) const { return (bits_[pos / 64] >> (pos % 64) & 1) != 0; }
  // The end of the run that starts at pos; a byte that is no letter or
  // digit must follow it within the bytes held.
  size_t runEnd(size_t pos) const {
    size_t w = pos / 64;
    uint64_t others = ~bits_[w] >> (pos % 64);
    if (others != 0) return pos + static_cast<size_t>(std::countr_zero(others));
    do others = ~bits_[++w];
    while (others == 0);
    return w * 64 + static_cast<size_t>(std::countr_zero(others));
  }

 private:
  // The sixteen bits of the bytes from at.
  void put(size_t at, uint64_t bits) {
    bits_[at / 64] |= bits << (at % 64);
    if (at % 64 > 48) bits_[at / 64 + 1] |= bits >> (64 - at % 64);
  }
  std::array<uint64_t, kBytes / 64> bits_{};
};

// The split of the records that make most of a book: split by class, no
// "ci" record, and too short to be split more finely. It gives the pieces
// splitRecord gives them, with the tests that cannot apply to them left
// out, and finds the end of a run of letters by its mask.
template <class Bytes, class Sink>
size_t splitText(const Bytes& bytes, unsigned char* r, size_t len, RecordKind kind, Sink& sink) {
  if (len + kEndRoom > LetterMask::kBytes) return splitRecord(bytes, r, len, false, sink);
  r[len] = bytes.stopMark;
  r[len + 1] = bytes.stopMark;
  const LetterMask letters(bytes, r, len + kEndRoom);
  size_t count = 0;
  size_t pos = 0;
  while (pos < len) {
    size_t end;
    if (letters.has(pos)) {
      end = letters.runEnd(pos);
    } else if (bytes.sym(r[pos]) == kBlank) {
      // A run of blanks after the first is a word of its own, unless it
      // ends the record; no separator follows it.
      end = pos + 1;
      while (bytes.sym(r[end]) == kBlank) ++end;
      if (end >= len) break;
      const size_t size = end - pos > kMaxWord ? kMaxWord : end - pos;
      sink.word(r + pos, size);
      ++count;
      pos += size;
      continue;
    } else {
      end = pos + classWord(bytes, r, pos, len, false, kind);
    }
    const size_t size = end - pos > kMaxWord ? kMaxWord : end - pos;
    sink.word(r + pos, size);
    ++count;
    pos += size;
    if (pos < len) count += separator(bytes, r, pos, len, sink);
  }
  return count;
}

template <class Sink>
size_t splitRecord(unsigned char* r, size_t len, bool longRecord, Sink& sink) {
  return splitRecord(BookBytes{}, r, len, longRecord, sink);
}

// The most pieces a record of len bytes can make: a word takes at least a
// byte and brings at most one join mark, or a full stop or comma (a byte of
// its own) and a join mark.
inline size_t mostPieces(size_t len) { return 2 * len + 2; }

}  // namespace qvx::bookidx::split
