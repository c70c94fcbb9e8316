// Dictionary kinds: the kind numbers of the dictionary files and the row of
// operations and properties by which each kind is probed, opened, searched,
// answered and closed.
#pragma once
#include <cstdint>

namespace qvx::lex {

struct Context;
struct DictRecord;
struct LoadAnswer;
namespace engine {
struct Engine;
}

// The kind of a dictionary (bits 0-3 of a binary header, the kind digit of a
// word list's first line, or what the access module says), named by the
// extension its files carry.
enum class DictKind : uint8_t {
  Dic = 0,   // main dictionary
  Med = 1,
  Leg = 2,   // also "cpt"
  Add = 4,   // user addenda list
  Stw = 5,   // stop-word list
  Js = 6,    // indexed Japanese dictionary
  Ju = 7,    // Japanese word list
  Adb = 8,   // user dictionary of the access module
  Stb = 9,
  Abr = 10,
  Abb = 11,
};

inline constexpr uint8_t kindNumber(DictKind kind) { return static_cast<uint8_t>(kind); }

// What the header probe makes of a binary file of the kind.
enum class HeaderForm : uint8_t {
  None,        // nothing: the access module or the word-list probe may know the file
  Dictionary,  // a binary dictionary (asked for as a stop-word list: the one it holds)
  List,        // a binary add or stop-word list, written out as a text list first
  Japanese,    // the indexed Japanese dictionary, always of language 10564
};

// A row names what differs from the defaults: no property, no look-up.
struct DictKindOps {
  DictKind kind;
  HeaderForm header = HeaderForm::None;
  bool wordList = false;     // a text word list's first line may name the kind
  bool module = false;       // a file of the outside access module
  bool user = false;         // a user dictionary: the user-dictionary search, extended breaks
  bool addenda = false;      // the user's own words (searched when only user dictionaries are; aliases)
  bool main = false;         // a main dictionary: a word looked up in it counts as looked up
  bool noContent = false;    // stop-word and abbreviation lists carry no content byte
  bool loaderReply = false;  // the reply's kind, level and language are the opened file's own
  // Opens the slot's dictionary into r.impl: 73, 100 or 37 on success.
  uint16_t (*open)(Context& ctx, DictRecord& r, bool algHyph, LoadAnswer& answer) = nullptr;
  // Runs once the slot is active after an answer of 73 (may be null); its
  // answer becomes the activation's.
  uint16_t (*activated)(Context& ctx, DictRecord& r, bool algHyph) = nullptr;
  // Closes what open made and frees r.impl: 73 or a code.
  uint16_t (*close)(Context& ctx, DictRecord& r) = nullptr;
  // The word matcher's search of the dictionary (null: it has none there).
  void (*lookup)(engine::Engine& e) = nullptr;
};

// The row of a kind number, or null for a kind the library does not know.
const DictKindOps* dictKindOps(uint8_t kind);

// Tests: puts `row` in the table for its kind (null puts the built-in row
// back) and answers the row it replaced.
const DictKindOps* replaceDictKind(uint8_t kind, const DictKindOps* row);

}  // namespace qvx::lex
