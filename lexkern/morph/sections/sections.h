// The readers of a loaded dictionary's morphology sections (lemma records,
// category table, paradigms, base-form references and their values), the
// paradigm the loader reads ahead, and the form generator with its string
// substitutions and part letters. They read a loaded image only, so the
// dictionary loader and the morphology services both stand on them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "qvx/dict/morphformat.h"
#include "qvx/lexkern/dictstream.h"

namespace qvx::lex {

inline constexpr uint16_t kRcNoBaseForm = 62;
inline constexpr uint16_t kRcNoDirectory = 101;
inline constexpr uint16_t kRcNoDescriptors = 102;

// Where the reference records of a loaded dictionary's blocks start, as
// searches found them: a block's records are read from the nearest known
// start before the wanted one, not from the block's first. A loaded
// dictionary owns its marks (made at first use, freed at its unload).
struct RecordMarks;
RecordMarks* newRecordMarks();
void freeRecordMarks(RecordMarks* marks);
// The paradigms a dictionary's look-ups read, kept by reference (made at
// first use, freed at its unload): many lemmas share a paradigm.
struct ParadigmCache;
ParadigmCache* newParadigmCache();
void freeParadigmCache(ParadigmCache* cache);

// Views of sections 2, 3 and 5 of a loaded image (null when absent).
struct MorphData {
  const uint8_t* lemmas = nullptr;
  size_t lemmasSize = 0;
  const uint8_t* categories = nullptr;
  size_t categoriesSize = 0;
  const uint8_t* paradigms = nullptr;
  size_t paradigmsSize = 0;
  uint32_t blockSize = 0;
  uint8_t content = 0;  // the language index the engine's rules go by
  bool wideNumbers = false;    // profile 2: 32-bit lemma count, 24-bit byte numbers
  uint32_t lemmaCount = 0;
  size_t lemmaOffsets = 0;     // where the record offsets start in section 2
  uint32_t referencePart = 0;  // offset of the base-form reference part, 0: none
  uint32_t valuePart = 0;      // offset of the reference value part, 0: none
  const uint8_t* preloaded = nullptr;  // the paradigm the loader read ahead, or null
  RecordMarks* marks = nullptr;         // where the reference records start, as read so far
  ParadigmCache* paradigmCache = nullptr;  // the paradigms read so far
};
// False when the image carries no lemma records.
bool morphDataOf(const uint8_t* image, size_t imageSize, MorphData& md);

// The values the reference value part gives a reference: the form numbers
// (from 1) of the referenced lemma whose form the word entry is.
struct RefValues {
  uint8_t count = 0;  // 0: not known
  uint32_t values[morphfmt::kMaxRefValues] = {};
};

// One base-form reference of an entry.
struct BaseRef {
  uint32_t number;  // from 1
  uint32_t second;
  uint8_t flag;     // 1: from the default list
  RefValues values = {};
};
inline constexpr size_t kMaxRefs = 256;

// What the value record of an entry gives: one list for every reference,
// or a list per reference in record order.
struct EntryValues {
  bool shared = false;
  RefValues all;
  std::vector<RefValues> perReference;
};
// Reads the value record of entry `wanted` from a stream that stands at the
// record of entry `first`; the sub-number (0 when < 0) selects the item.
// False on damage or when the stream ends before the entry.
bool readValueRecord(DictStream& s, uint32_t first, uint32_t wanted, int subNumber, EntryValues& out);

// Reads the reference record of entry `wanted` from a stream that stands at
// the record of entry `first`; subNumber < 0 when the search gave none.
// False when the stream ends before the entry (damage or no record).
bool readReferenceRecord(DictStream& s, uint32_t first, uint32_t wanted, int subNumber,
                         std::vector<BaseRef>& out);
// Finds the entry's record through the reference part's index: 73, or 62.
// With a value part the references come sorted by ascending number (equal
// numbers in record order), carrying their values when `withValues`.
uint16_t entryReferences(const MorphData& md, uint32_t position, int subNumber,
                         std::vector<BaseRef>& out, bool withValues = false);

struct Lemma {
  uint8_t category = 0;
  uint8_t paradigm[4] = {};
  uint8_t stemLength = 0;
  uint8_t variables[12] = {};  // pairs of placeholder code and letter
  uint8_t variableCount = 0;
  uint8_t codes[morphfmt::kMaxWord + 1] = {};
  uint8_t length = 0;
  const uint8_t* substitutions = nullptr;  // a byte not read, the count, then pairs
  const uint8_t* partLetters = nullptr;    // the part-letter instructions
  uint8_t partLetterCount = 0;
};
// The lemma record of reference number `ref` (from 1): 73, or 62 when it is
// missing or damaged.
uint16_t readLemma(const MorphData& md, uint32_t ref, Lemma& out);

// The category row (7-byte tag, type) of number n (from 1), or null.
const uint8_t* categoryRow(const MorphData& md, uint32_t n);
// The descriptor table of a tag: 73 with its rows, 101 without a directory,
// 102 when the tag has none.
uint16_t descriptorTable(const MorphData& md, const uint8_t* tag, const uint8_t*& rows,
                         size_t& rowCount);

struct Paradigm {
  uint16_t category = 0;
  uint16_t slots = 0;
  uint16_t value = 0;
  std::vector<std::vector<uint32_t>> endings;  // per slot, ending numbers
};
// Follows the paradigm reference (an indirect one once) to the paradigm:
// 73, 62 (none or damaged).
uint16_t readParadigm(const MorphData& md, const uint8_t* reference, Paradigm& out);
// The paradigm readParadigm reads for `reference`, from the dictionary's
// cache when it has one (read into it once), else read into `own`; null
// with `rc` (62) when it cannot be read.
const Paradigm* keptParadigm(const MorphData& md, const uint8_t* reference, Paradigm& own, uint16_t& rc);
// The direct reference (block index, head offset) an entry's reference
// names, an indirect one followed once; false when there is none.
bool resolveParadigmReference(const MorphData& md, const uint8_t* reference, uint8_t out[4]);

// The loader's read-ahead of the paradigm the category table of a loaded
// image names (its last row "FF0"), into a buffer the dictionary keeps
// (`buffer` stays as it is when none is named or on failure): 73 (also when
// none is named), 47 without memory, 62 when the paradigm cannot be read or
// does not fit the buffer.
inline constexpr uint32_t kPreloadNone = 0x10000;  // the row names reference 0
uint16_t preloadParadigm(const uint8_t* image, size_t imageSize, uint8_t*& buffer);
// The preloaded paradigm when `reference` (direct) is the one read ahead.
bool preloadedParadigm(const MorphData& md, const uint8_t reference[4], Paradigm& out);

struct Form {
  uint8_t codes[morphfmt::kMaxWord + 1];
  uint8_t length;
};
// The distinct forms of one form number (from 1) of a lemma.
uint16_t generateForms(const MorphData& md, const Lemma& lemma, const Paradigm& paradigm,
                       uint32_t formNumber, std::vector<Form>& out);

// Applies a record's string substitutions to a word in place; forwards
// (1) or backwards (0). Always 73; stops at the first that does not fit.
struct SubstitutionData {
  const uint8_t* pairs = nullptr;    // 16-bit count, 4-byte pairs
  size_t pairsSize = 0;
  const uint8_t* strings = nullptr;  // 16-bit count, 32-bit offsets, strings
  size_t stringsSize = 0;
};
uint16_t NlpMorphSubstitute(const SubstitutionData& data, const uint8_t* list, uint8_t* word,
                            size_t capacity, uint16_t& length, int direction);
SubstitutionData substitutionsOf(const MorphData& md);

// Applies a record's part-letter instructions to a word in place: letter
// codes read left to right, a code other than a digit 1-9 (65-73) or 80 or
// 117 the pending letter, a digit d naming word part d (parts joined by
// code 28). Part d starts at the word's start (d = 1), at the mark before
// it, or at the word's end when it is the part that comes next. Forwards
// (1) the pending letter goes in there; backwards (0) it is taken out from
// just before there and the freed end cleared. False, with the earlier
// instructions applied, when the word has no such part, the letter is not
// there, or the word would pass `capacity`.
bool NlpMorphPartLetters(const uint8_t* run, size_t count, uint8_t* word, size_t capacity,
                         uint16_t& length, int direction);

}  // namespace qvx::lex
