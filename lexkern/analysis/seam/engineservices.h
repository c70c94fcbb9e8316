// The engine-services seam: everything text analysis asks of the engine,
// as one table of function pointers. Context start fills it with the real
// engine; tests fill it with fakes.
#pragma once
#include <cstddef>
#include <cstdint>

#include "qvx/lexkern/lxcb.h"

namespace qvx::lex {

struct Context;
struct SeamIter;  // the engine's iterator, or a fake's
struct JaText;         // the Japanese segmenter's work text
struct JaCandidates;   // and its candidate list
struct JaTables;       // the category tables of an indexed Japanese dictionary
struct StemResults;    // the engine's stem look-up
struct LookupResults;  // and dictionary look-up

// Which answers a text iterator gives: the engine's own (the split code only
// for a double-byte character cut by an element end) or the word breaker's
// (also at every new element and every change of character width).
enum class IterMode : uint8_t { Engine, Breaker };

// A saved iterator position.
struct IterMark {
  uint32_t element;
  uint32_t offset;
  uint32_t flags;
  uint32_t previous;
};

inline constexpr int kMaxLookupHits = 10;

// What the Japanese segmenter makes of a dictionary of the request: when it
// asks the dictionary's own look-up (never, once for a whole run, or at
// each position of the lattice), whether it looks up a general dictionary's
// stems (when the language is Japanese), and the language.
enum class JaSearchTime : uint8_t { None, Gathered, AtPosition };
struct JaDictUse {
  JaSearchTime search = JaSearchTime::None;
  bool general = false;
  uint16_t language = 0;
};

// One hit of a dictionary look-up.
struct LookupHit {
  uint16_t category;
  char tag[8];  // 7 bytes and a NUL
  uint16_t subCode;
  uint8_t wordClass;  // 255: none
};

// The context's look-up list, refilled by every look-up.
struct LookupList {
  uint16_t hitCount;
  uint16_t dictToken;  // 0 when several dictionaries were asked
  LookupHit* hits[kMaxLookupHits];
};

inline constexpr int kMaxStemHits = 12;

// The stems of a dictionary that begin a double-byte text: their lengths in
// bytes.
struct StemHits {
  uint16_t count = 0;
  uint8_t lengths[kMaxStemHits] = {};
};

inline constexpr int kMaxSentenceForms = 4;
inline constexpr int kSentenceFormSize = 70;  // bytes of one base form, its NUL included

// The distinct base forms a sentence-begin search collected.
struct SentenceForms {
  uint8_t count = 0;
  unsigned char forms[kMaxSentenceForms][kSentenceFormSize] = {};
};

struct EngineServices {
  // Look-ups: every listed dictionary in token order (73 found, 87 none);
  // the user-dictionary look-up (function 24) on a request block.
  uint16_t (*lookupAllDicts)(Context& ctx, const uint8_t* tokens, uint16_t count,
                             const unsigned char* text, LookupList*& list);
  uint16_t (*lookupWords)(Context& ctx, LX_CB& request);
  // Base forms (function 17) on a request block of its own.
  uint16_t (*morphAnalyse)(Context& ctx, LX_CB& request);
  // Spelling verification (function 1), synonyms (5), decomposition (8).
  uint16_t (*verify)(Context& ctx, LX_CB& request);
  uint16_t (*termLookup)(Context& ctx, LX_CB& request);
  uint16_t (*decompose)(Context& ctx, LX_CB& request);
  // The text iterator over an element list; its answers follow the mode.
  SeamIter* (*iterOpen)(Context& ctx, SeamIter* reuse, const LX_ELEMENT* elements, size_t count,
                        IterMode mode);
  void (*iterClose)(SeamIter* it);
  void (*iterSave)(const SeamIter* it, IterMark& mark);
  void (*iterRestore)(SeamIter* it, const IterMark& mark);
  uint16_t (*iterNext)(SeamIter* it, uint32_t& ch);
  int (*iterAtEnd)(const SeamIter* it);
  uint32_t (*iterPrevChar)(const SeamIter* it);
  const unsigned char* (*iterAddr)(const SeamIter* it);
  uint8_t (*iterElemType)(const SeamIter* it);
  uint32_t (*iterChar)(const SeamIter* it);
  // Code pages: selection, the current page's class of every byte, the class
  // of a double-byte character (256 when it has none).
  uint16_t (*selectCodePage)(Context& ctx, uint16_t codePage);
  const uint8_t* (*byteClasses)(Context& ctx);
  uint16_t (*charClass)(Context& ctx, uint32_t ch);
  // Files.
  int (*fileOpen)(const char* path, int mode, uint16_t* rc);
  uint16_t (*fileRead)(int fd, void* buffer, size_t count, size_t* got);
  uint16_t (*fileSeek)(int fd, int64_t offset, int origin);
  uint16_t (*fileClose)(int fd);
  // Memory: a zeroed block (rc 73, 89 for size 0, 47 none left) and its free.
  void* (*alloc)(Context& ctx, const char* name, size_t size, uint16_t* rc);
  void (*free)(void* block);
  // Function 26 (kind 14) over a list of word elements.
  uint16_t (*func26)(Context& ctx, LX_CB& request);
  // The current code page's character code of every byte.
  const uint16_t* (*charCodes)(Context& ctx);
  // Function 4 over a list of word parts: 81 with the rebuilt word in the
  // request's reply area (its length at the second byte, the text after
  // it), 76 when the area is too small.
  uint16_t (*func4)(Context& ctx, LX_CB& request);
  // A dictionary token's slot: its state byte (bit 0: activated) and its
  // capability word (32 base and generated forms, 4 synonyms, 16
  // decomposition, 8 phonetic forms); 73, or 11 for a token without a slot.
  uint16_t (*dictInfo)(Context& ctx, uint8_t token, uint8_t& state, uint16_t& capabilities);
  // Generated word forms (function 18) on a request block of its own.
  uint16_t (*morphGenerate)(Context& ctx, LX_CB& request);
  // The lengths of every stem of dictionary `token` that begins the
  // double-byte text, however long the text: 73 with their lengths, 87
  // none, another code on failure.
  uint16_t (*stemLengths)(Context& ctx, uint8_t token, const unsigned char* text, size_t length,
                          StemHits& hits);
  // A NUL-terminated double-byte text of the current page in place to its
  // PC partner when the page is a host one: 73 (also on a PC page), 96 when
  // a character has no partner.
  uint16_t (*hostToPc)(Context& ctx, unsigned char* text);
  // The Japanese segmenter's dictionaries: the context's code page; what
  // the segmenter makes of dictionary `token` (11 when it is not active);
  // the category tables
  // of an indexed one (false: it has none); the words of an indexed
  // dictionary or word list that begin the work text at `position`; and a
  // general dictionary's stems of a double-byte text and a word's
  // categories (morph/doublebyte/lookup.h).
  uint16_t (*codePage)(Context& ctx);
  uint16_t (*jaDictUse)(Context& ctx, uint8_t token, JaDictUse& use);
  bool (*jaTables)(Context& ctx, uint8_t token, JaTables& tables);
  uint16_t (*jaLookup)(Context& ctx, uint8_t token, const JaText& text, size_t position, JaCandidates& out);
  uint16_t (*stemLookup)(Context& ctx, uint8_t token, const uint8_t* text, size_t length, StemResults& out);
  uint16_t (*lookupDict)(Context& ctx, uint8_t token, const uint8_t* word, size_t length, LookupResults& out);
  // The sentence-begin search: the base forms of the request's one word in
  // its one dictionary, the word taken as the first of a sentence (so a
  // capital first letter may also match the word in small letters). The
  // forms are added to `out` unless already there, up to its size: 73 when
  // the dictionary knows the word, 87 when not, another code on failure.
  uint16_t (*sentenceBaseForms)(Context& ctx, LX_CB& request, SentenceForms& out);
  // The phonetic form of a word by dictionary `token`'s word-form rules,
  // NUL-ended in `out` (at most size bytes): 73 with its length, 87 when the
  // dictionary has no word-form record or the form comes out empty.
  uint16_t (*phoneticForm)(Context& ctx, uint8_t token, const unsigned char* text, uint16_t length,
                           unsigned char* out, size_t size, uint16_t& formLength);
  // A single byte of the current page as its PC partner's when the page is
  // a host one (the byte itself on a PC page), for the segmenters, which
  // read host text as its PC twin.
  uint8_t (*hostByteToPc)(Context& ctx, uint8_t byte);
};

// The table of the real engine.
const EngineServices& realEngineServices();

}  // namespace qvx::lex
