// The analysis pipeline inside the library: the analysis context kept per
// linguistic context, the result records it hangs on output tokens, and its
// operations.
#pragma once
#include <cstddef>
#include <cstdint>

#include "analysis/tokens/tokens.h"
#include "qvx/lexkern/lxcb.h"

namespace qvx::lex {

struct Context;

namespace pipe {

// Property ids of the result records.
inline constexpr uint16_t kPropWordForm = 0x4004;
inline constexpr uint16_t kPropWord = 0x4005;
inline constexpr uint16_t kPropBase = 0x4006;
inline constexpr uint16_t kPropSentence = 0x400B;
inline constexpr uint16_t kPropSynonym = 0x400C;
inline constexpr uint16_t kPropPhonetic = 0x403D;

// Output token types.
inline constexpr uint16_t kOutWord = 9;
inline constexpr uint16_t kOutPiece = 5;
inline constexpr uint16_t kOutSentence = 3;

inline constexpr uint16_t kAnalyse = 768;
inline constexpr uint16_t kAnalyseForms = 769;

// Class byte of a word that was not analysed.
inline constexpr uint8_t kClassNone = 255;
// Longest word that is looked up.
inline constexpr uint16_t kMaxWord = 64;
// Letter codes of the hyphen and the solidus (the multi-part separator).
inline constexpr uint8_t kCodeHyphen = 28;
inline constexpr uint8_t kCodeSolidus = 190;
// Longest text a token or record carries (its length is one byte).
inline constexpr uint16_t kMaxText = 255;

// Structure byte bits; the analysis state sits in the low bits.
inline constexpr uint8_t kStructMulti = 0x20;
inline constexpr uint8_t kStructHyphen = 0x10;
inline constexpr uint8_t kStructInMulti = 0x80;
inline constexpr uint8_t kStructInHyphen = 0x40;

enum State : uint8_t { kNotFound = 0, kFound = 1, kCompound = 2, kComponent = 3 };

// The result records. Text addresses are native pointers into the reply
// area; each record ends with the type code, written 0 under 768.
struct WordRecord {  // 0x4005
  const unsigned char* text;
  uint32_t position;
  uint8_t structure;
  uint8_t wordClass;
  uint8_t length;
  uint8_t typeCode;
};
struct BaseRecord {  // 0x4006
  const unsigned char* text;
  uint8_t wordClass;
  uint8_t length;
  uint8_t typeCode;
};
struct FormRecord {  // 0x4004 and 0x403D
  const unsigned char* text;
  uint8_t length;
  uint8_t typeCode;
};
struct SynonymRecord {  // 0x400C
  const unsigned char* text;
  uint8_t wordClass;
  uint8_t length;
  uint8_t typeCode;
};
struct SentenceRecord {  // 0x400B
  uint32_t number;
};

// The engine's current-word record, set before each engine call.
struct WorkWord {
  const unsigned char* text;
  uint16_t length;
  uint16_t zero;
  uint8_t one;
  uint8_t zero2;
  uint8_t separatorClass;
  uint8_t zero3;
};

// The request's flags as the first call gave them.
struct Flags {
  uint8_t pos;
  uint8_t stopWords;
  uint8_t wordMod;
  uint8_t decompose;
  uint8_t baseForms;
  uint8_t wordForms;  // 769 only
  uint8_t synonyms;   // 769 only
  uint8_t sentences;  // 768 only
  uint8_t sentenceBegin;
  uint8_t phonetic;
};

// The buffers the context owns, in the order of their sizes.
enum Buffer : int {
  kMorphReply = 0,
  kWordForms = 1,
  kDecomposition = 2,
  kPool2 = 3,
  kWorkWordSize = 4,
  kNormText = 5,
  kTokenText = 6,
  kBufferCount = 7
};

// What a dictionary may answer.
struct Capabilities {
  uint8_t baseForms;
  uint8_t wordForms;
  uint8_t synonyms;
  uint8_t decomposition;
  uint8_t phonetic;
};

struct AnalysisContext {
  unsigned char* morphReply;
  unsigned char* wordForms;
  unsigned char* decomposition;
  unsigned char* pool2;
  WorkWord* workWord;
  unsigned char* normText;
  unsigned char* tokenText;
  uint32_t sizes[kBufferCount];
  WorkWord workWordRecord;
  uint16_t function;
  Flags flags;
  uint16_t dictCount;
  uint8_t dictTokens[LX_MAX_DICT_TKNS];
  uint16_t stopCount;
  uint8_t stopTokens[LX_MAX_DICT_TKNS];
  uint32_t sentenceNumber;
  uint32_t wordNumber;
  uint8_t multiIndex;
  uint8_t hyphenIndex;
  uint8_t groupIndex;
  uint8_t componentIndex;
  // First token of the current batch not yet analysed, as a handle, so a
  // pool 2 that moves leaves nothing dangling.
  LX_HTOKEN pending;
  uint32_t tokCount;
  LX_ELEMENT* tokNextElement;
  LX_UCHAR* tokNextChar;
  LX_HTOKEN tokHead;
  const unsigned char* text;
  uint16_t textLength;
  uint8_t nextChar;
  uint16_t trail;
  uint16_t tokenFlags;
  void* dictRecords;
  const void* typeCodes;
  uint8_t separator;
  uint8_t trailing;
  uint8_t hyphen;
  uint8_t multiSeparator;
  uint8_t punctuation;
  uint8_t pendingJoin;
  uint8_t classMask;
  uint8_t multiPart;
  uint8_t hyphenated;
  uint8_t inMulti;
  uint8_t inHyphen;
  uint8_t state;
  Capabilities caps;
  void* extension;
  Context* context;
  // Kept between requests: the token road has no more text.
  uint8_t textEnded;
  // The output token of the token being analysed (null until its first
  // record) and the function of the request that runs.
  tok::TokenRecord* output;
  // The 0x4005 record of the word being analysed (its class byte gathers
  // the masks of its readings), null before it is emitted.
  WordRecord* wordRecord;
  // The first 0x4006 record of the word being analysed, or null.
  const BaseRecord* firstBase;
  // Function 769: the run of pieces joined so far, and the output token
  // that carries it in this request's reply area (null in a new one).
  unsigned char joined[256];
  uint16_t joinedLength;
  tok::TokenRecord* joinedToken;
};

// Answers inside the pipeline.
inline constexpr uint16_t kOk = 73;
inline constexpr uint16_t kFull = 76;
inline constexpr uint16_t kTooSmall = 93;
inline constexpr uint16_t kWordUnknown = 87;
inline constexpr uint16_t kFault = 86;
inline constexpr uint16_t kNoMemory = 60;
inline constexpr uint16_t kEnd = 45;
// The engine's answers for a word it has nothing for.
inline constexpr uint16_t kNoMatch = 37;
inline constexpr uint16_t kNoWords = 62;
inline constexpr uint16_t kNoForms = 65;

// Fault numbers kept in the context's first-fault record.
inline constexpr uint32_t kFaultPool = 540;
inline constexpr uint32_t kFaultWalk = 863;
inline constexpr uint32_t kFaultBreak = 974;
inline constexpr uint32_t kFaultTokenProps = 1195;
inline constexpr uint32_t kFaultSetUp = 1612;
inline constexpr uint32_t kFaultMorph = 306;
inline constexpr uint32_t kFaultDecompose = 878;
inline constexpr uint32_t kFaultGenerate = 1235;
inline constexpr uint32_t kFaultSynonyms = 1948;
inline constexpr uint32_t kFaultStopWords = 1151;
inline constexpr uint32_t kFaultRecord768 = 744;
inline constexpr uint32_t kFaultRecord769 = 784;
inline constexpr uint32_t kFaultAttach = 891;
inline constexpr uint32_t kFaultGrowKind = 1325;
inline constexpr char kModule[] = "LXANALYS";

// Records a fault and answers 86.
uint16_t fault(AnalysisContext& ac, uint32_t number);

// --- tables (tables.cpp) ---
// The type code of a record id under a structure byte; 0 when absent.
uint8_t typeCodeOf(uint8_t structure, uint16_t id);
// Class mask of an engine part-of-speech code.
uint8_t NlpPosMask(uint8_t code);
// Class mask of a tokenizer class value (property 0x3044); 0 for none.
uint8_t classValueMask(uintptr_t value);
// Class mask selected by lx_pos_f (0-5).
uint8_t classMaskOf(uint8_t posFlag);

// --- request (request.cpp) ---
uint16_t NlpCheckAnalysisRequest(const LX_CB& cb, AnalysisContext* ac, bool remember);
uint16_t NlpDictCapabilities(const LX_CB& cb, AnalysisContext& ac);

// --- set-up and buffers (setup.cpp) ---
// Mode 0: the context's buffers; mode 1: the request's.
uint16_t NlpInitAnalysis(AnalysisContext& ac, const LX_CB& cb, int mode);
// Grows a buffer by its step, up to its cap: 73, 60, or 76 at the cap.
uint16_t NlpGrowBuffer(AnalysisContext& ac, Buffer which);
// The most bytes a buffer may grow to.
uint32_t bufferCap(Buffer which);
// A zeroed block of the seam's memory (null when short).
void* takeBlock(AnalysisContext& ac, size_t size);

// --- the walk (walk.cpp) ---
uint16_t NlpAnalyseBatch(AnalysisContext& ac, const LX_CB& cb);
uint16_t NlpAnalyseToken(AnalysisContext& ac, const LX_CB& cb, tok::TokenRecord* token);

// --- words (word.cpp, decompose.cpp) ---
uint16_t NlpAnalyseWord(AnalysisContext& ac, const LX_CB& cb, const unsigned char* text,
                        uint16_t length);
// A request block for one engine call on one word (element format 1, the
// word as a one-element list in `element`, the request's dictionaries).
LX_CB wordRequest(AnalysisContext& ac, const LX_CB& caller, uint16_t function,
                  const unsigned char* text, uint16_t length, LX_ELEMENT& element);
// The stop-word dictionaries' answer for a word: 73 it is a stop word, 87
// or 37 it is none, 11 a token not open; any other answer of the engine is
// a fault (86).
uint16_t stopWordAnswer(AnalysisContext& ac, const LX_CB& caller, const unsigned char* text,
                        uint16_t length);
// With lx_phonetic_f: the word's phonetic form by the first dictionary
// that has word-form rules, as a 0x403D record (73 also when none has).
inline constexpr size_t kMaxPhonetic = 255;
uint16_t NlpPhoneticForm(AnalysisContext& ac, const LX_CB& cb, const unsigned char* text,
                         uint16_t length);
uint16_t NlpDecomposeWord(AnalysisContext& ac, const LX_CB& cb, const unsigned char* text,
                          uint16_t length);
// Function 769: a reading's generated forms and synonyms (forms.cpp); the
// reading is the word's entry `entry` with class mask `mask`.
uint16_t NlpReadingForms(AnalysisContext& ac, const LX_CB& cb, const unsigned char* word,
                         uint16_t length, uint16_t entry, uint8_t mask);

// --- parts of a word (walk.cpp) ---
// Joined base forms of a hyphenated, multi-part or compound word.
inline constexpr size_t kMaxJoined = 128;
// One part analysed as a word in `state` (0, or 3 for a component); its
// first base form (else its text) appended to `joined` after `separator`
// (-1: none).
uint16_t analysePart(AnalysisContext& ac, const LX_CB& cb, const unsigned char* text,
                     uint16_t length, uint8_t state, unsigned char* joined, size_t& joinedLength,
                     int separator, uint8_t& lastClass);
// A word or part that no dictionary knows: decomposed when asked and the
// dictionaries can, else a class-255 record in `state` (with its phonetic
// form unless it is a component).
uint16_t NlpUnknownWord(AnalysisContext& ac, const LX_CB& cb, const unsigned char* text,
                        uint16_t length, uint8_t state);
// Whether joined base forms are made (not when only the sentence-begin mode asks).
bool wantsJoinedBase(const AnalysisContext& ac);

// --- output (attach.cpp) ---
// Attaches a record to the current token's output token (made at the first
// record); 73, 76 when the reply area is full, 86 on a fault.
uint16_t NlpAttachResult(AnalysisContext& ac, uint16_t id, uint8_t wordClass,
                         const unsigned char* text, uint16_t length);
// An output token of `type` for the current token: 73, 76 when full.
uint16_t emitToken(AnalysisContext& ac, uint16_t type);
// Function 769: a piece, or a word next to one, delivered unanalysed
// (joined.cpp); `handled` false when the token is to be analysed as a word.
uint16_t NlpJoinPieces(AnalysisContext& ac, tok::TokenRecord* token, bool& handled);
// The current token's 0x4005 record, or null.
WordRecord* currentWordRecord(AnalysisContext& ac);

// --- normalisation (normalise.cpp) ---
// Writes the normalised word into out (at most size bytes); answers the
// length, or -1 when it would reach the buffer's size.
int NlpNormaliseWord(Context& ctx, uint16_t language, const unsigned char* text, uint16_t length,
                     unsigned char* out, size_t size);

}  // namespace pipe

// The request functions 768 and 769, and the free at context end.
uint16_t NlpAnalyseText(LX_CB& cb, Context& ctx);
uint16_t NlpFreeAnalysis(Context& ctx, pipe::AnalysisContext* ac);

}  // namespace qvx::lex
