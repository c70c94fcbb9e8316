// The information block codec of user-dictionary terms.
#include "infoblock.h"

#include "qvx/lexkern/lettercode.h"

namespace qvx::lex::userdict {
namespace {

// Turns a caller's record into cleaned pieces, and those pieces into a stored byte block and back.
// One table of flags and members drives the flagging, merging, writing and reading, so encodeInfo
// and decodeInfo agree on the order; changing a row's place would make blocks already stored read
// wrongly. The flags word alone tells the reader which pieces follow.
constexpr uint8_t kBlank = kLetterInvalid;
constexpr uint8_t kComma = 155;

struct PieceField {
  uint16_t flag;
  Piece Info::*piece;
};
// The order pieces are stored in.
constexpr PieceField kPieces[] = {
    {kInfoDbpc, &Info::dbpc}, {kInfoHyph, &Info::hyph}, {kInfoMorp, &Info::morp},
    {kInfoSyn, &Info::syn},   {kInfoUser, &Info::user},
};

const uint8_t* skipLeadingBlanks(const uint8_t* at, const uint8_t* end) {
  while (at < end && *at == kBlank) ++at;
  return at;
}

// Hyph and Morp: one word, up to the next blank or NUL.
Piece wordPiece(const uint8_t* data, uint16_t length) {
  if (!data) return {};
  const uint8_t* end = data + length;
  const uint8_t* at = skipLeadingBlanks(data, end);
  Piece p;
  for (; at < end && *at != kBlank && *at != 0; ++at) p.push_back(*at);
  return p;
}

// DBPC and Syn: a list, whose blanks survive only between two items.
Piece listPiece(const uint8_t* data, uint16_t length) {
  if (!data) return {};
  const uint8_t* end = data + length;
  const uint8_t* at = skipLeadingBlanks(data, end);
  const uint8_t* stop = at;
  while (stop < end && *stop != 0) ++stop;
  Piece p;
  // Codes 1 191 191 155 191 2 191 become 1 155 2, while 1 191 191 2 keeps one blank. The comma
  // test looks at the output, so a whole run of blanks after a comma goes.
  for (const uint8_t* c = at; c < stop; ++c) {
    if (*c == kBlank) {
      bool afterComma = !p.empty() && p.back() == kComma;
      bool last = c + 1 == stop;
      // Testing last first keeps c[1] from being read beyond the piece.
      bool beforeMark = !last && (c[1] == kBlank || c[1] == kComma);
      if (afterComma || last || beforeMark) continue;
    }
    p.push_back(*c);
  }
  return p;
}

void put16(std::vector<uint8_t>& out, size_t v) {
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

}  // namespace

Info infoOf(const LX_ADDINFO& r) {
  Info info;
  info.dbpc = listPiece(r.DBPCData, r.DBPCLength);
  info.hyph = wordPiece(r.HyphData, r.HyphLength);
  info.morp = wordPiece(r.MorpData, r.MorpLength);
  info.syn = listPiece(r.SynData, r.SynLength);
  if (r.UserData) info.user.assign(r.UserData, r.UserData + r.UserLength);
  if (r.AbbrEOS == 1) info.flags |= kInfoAbbrEos;
  // Flags are set after cleaning, so a piece of nothing but blanks counts as absent.
  for (const PieceField& f : kPieces)
    if (!(info.*f.piece).empty()) info.flags |= f.flag;
  return info;
}

void mergeMissing(Info& fresh, const Info& stored) {
  for (const PieceField& f : kPieces) {
    // A piece the fresh record brings always wins, and only an empty one is filled. Of the
    // remaining stored flags just AbbrEOS is taken over, so kInfoDerived is not passed on.
    if (!(fresh.*f.piece).empty() || (stored.*f.piece).empty()) continue;
    fresh.*f.piece = stored.*f.piece;
    fresh.flags |= f.flag;
  }
  fresh.flags |= stored.flags & kInfoAbbrEos;
}

std::vector<uint8_t> encodeInfo(const Info& info) {
  std::vector<uint8_t> out;
  if (info.flags == 0) return out;
  put16(out, info.flags);
  for (const PieceField& f : kPieces) {
    const Piece& p = info.*f.piece;
    if (!(info.flags & f.flag)) continue;
    // The length has 16 bits, so a piece may not exceed 65535 bytes. Hyph alone, holding 1 2,
    // gives 10 00 00 02 01 02 in hex.
    put16(out, p.size());
    out.insert(out.end(), p.begin(), p.end());
  }
  return out;
}

bool decodeInfo(const uint8_t* bytes, size_t size, Info& info) {
  info = {};
  if (size == 0) return true;
  if (size < 2) return false;
  info.flags = static_cast<uint16_t>(bytes[0] << 8 | bytes[1]);
  size_t at = 2;
  for (const PieceField& f : kPieces) {
    if (!(info.flags & f.flag)) continue;
    // The position never passes size, so this subtraction cannot wrap. On a false answer info may
    // hold the pieces read so far and should not be used.
    if (size - at < 2) return false;
    size_t length = static_cast<size_t>(bytes[at] << 8 | bytes[at + 1]);
    at += 2;
    if (size - at < length) return false;
    (info.*f.piece).assign(bytes + at, bytes + at + length);
    at += length;
  }
  return at == size;
}

}  // namespace qvx::lex::userdict
