// The information block stored with each user-dictionary term: flags and
// the pieces of LX_ADDINFO, built from a caller's record and read back.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "qvx/lexkern/lxcb.h"

namespace qvx::lex::userdict {

// Flags word of a block (also the entry flags the access module keeps).
enum InfoFlag : uint16_t {
  kInfoAbbrEos = 4,
  kInfoUser = 16,
  kInfoSyn = 64,
  kInfoDerived = 0x100,  // inserted for another word's sake, without information
  kInfoMorp = 0x400,
  kInfoHyph = 0x1000,
  kInfoDbpc = 0x4000,
};

using Piece = std::vector<uint8_t>;

// The largest block the access module stores with a term (a 16-bit length).
inline constexpr size_t kMaxInfoBlock = 0xFFFF;

// A term's information as the library handles it.
struct Info {
  uint16_t flags = 0;
  Piece dbpc, hyph, morp, syn, user;
};

// The pieces of a caller's record, cleaned as they are stored: leading
// blanks (191) dropped; Hyph and Morp end at a further blank or NUL; DBPC
// and Syn end at NUL and lose every blank after a comma (155), at the end,
// or before a blank or a comma; User is taken as given.
Info infoOf(const LX_ADDINFO& record);
// Fills what `fresh` lacks from `stored` (pieces and AbbrEOS).
void mergeMissing(Info& fresh, const Info& stored);

// The stored block: big-endian flags, then the present pieces in the order
// DBPC, Hyph, Morp, Syn, User, each a big-endian 16-bit length and its
// bytes. Empty when there is no piece and no flag.
std::vector<uint8_t> encodeInfo(const Info& info);
// Reads a stored block; false when it is damaged (a piece passes the end,
// bytes are left over, a flagged piece is missing).
bool decodeInfo(const uint8_t* bytes, size_t size, Info& info);

}  // namespace qvx::lex::userdict
