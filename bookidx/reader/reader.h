// The reader: interchange records to vocabulary numbers. Each record that
// holds a word becomes one record of the tokenized source work file: a
// 16-bit count k, then k 16-bit vocabulary numbers, all in the machine's
// byte order. The count is 16 bits so that a record of more than 254
// numbers keeps all of them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ground/builder.h"

namespace qvx::bookidx {

// How a record is split into words, from its first characters.
struct RecordKind {
  bool byClass = false;    // a blank, "ST", "SI", "SR", "ci", "cm": by character class
  bool ciNumbers = false;  // "ci": a full stop between digits belongs to the number
};
RecordKind bldkind(const unsigned char* record, size_t len);


// One piece of a tokenized record: a word's text (len bytes inside the
// record, at most 63), or a fixed number (0 join mark, 1 full stop, 2 comma)
// when len is 0.
struct Piece {
  const unsigned char* text = nullptr;
  uint16_t len = 0;
  uint16_t fixed = 0;
};
// The pieces of one record, already in EBCDIC and rewritten, into the front
// of pieces (they point into the record); returns how many. The vector is
// only ever grown (to two pieces a byte, the most a record can make), so a
// record's pieces are written in place. The record needs two bytes of room
// past len, which the split overwrites with its end marks.
size_t bldpieces(unsigned char* record, size_t len, bool longRecord, std::vector<Piece>& pieces);

// Binary search of word among the first n list entries; the index or -1.
int32_t bldscan(const unsigned char* word, unsigned char* const* list, int32_t n);

// The word list position of the NUL-terminated word, through the list's hash
// index; -1 when absent.
int32_t bldfind(const unsigned char* word, const XG& xg);
// The same for the word text[0, len), which needs no NUL.
int32_t bldfind(const unsigned char* text, size_t len, const XG& xg);
// Adds word (NUL-terminated, len bytes) with the given count as a new entry,
// noting a sort of the word list first (bldsortlater) when `limit` entries
// were added since the last; returns its vocabulary number.
uint16_t bldinsert(const char* module, const unsigned char* word, size_t len, int32_t count,
                   XG& xg);
// The vocabulary number of text: counted when present, added (count 1) when
// not, through bldinsert.
uint16_t bldlookup(const char* module, const unsigned char* text, size_t len, XG& xg);

// Reads the whole interchange file; returns the number of vocabulary entries.
int32_t bldread(XG& xg);

}  // namespace qvx::bookidx
