// Dictionary kinds: the row of operations and properties by which each kind
// number of the dictionary files (qvx/dict/kinds.h) is probed, opened,
// searched, answered and closed.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "qvx/dict/kinds.h"

namespace qvx::lex {

struct Context;
struct DictRecord;
struct LoadAnswer;
struct JaCandidates;
struct JaTables;
struct JaText;
namespace engine {
struct Engine;
// The word matcher's searches that the built-in rows name, defined by the
// engine (engine/matcher.cpp, engine/usersearch.cpp): the binary
// dictionaries' word section of the dictionary in use, and the user
// dictionaries' terms in the access module (a hit's match holds the
// spelling the dictionary has).
void NlpEngineSearchSection(Engine& e);
void NlpEngineSearchUser(Engine& e);
}  // namespace engine

// What the header probe makes of a binary file of the kind.
enum class HeaderForm : uint8_t {
  None,        // nothing: the access module or the word-list probe may know the file
  Dictionary,  // a binary dictionary (asked for as a stop-word list: the one it holds)
  List,        // a binary add or stop-word list, written out as a text list first
  Japanese,    // the indexed Japanese dictionary, always of language 10564
};

// When the Japanese segmenter asks a kind's own look-up.
enum class JaSearch : uint8_t {
  None,
  Gathered,    // once for a whole run, before the lattice (the indexed dictionary)
  AtPosition,  // at each position of the lattice (the word list's tree)
};

// The user dictionary forms of function 23's save table.
enum class UserForm : uint8_t { None = 0, Addenda = 1, StopWords = 2, Abbreviations = 3 };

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
  bool cached = false;       // function 17 keeps the replies of its words
  bool packedForms = false;  // a double-byte word is stored as packed codes (binary dictionaries)
  bool moduleWords = false;  // its words are the access module's terms (add and stop-word lists)
  bool synonymUser = false;  // function 5 reads its aliases as a user dictionary's
  bool general = false;      // the Japanese segmenter looks its stems up when its language is Japanese
  UserForm userForm = UserForm::None;  // the form function 23 saves it as
  // Opens the slot's dictionary into r.impl: 73, 100 or 37 on success.
  uint16_t (*open)(Context& ctx, DictRecord& r, bool algHyph, LoadAnswer& answer) = nullptr;
  // Runs once the slot is active after an answer of 73 (may be null); its
  // answer becomes the activation's.
  uint16_t (*activated)(Context& ctx, DictRecord& r, bool algHyph) = nullptr;
  // Closes what open made and frees r.impl: 73 or a code.
  uint16_t (*close)(Context& ctx, DictRecord& r) = nullptr;
  // The word matcher's search of the dictionary (null: it has none there).
  void (*lookup)(engine::Engine& e) = nullptr;
  // The Japanese segmenter's look-up of the words that begin the text at
  // `position`, and when it is asked (null: none).
  uint16_t (*jaLookup)(DictRecord& r, const JaText& text, size_t position, JaCandidates& out) = nullptr;
  JaSearch jaSearch = JaSearch::None;
  // The category tables the segmenter reads from the dictionary (null: it
  // holds none); false when the record has none open.
  bool (*jaTables)(const DictRecord& r, JaTables& tables) = nullptr;
};

inline constexpr size_t kKindNumbers = 16;  // the four bits of a header's kind

// A kind table: the row of each kind number, null where there is none.
struct DictKindTable {
  std::array<const DictKindOps*, kKindNumbers> rows;
};

// The library's own table.
const DictKindTable& builtinDictKinds();
// The row of a kind number in the library's own table, or null for a kind
// it does not know.
const DictKindOps* dictKindOps(uint8_t kind);
// The same in the context's table: its own when a test passed one, else the
// library's.
const DictKindOps* dictKindOps(const Context& ctx, uint8_t kind);

// The kind numbers activation names: the main dictionary's (its extension
// is the stop-word retry's) and the text stop-word list's (what a main
// dictionary's stop-word block is extracted as).
uint8_t mainDictKind();
uint8_t stopListKind();
// The kind function 11 creates: the access module's own file of the user's
// words.
uint8_t createdUserKind();
// The kind function 23 saves a form as, as an access-module file or as a
// text word list; null when there is none.
const DictKindOps* savedKind(UserForm form, bool wordList);

}  // namespace qvx::lex
