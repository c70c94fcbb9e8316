// The operations table a context runs on: every service the request entry,
// the engines and text analysis ask of one another, as one table. Context
// start puts the real table on the context; a test starts its context with
// a table of fakes (or a copy with some rows of its own).
#pragma once
#include <cstddef>
#include <cstdint>

#include "qvx/lexkern/lxcb.h"

namespace qvx::lex {

struct Context;
struct KoResult;       // the Korean analyser's result record
struct CodedWord;      // a word coded for the morphology driver's search
struct MorphHit;       // and what one dictionary's search found
struct SeamIter;       // the engine's iterator, or a fake's
struct IterMark;       // a saved iterator position
struct LookupList;     // the context's look-up list
struct StemHits;       // the lengths of a dictionary's stems
struct SentenceForms;  // the base forms of a sentence-begin search
struct JaText;         // the Japanese segmenter's work text
struct JaCandidates;   // and its candidate list
struct JaTables;       // the category tables of an indexed Japanese dictionary
struct JaDictUse;      // what the Japanese segmenter makes of a dictionary
struct StemResults;    // the engine's stem look-up
struct LookupResults;  // and dictionary look-up
enum class IterMode : uint8_t;

namespace engine {
struct Engine;
struct HyphParts;
}  // namespace engine

using RequestHandler = uint16_t (*)(LX_CB&, Context&);

// Text analysis: the tokenizer and the analysis pipeline (functions 1 and
// 26 with element format 0, 256-259, 768 and 769).
struct AnalysisServices {
  uint16_t (*setTokLanguage)(Context& ctx, uint16_t language);  // 22 when unbound
  RequestHandler tokenizeElements;
  // Functions 257-259, and the token road of the analysis pipeline: answers
  // the code, the first token (or null) and more.
  uint16_t (*tokenize)(LX_CB& cb, Context& ctx, void*& firstToken, bool& more);
  LX_HTOKEN (*tokenHandle)(void* token, Context& ctx);
  RequestHandler analyseText;
  // The context's text-analysis state: made at context start (73 or a
  // code), freed with everything text analysis holds at context end.
  uint16_t (*startTextAnalysis)(Context& ctx);
  void (*freeTextAnalysis)(Context& ctx);
  void (*setMixedMode)(Context& ctx, uint32_t value);
  // Function 17's Korean path: one word in the Johab code through the
  // Korean analyser, on the context's result record.
  uint16_t (*koreanAnalyse)(Context& ctx, const uint8_t* tokens, uint16_t tokenCount,
                            const unsigned char* word, size_t length, const KoResult*& result);
};

// The word engine's service handlers.
struct WordServices {
  RequestHandler verify;      // 1
  RequestHandler aid;         // 2 and 1024
  RequestHandler hyphenate;   // 3
  RequestHandler func4;       // 4
  RequestHandler decompose;   // 8
  RequestHandler func26;      // 26
  // The per-dictionary values the aid engine left, copied into lx_uint.
  int (*aidValues)(Context&, uint16_t* values, int max);
  // Runs as the first step of every sub-engine (the real engine has none; a
  // test's may raise an engine status, as a fault inside it would).
  void (*beforeSubEngine)(engine::Engine&);
  // The decomposition search as hyphenation calls it: true with the parts
  // of the word (letter codes), false for "no decomposition".
  bool (*hyphDecompose)(engine::Engine& e, const uint8_t* letters, size_t length, engine::HyphParts& parts);
};

// The synonym look-up.
struct SynServices {
  RequestHandler termLookup;  // 5
};

// The dictionary services: activation and deactivation.
struct DictServices {
  RequestHandler activate;    // 9
  RequestHandler deactivate;  // 10
  // Deactivates dictionary slot `slot` (0-19) at context end; 73 or a code.
  uint16_t (*deactivateSlot)(Context&, int slot);
  // The built-in dictionary table answered by function 512 and its rows.
  const void* (*dictionaryTable)(uint8_t& rows);
};

// The user dictionaries' request functions.
struct UserDictServices {
  RequestHandler createUserDict;  // 11
  RequestHandler addWords;        // 13
  RequestHandler alias;           // 20
  RequestHandler deleteWords;     // 21
  RequestHandler readUserDict;    // 22
  RequestHandler saveUserDict;    // 23
  RequestHandler lookupWords;     // 24
};

// The morphology services.
struct MorphServices {
  RequestHandler analyse;   // 17
  RequestHandler generate;  // 18
  RequestHandler both;      // 25
};

// The word engine the morphology driver and the synonym look-up run on.
struct MorphEngine {
  uint16_t (*bind)(LX_CB& cb, Context& ctx);
  uint16_t (*code)(Context& ctx, const LX_ELEMENT* elements, uint16_t count, CodedWord& out);
  // Searches one dictionary: 73 (hit.foundFlag says whether found), 87, or a code.
  uint16_t (*search)(Context& ctx, int slot, const CodedWord& word, MorphHit& hit);
};

// What text analysis asks of the engine beyond the request functions: the
// look-ups it reads hit by hit, the text iterator, code pages, files and
// memory (the records that cross are in context/engineservices.h).
struct EngineServices {
  // Every listed dictionary in token order (73 found, 87 none).
  uint16_t (*lookupAllDicts)(Context& ctx, const uint8_t* tokens, uint16_t count,
                             const unsigned char* text, LookupList*& list);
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
  // The context's iterator set (1 or 2) and whether its host text shifts
  // between single and double bytes.
  int (*iterSet)(Context& ctx);
  uint32_t (*iterShiftMode)(Context& ctx);
  // Code pages: selection, the current page's class of every byte, the class
  // of a double-byte character (256 when it has none).
  uint16_t (*selectCodePage)(Context& ctx, uint16_t codePage);
  const uint8_t* (*byteClasses)(Context& ctx);
  uint16_t (*charClass)(Context& ctx, uint32_t ch);
  // The library's punctuation code of a double-byte character (256 when it
  // has none).
  uint16_t (*charPunct)(Context& ctx, uint32_t ch);
  // The context's class table of character values (the caller's delimiter
  // table, or the built-in one), and a caller's table laid over it (73, 60
  // without memory), which every page's byte classes then follow.
  const uint8_t* (*delimTable)(Context& ctx);
  uint16_t (*setDelimTable)(Context& ctx, const uint8_t* table, size_t length);
  // Files.
  int (*fileOpen)(const char* path, int mode, uint16_t* rc);
  uint16_t (*fileRead)(int fd, void* buffer, size_t count, size_t* got);
  uint16_t (*fileSeek)(int fd, int64_t offset, int origin);
  uint16_t (*fileClose)(int fd);
  // Memory: a zeroed block (rc 73, 89 for size 0, 47 none left) and its free.
  void* (*alloc)(Context& ctx, const char* name, size_t size, uint16_t* rc);
  void (*free)(void* block);
  // The current code page's character code of every byte.
  const uint16_t* (*charCodes)(Context& ctx);
  // And its byte of every character value below 256 (0: none; value 0 has
  // the blank's byte).
  const uint8_t* (*codeBytes)(Context& ctx);
  // A dictionary token's slot: its state byte (bit 0: activated) and its
  // capability word (32 base and generated forms, 4 synonyms, 16
  // decomposition, 8 phonetic forms); 73, or 11 for a token without a slot.
  uint16_t (*dictInfo)(Context& ctx, uint8_t token, uint8_t& state, uint16_t& capabilities);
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
  // the category tables of an indexed one (false: it has none); the words of an indexed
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

// Where a context finds the files that lie beside the library (null: beside
// it): the per-language data files and the outside dictionary access
// module. A test points them at folders of its own.
struct DataFolders {
  const char* languageData;
  const char* accessModule;
};

struct EngineOps {
  AnalysisServices analysis;  // text analysis's request functions and state
  WordServices words;         // the word engine's
  SynServices syn;            // the synonym look-up's
  DictServices dict;          // the dictionaries'
  UserDictServices userdict;  // the user dictionaries'
  MorphServices morph;        // morphology's
  MorphEngine morphEngine;    // the word engine under morphology and synonyms
  EngineServices engine;      // what text analysis asks of the engine
  DataFolders folders;        // the library's own files
};

// The real table (entry/realops.cpp), which NlpEntry's context start uses.
const EngineOps& realEngineOps();

}  // namespace qvx::lex
