// The word-analysis engine inside the library: its per-context state, the
// set-up and binding of a request's dictionaries, the input step that codes
// a word into letter codes, and the matcher over a dictionary's word section.
#pragma once
#include <cstddef>
#include <cstdint>

#include "qvx/lexkern/lettercode.h"
#include "qvx/lexkern/lxcb.h"

namespace qvx::lex {
struct Context;
struct DictRecord;
}  // namespace qvx::lex

namespace qvx::lex::engine {

inline constexpr size_t kMaxCodes = kMaxWordCodes;  // letter codes of a word
inline constexpr int kMaxBreaks = 16;
inline constexpr int kMaxAlternatives = 3;   // case variants kept by one search
inline constexpr int kMaxMatchList = 12;     // matches collected with kSwCollect
inline constexpr int kMaxContents = 20;

// Engine statuses (the request entry maps them with NlpMapEngineStatus).
enum Status : uint16_t {
  kStatusOk = 0,
  kStatusChanged = 3,          // the break-position rules changed the word
  kStatusNotFound = 0x100,
  kStatusUserOnly = 0x105,     // only user dictionaries are to be searched
  kStatusBadToken = 0x202,     // a listed token is not 1-20 or not active
  kStatusBadWord = 0x203,      // empty, over 64 codes, or ends in code 191
  kStatusOutputFull = 0x206,
  kStatusNoDicts = 0x208,
  kStatusDamaged = 0x209,      // a dictionary's word section is damaged (fault number recorded)
  kStatusFileNotFound = 0x401, // file services' 49
  kStatusTooManyFiles = 0x403, // 50
  kStatusAccessDenied = 0x404, // 48
  kStatusFileOther = 0x406,    // any other file failure
};

// Case flags of the coded word.
enum CaseFlag : uint16_t {
  kCaseSmall = 1, kCaseCapitalLater = 2, kCaseCapitalFirst = 4, kCaseCapital = 8,
  kCaseWordMark = 16, kCaseDigit = 32,
};

// Control flags: what a run found out.
enum Control : uint16_t {
  kCtlStop = 0x0001,          // word invalid, or a match was found
  kCtlInnerMark = 0x0002,     // the word holds letter code 28
  kCtlAlternatives = 0x0008,  // case-variant alternatives are stored
  kCtlAccent = 0x0010,        // the accent step changed the word
  kCtlTypeRules = 0x0020,     // verification: the dictionary's morphology type set this pass's switches
};

// Switches: how the caller wants the run done.
enum Switch : uint16_t {
  kSwFoldCase = 0x0008,       // compare small forms (case-insensitive search)
  kSwFoldCase16 = 0x0010,     // the same, as the aid service sets it
  kSwCollect = 0x0040,        // collect every match on the small form (up to 12)
  kSwShortKeys = 0x0100,      // block keys compared over 2 letters
  kSwPrefix = 0x0200,         // prefix search: the longest beginning of the word (7 tries)
  kSwUserOnly = 0x0400,       // search user dictionaries only
  kSwRewrite = 0x0800,        // matchWord: on no match, the second tries and the elision split
  kSwWalk = 0x4000,           // input step: tolerate bad characters; matcher: morphology walk
};

// One match: where the dictionary holds the word and what it holds.
struct WordMatch {
  uint32_t position = 0;   // entry position (see matchWord)
  uint16_t value = 0;      // the entry's value field: its stem class + 1, 0 for a full form
  uint8_t length = 0;
  uint8_t word[kMaxCodes + 1] = {};  // letter codes as the dictionary spells the form, 0-ended
  uint8_t capitalFirst = 0;          // the dictionary's form starts with a capital
  uint8_t dictIndex = 0;             // slot (0-19) of the dictionary
};

struct Engine;

// The spelling aid's entry walk: when an engine has these hooks, the
// matcher hands them the word blocks of the dictionary in use in place of
// searching for the word. Other engines leave them null.
struct WalkHooks {
  // Whether a block may hold candidates, given the sort values (through the
  // alphabet map) of the `n` letters that every word of the block begins
  // with; null takes every block.
  bool (*block)(Engine& e, const uint8_t* prefix, size_t n, void* user);
  // Each usable entry in the dictionary's letter codes; true ends the walk.
  bool (*entry)(Engine& e, const uint8_t* word, size_t length, void* user);
  void* user;
};

// The engine state and its work area, one per context (they live in the
// context's engine work block, which the context start zeroes).
struct Engine {
  // request
  uint8_t kind = 0;
  uint8_t dictCount = 0;
  uint16_t elementCount = 0;
  uint16_t outputSize = 0;
  uint16_t status = 0;
  uint16_t resultCount = 0;
  uint16_t bytesWritten = 0;
  uint8_t bound = 0;          // the dictionary list stays bound (text analysis)
  uint8_t verifyByte = 0;     // kind 8: 0 at a sentence start
  uint8_t joinByte = 0;       // element texts joined with an inner mark
  LX_ELEMENT* elements = nullptr;
  uint8_t tokens[kMaxContents] = {};
  uint8_t* output = nullptr;
  Context* ctx = nullptr;
  const uint16_t* letterMap = nullptr;  // code page byte -> character value
  // dictionary in use
  int dictIndex = -1;
  DictRecord* dict = nullptr;
  // the word
  uint8_t coded[kMaxCodes + 1] = {};
  uint8_t small[kMaxCodes + 1] = {};
  uint8_t alpha[kMaxCodes + 1] = {};
  uint8_t length = 0;
  uint16_t caseFlags = 0;
  uint16_t element = 0;  // current element, 1-based
  uint8_t breakCount = 0;
  uint8_t breaks[kMaxBreaks] = {};
  uint16_t control = 0;
  uint16_t switches = 0;
  uint16_t contentFlags = 0;
  uint8_t contents[kMaxContents] = {};
  uint8_t contentCount = 0;
  uint8_t leadingContent = 0;
  uint8_t wordChanged = 0;
  uint8_t prefixLength = 0;  // letters of an elided prefix split off
  uint8_t foundFlag = 0;     // 1 found, 2 after an elision split, 3-5 after a rewrite
  // search range
  uint32_t firstBlock = 0;
  uint32_t endBlock = 0;
  uint32_t rangePosition = 0;
  // what the matcher found
  WordMatch match;
  WordMatch alternatives[kMaxAlternatives];
  uint8_t alternativeCount = 0;
  WordMatch matchList[kMaxMatchList];
  uint8_t matchCount = 0;
  // output area
  uint8_t* outCursor = nullptr;
  uint16_t outRemaining = 0;
  uint8_t* outWordLength = nullptr;  // length byte of the word being written
  const WalkHooks* walkHooks = nullptr;  // the aid's entry walk (null: search the word)
  // The measures of the last single-dictionary aid (function 1024), which
  // the request answers in lx_uint.
  uint16_t aidMeasures[20] = {};
  uint8_t aidMeasureCount = 0;
  // matchWordAfter: entries at or before `resumeAfter` are passed over.
  uint8_t resuming = 0;
  uint32_t resumeAfter = 0;
  // matchWordCollecting: the walk that looks for the word also gathers the
  // small-form matches (into matchList), and goes on for them after a find.
  uint8_t collectAlso = 0;
};

// The engine of a context (in its zeroed engine work block).
Engine& engineOf(Context& ctx);

// Fills the engine state for a request and answers it.
Engine& NlpEngineSetup(uint8_t kind, LX_ELEMENT* elements, uint16_t elementCount, uint8_t* output,
                       uint16_t outputSize, uint8_t dictCount, const uint8_t* tokens, Context& ctx);
// Binds and checks the request's dictionary list (unless a list is bound):
// the mapped status (73 on success); `status` takes the engine status.
uint16_t NlpEngineBindDicts(uint16_t& status, const uint8_t* tokens, uint8_t tokenCount,
                            const uint16_t* letterMap, Engine& e);
// The dictionary check; throws StageExit with 520 or 514.
void NlpEnginePrepare(Engine& e);
// The input step: codes the elements from the current one into the word
// forms; throws StageExit(515) for a bad word.
void NlpEngineStep(Engine& e);
// Codes a word from elements: the mapped status; on 73 *codedLength takes
// the length and each non-null form output receives length + 1 bytes.
uint16_t NlpEngineRunWord(uint16_t& status, uint8_t* coded, uint8_t* smallForm, uint8_t* alphaForm,
                          uint8_t* codedLength, LX_ELEMENT* elements, uint16_t elementCount,
                          uint8_t tokenCount, const uint8_t* tokens, Context& ctx);
// Searches the dictionary in use (e.dictIndex) for the coded word; a match
// sets kCtlStop and e.match. Throws StageExit for file failures (0x401-0x406)
// and damaged word sections (0x209, fault number recorded).
// The search itself is the dictionary kind's lookup.
void NlpEngineMatch(uint8_t firstAlphaLetter, Engine& e);
// The kinds' own searches, NlpEngineSearchSection and NlpEngineSearchUser,
// are declared with the kind rows that name them (dict/kinds/kinds.h).
// Whether a user dictionary of the access module holds the term as spelled.
bool NlpModuleHoldsTerm(const Context& ctx, const DictRecord& r, const uint8_t* codes, size_t n);
// Selects dictionary slot `slot` (0-19) as the one in use.
void useDictionary(Engine& e, int slot);

// Steps around the matcher (dictionary in use, word forms set). Each
// answers whether it found the word; a step that rewrites the word for a
// further search puts the word and the control flags back when that search
// finds nothing.
// The language-specific second tries after a failed match (found flag 3,
// 4 or 5), and the capital "SS" read as sharp s for verification.
bool NlpEngineSecondTries(Engine& e);
bool NlpEngineSharpS(Engine& e);
// The letter rewrites of the second tries (substitution, capital
// transcription) on a word of `length` codes, for a dictionary of language
// index `content` (its data from the context's folder): whether they
// changed it (`length` may shrink).
bool NlpEngineRewriteLetters(const Context& ctx, uint8_t content, uint8_t* codes, size_t& length);
// The elision split at letter code 27 (found flag 2).
bool NlpEngineElision(Engine& e);
// The dictionary's stop list: sets the stop mark when it holds the word.
bool NlpEngineStopList(Engine& e);
// Verification: the next element's first character appended and matched.
bool NlpEngineNextCharacter(Engine& e);
// Verification: the next element is a short word of the language's list.
bool NlpEngineShortWord(Engine& e);
// Replaces the last vowel by its accent-table letter (control flag
// kCtlAccent); false when the table leaves the word alone.
bool NlpEngineAccent(Engine& e);

// Kind 11 (function 4): codes the word and writes it to the output area as
// a byte 0 and the word (status 3 when the break rules changed it). Throws
// StageExit with 518 for an output area under 16 bytes, 69 for none.
void NlpEngineKind11(Engine& e);
// Appends a word (letter codes) to the output area in the code page's
// characters, cased like the input: a length byte, or with `continuation`
// the separator added to the current word. Throws StageExit(518) when full.
void NlpEngineWriteWord(const uint8_t* codes, size_t length, bool continuation, Engine& e);

// What matchWord answers.
struct MatchResult {
  uint16_t status = kStatusNotFound;  // kStatusOk when found
  uint8_t count = 0;                  // matches in `matches`
  WordMatch matches[kMaxMatchList];
  // With kSwRewrite: how the word was found (1 as it stands, 2 after the
  // elision split, 3-5 after a rewrite), the letters of the elided prefix
  // split off (its mark included), and the word as it was searched then.
  uint8_t foundFlag = 0;
  uint8_t prefixLength = 0;
  uint8_t searchedLength = 0;
  uint8_t searched[kMaxCodes + 1] = {};
};

// The matcher's main road for callers that have a coded word: looks the
// word (letter codes, `length` of them, no 0) up in the word section of the
// active dictionary `token` (1-20) of the context.
//
// Answers in `out`: status kStatusOk and the matches, or kStatusNotFound
// with count 0, or another engine status (bad token, bad word, damaged
// section, file failure) with count 0; never throws.
// Each match gives the entry position: the 0-based number of the entry in
// the dictionary's word section, counted over all its word blocks. In a
// dictionary compiled from a lemma list (no stem entries) that number is
// also the number of the form's entry in section 1 (form, ending, lemma
// reference), so position n leads to the lemma of the n-th section-1 entry;
// a form of several lemmas is several consecutive entries.
// `switches` are Switch bits: 0 finds the exact form (or, failing that, the
// first of up to three forms that differ from it only in case); kSwCollect
// collects every entry whose form equals the word's small form, up to 12,
// in dictionary order; kSwRewrite goes on, when nothing matched, with the
// language's second tries and then, for a word with an apostrophe, the
// elision split.
MatchResult matchWord(Context& ctx, uint8_t token, const uint8_t* codes, size_t length,
                      uint16_t switches = 0);
// matchWord continued past an entry that an earlier match answered: only
// entries after position `after` count, so a look-up that stopped there
// (its list full) goes on with the next ones.
MatchResult matchWordAfter(Context& ctx, uint8_t token, const uint8_t* codes, size_t length, uint32_t after,
                           uint16_t switches = 0);
// matchWord (without kSwCollect or kSwPrefix) that also answers, in
// `collected`, what matchWord with kSwCollect would answer for the same
// word: one walk in place of two. `collected` holds that answer when the
// word was found as it stands (found flag 1); otherwise its status is
// kStatusNotFound.
MatchResult matchWordCollecting(Context& ctx, uint8_t token, const uint8_t* codes, size_t length,
                                uint16_t switches, MatchResult& collected);

}  // namespace qvx::lex::engine
