// Collation keys: a text in EBCDIC code page 500 becomes a byte string whose
// plain unsigned order is the order of the language's sorting rule.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace qvx::sortkey {

using Key = std::vector<unsigned char>;

// One part of a key: its weights, in the order of the text.
struct TabDef {
  const char* Name;  // "AK" alphabetic, "DK" diacritic, "CK" case, "SK" special
  bool Reverse;      // weights compared from the end of the text
  bool Position;     // weights carry the position of their character
  bool Prefixed;     // the part begins with the blank byte
  unsigned char MinKey;
  unsigned char MaxKey;
  const unsigned char* Table;  // 256 weights; 0: the character adds nothing
};

// Procedures run on a rule's special characters (the pairs that sort as
// one letter).
enum class SpecialProc : uint8_t { DoAa, DoCh, DoLl };

struct SpecialChar {
  unsigned char ch;  // code page 500
  SpecialProc proc;
};

// Edits applied to the whole text before weighting: a ligature is followed
// by the second letter it stands for.
enum class EditProc : uint8_t { StdEi, SnfEi };

inline constexpr int kKeyParts = 4;

// A sorting rule.
struct TabNProcs {
  const char* Name;  // "STD", "DAN", "NOR", "SNF", "ESP"
  TabDef Key[kKeyParts];
  const char* TableCP;  // code page of the weight tables: "500"
  EditProc EditIn;
  int SphCount;
  SpecialChar Sph[4];
};

enum class Rule : uint8_t { STD, DAN, NOR, SNF, ESP };

const TabNProcs& keyRule(Rule rule);

// The key of a code page 500 text: the parts in order, ended by two zero
// bytes. Any length; the key grows with the text.
Key CmnBuildSortKey(const unsigned char* text, size_t length, const TabNProcs& rule);
Key CmnBuildSortKey(std::string_view text, const TabNProcs& rule);

// Plain unsigned byte order; a key that ends first is smaller.
int compareKeys(const Key& a, const Key& b);

}  // namespace qvx::sortkey
