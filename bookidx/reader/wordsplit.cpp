// Splitting an EBCDIC record into words and the numbers between them.
#include "sort/collate.h"
#include "reader.h"

namespace qvx::bookidx {

namespace {
constexpr unsigned char kBlank = 0x40;
constexpr unsigned char kStop = 0x4B;
constexpr unsigned char kComma = 0x6B;
constexpr size_t kMaxWord = 63;
constexpr uint16_t kJoinNumber = 0, kStopNumber = 1, kCommaNumber = 2;

// Punctuation that may join words ("-", "/", "'", "&", "_", "@" in EBCDIC
// 500); docs/book-file.md lists them.
bool isJoining(unsigned char c) {
  return c == 0x60 || c == 0x61 || c == 0x7D || c == 0x50 || c == 0x6D || c == 0x7C;
}

bool startsWith(const unsigned char* record, size_t len, unsigned char a, unsigned char b) {
  return len >= 2 && record[0] == a && record[1] == b;
}

// Length of the word of a by-class record that starts at record[pos].
size_t classWord(const unsigned char* r, size_t pos, size_t len, bool longRecord,
                 RecordKind kind) {
  size_t end = pos + 1;
  unsigned char first = r[pos];
  if (isLetterOrDigit(first)) {
    // Letters and digits; in a "ci" record a number goes on over a full
    // stop between two digits.
    while (end < len && isLetterOrDigit(r[end])) ++end;
    if (!kind.ciNumbers || !isDigit(first)) return end - pos;
    while (end + 1 < len && r[end] == kStop && isDigit(r[end - 1]) && isDigit(r[end + 1])) {
      ++end;
      while (end < len && isLetterOrDigit(r[end])) ++end;
    }
    return end - pos;
  }
  while (end < len && r[end] == first) ++end;
  if (!isJoining(first)) return end - pos;
  if (!longRecord)
    while (end < len && !isLetter(r[end]) && r[end] != kBlank) ++end;
  else
    while (end < len && !isLetterOrDigit(r[end]) && r[end] != kBlank) ++end;
  return end - pos;
}

// The size of the next word of record[0, len) at pos (at most 63 bytes, the
// record's own: nothing is copied); 0 at the end of the record. Kept in
// this file so that it is inlined into the split of every record.
size_t bldnext(size_t pos, const unsigned char* r, size_t len, bool longRecord, RecordKind kind) {
  if (pos >= len) return 0;
  size_t size;
  if (r[pos] == kBlank) {
    size_t end = pos;
    while (end < len && r[end] == kBlank) ++end;
    if (end == len) return 0;  // only blanks before the line end
    size = end - pos;
  } else if (kind.byClass) {
    size = classWord(r, pos, len, longRecord, kind);
  } else {
    size_t end = pos;
    while (end < len && r[end] != kBlank) ++end;
    size = end - pos;
  }
  return size > kMaxWord ? kMaxWord : size;
}

}  // namespace

RecordKind bldkind(const unsigned char* r, size_t len) {
  RecordKind kind;
  bool ci = startsWith(r, len, 0x83, 0x89);
  kind.byClass = (len > 0 && r[0] == kBlank) || startsWith(r, len, 0xE2, 0xE3) ||
                 startsWith(r, len, 0xE2, 0xC9) || startsWith(r, len, 0xE2, 0xD9) || ci ||
                 startsWith(r, len, 0x83, 0x94);
  kind.ciNumbers = ci;
  return kind;
}

size_t bldpieces(const unsigned char* r, size_t len, bool longRecord, std::vector<Piece>& pieces) {
  RecordKind kind = bldkind(r, len);
  // Each word takes at least a byte and brings at most one join mark, or a
  // full stop or comma (a byte of its own) and a join mark.
  if (pieces.size() < 2 * len + 2) pieces.resize(2 * len + 2);
  Piece* const first = pieces.data();
  Piece* piece = first;
  auto fixed = [&](uint16_t number) { *piece++ = Piece{nullptr, 0, number}; };
  size_t pos = 0;
  while (size_t size = bldnext(pos, r, len, longRecord, kind)) {
    // The word is the record's own bytes: no copy of it is made.
    *piece++ = Piece{r + pos, static_cast<uint16_t>(size), 0};
    bool blanks = r[pos] == kBlank;
    pos += size;
    if (blanks || pos >= len) continue;
    unsigned char next = r[pos];
    if (next == kBlank) {
      ++pos;
    } else if (next == kStop || next == kComma) {
      fixed(next == kStop ? kStopNumber : kCommaNumber);
      ++pos;
      if (pos < len && r[pos] == kBlank)
        ++pos;
      else if (pos < len)
        fixed(kJoinNumber);
    } else {
      fixed(kJoinNumber);
    }
  }
  return static_cast<size_t>(piece - first);
}

}  // namespace qvx::bookidx
