// Splitting an EBCDIC record into words: the kind of a record, and its pieces
// gathered into a list.
#include "wordsplit.h"

namespace qvx::bookidx {

namespace {
bool startsWith(const unsigned char* record, size_t len, unsigned char a, unsigned char b) {
  return len >= 2 && record[0] == a && record[1] == b;
}

// Writes each piece in place into a list sized for the most a record makes.
struct PieceList {
  Piece* at;
  void word(const unsigned char* text, size_t size) {
    *at++ = Piece{text, static_cast<uint16_t>(size), 0};
  }
  void fixed(uint16_t number) { *at++ = Piece{nullptr, 0, number}; }
};
}  // namespace

RecordKind bldkind(const unsigned char* r, size_t len) {
  RecordKind kind;
  bool ci = startsWith(r, len, 0x83, 0x89);
  kind.byClass = (len > 0 && r[0] == split::kBlank) || startsWith(r, len, 0xE2, 0xE3) ||
                 startsWith(r, len, 0xE2, 0xC9) || startsWith(r, len, 0xE2, 0xD9) || ci ||
                 startsWith(r, len, 0x83, 0x94);
  kind.ciNumbers = ci;
  return kind;
}

size_t bldpieces(unsigned char* r, size_t len, bool longRecord, std::vector<Piece>& pieces) {
  if (pieces.size() < split::mostPieces(len)) pieces.resize(split::mostPieces(len));
  PieceList list{pieces.data()};
  return split::splitRecord(r, len, longRecord, list);
}

}  // namespace qvx::bookidx
