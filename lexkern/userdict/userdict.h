// User dictionaries as the request functions see them: a slot's dictionary
// by token, its terms through the access module, and the request handlers
// of functions 11, 13, 20-24.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "infoblock.h"
#include "qvx/lexkern/lxcb.h"

namespace qvx::lex {

struct Context;
struct DictRecord;
struct UserDict;

namespace userdict {

inline constexpr uint16_t kRcAlreadyThere = 100;  // function 13 kept the stored entry
inline constexpr uint16_t kRcNotUserDict = 42;
inline constexpr uint16_t kRcWordNotFound = 87;
inline constexpr uint16_t kRcReplyTooSmall = 93;
inline constexpr uint16_t kRcShapesDiffer = 127;

using Term = std::vector<uint8_t>;  // letter codes

// An active user dictionary of a context.
struct Slot {
  DictRecord* record = nullptr;
  UserDict* dict = nullptr;
};
// 73 and the slot of `token`; 11 when the token is not 1-20 or inactive;
// 42 when it holds no user dictionary.
uint16_t slotOf(Context& ctx, int token, Slot& slot);

// A term with what the module stores with it.
struct Entry {
  Term term;
  uint16_t flags = 0;
  Info info;
};

// The access module's entries on a slot's dictionary; each answers the
// module's own code.
uint16_t findTerm(Context& ctx, const Slot& s, uint16_t mode, const Term& key);
uint16_t stepNext(Context& ctx, const Slot& s);
// The entry the walk stands on; a block that does not decode answers 4.
uint16_t currentEntry(Context& ctx, const Slot& s, Entry& entry);
uint16_t insertTerm(Context& ctx, const Slot& s, const Term& term, const Info& info);
uint16_t updateTerm(Context& ctx, const Slot& s, const Term& term, const Info& info);
uint16_t deleteTerm(Context& ctx, const Slot& s, const Term& term);
// A term's stored entry: 73 (in `found`), 87 not there or only derived,
// 58 the module failed, 86 another module answer.
uint16_t lookUpTerm(Context& ctx, const Slot& s, const Term& word, Entry& found);

// A word of the context's current page as letter codes: false when a
// character has no code (or the word is empty or over `max` codes). Break
// marks are dropped; `marks`, when given, takes the Hyph piece the marks
// spell (code 112 at each break).
bool codeWord(const Context& ctx, const uint8_t* text, size_t length, size_t max, Term& codes,
              Term* marks = nullptr);
// The byte that marks a hyphenation point in a word of the current page:
// the page's own one (character value 265), else its '='.
uint8_t hyphenByte(const Context& ctx);
// Letter codes back to bytes of the current page.
std::vector<uint8_t> pageBytes(const Context& ctx, const uint8_t* codes, size_t length);

// Visits every entry after `after` (an empty term: from the first) in term
// order, derived entries passed over, until visit answers false. 73 at the
// end or when stopped, 58 the module failed, 86 another module answer (with
// the first fault of the call that gave it).
using Visit = std::function<bool(const Entry&)>;
uint16_t walkEntries(Context& ctx, const Slot& s, const Term& after, const Visit& visit);

// The request handlers.
uint16_t NlpCreateUserDict(LX_CB& cb, Context& ctx);  // 11
uint16_t NlpAddWords(LX_CB& cb, Context& ctx);        // 13
uint16_t NlpDeleteWords(LX_CB& cb, Context& ctx);     // 21
uint16_t NlpUserDictAlias(LX_CB& cb, Context& ctx);   // 20
uint16_t NlpReadUserDict(LX_CB& cb, Context& ctx);    // 22
uint16_t NlpSaveUserDict(LX_CB& cb, Context& ctx);    // 23
uint16_t NlpLookupWords(LX_CB& cb, Context& ctx);     // 24

// Writes a slot's dictionary to `name` as a dictionary of `kind` (4, 5, 10
// as a text word list, 8, 9, 11 as a file of the access module), the name
// taking the kind's extension when it has none. The target is replaced
// whole or not at all. 73, 37 (some entries could not be written), or the
// failure's code.
uint16_t NlpWriteUserDict(Context& ctx, const Slot& s, const char* name, uint8_t kind);

}  // namespace userdict
}  // namespace qvx::lex
