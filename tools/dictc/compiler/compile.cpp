// The writer of the binary dictionary format, profile 1: header, index
// area, word blocks, lemma records and the category, ending and paradigm
// tables, each section starting on a block of its own.
#include <algorithm>
#include <cstring>
#include <map>

#include "qvx/dict/kinds.h"
#include "qvx/dict/languages.h"
#include "qvx/dictc/dictc.h"
#include "morphwriter.h"
#include "hyphwriter.h"
#include "compoundflags.h"
#include "multiword.h"
#include "qvx/dict/dictformat.h"
#include "qvx/dict/synsection.h"
#include "qvx/dict/formrecord.h"
#include "qvx/dict/hyphformat.h"
#include "qvx/dict/morphformat.h"
#include "qvx/dict/multiword.h"
#include "qvx/dict/wordsection.h"
#include "synwriter.h"
#include "wordsection.h"
#include "qvx/bytes.h"

namespace qvx::dictc {
namespace {

using namespace lex::dictfmt;

// The content flag that tells text analysis the dictionary decomposes.
constexpr uint8_t kContentDecomposes = 16;

// One spelling under one lemma, the lemma being its index in the input list. A form shared by two
// lemmas makes two entries.
struct WordEntry {
  std::vector<uint8_t> codes;
  uint32_t lemma;
};

// The dictionary as it grows. Between appends its size is a whole number of blocks, which blocks()
// and each recorded start depend on. The first step that fails leaves its message in error.
struct Image {
  std::vector<uint8_t> bytes;
  uint32_t blockSize;
  std::string error;

  uint32_t blocks() const { return static_cast<uint32_t>(bytes.size() / blockSize); }
  // Appends a section padded to whole blocks: its first block and count.
  bool append(const std::vector<uint8_t>& section, uint16_t& start, uint16_t& count) {
    // Rounded up: 700 bytes in blocks of 512 take 2. Header fields hold block numbers in 16 bits,
    // hence the limit below.
    uint64_t n = (section.size() + blockSize - 1) / blockSize;
    if (blocks() + n > 0xFFFF) {
      error = "the dictionary needs more than 65535 blocks";
      return false;
    }
    start = static_cast<uint16_t>(blocks());
    count = static_cast<uint16_t>(n);
    bytes.insert(bytes.end(), section.begin(), section.end());
    // Fills the last block with zeros. With blocks of 512, an image of 1024 bytes that gained 700
    // holds 3 whole blocks and a remainder, and grows to 4 blocks, 2048 bytes.
    bytes.resize(size_t{blocks() + (bytes.size() % blockSize ? 1u : 0u)} * blockSize);
    return true;
  }
};

// Takes an offset instead of a pointer, since an append may move the vector's storage. The two
// bytes must already exist.
void put16At(std::vector<uint8_t>& v, size_t at, uint16_t value) { put16(v.data() + at, value); }
void push16(std::vector<uint8_t>& v, uint16_t value) { qvx::appendBe16(v, value); }

// Stops at the first option out of range. The result is read from error, so error has to be empty
// on entry. The form record's length is tested before its tag is compared, which keeps the
// comparison inside the record.
bool checkOptions(const CompileOptions& o, std::string& error) {
  if (o.blockSize < kMinBlockSize || o.blockSize > kMaxBlockSize) error = "block size must be 16-2048";
  else if (o.indexSpacing < 1) error = "index spacing must be at least 1";
  else if (!lex::binaryDictKind(o.kind)) error = "kind must be 0, 1 or 2";
  else if (o.level < 21 || o.level > 23) error = "level must be 21-23";
  else if (!o.formRecord.empty() && !o.versionSection.empty()) error = "a form record is the version section";
  else if (!o.formRecord.empty() && (o.formRecord.size() < lex::formfmt::kHeadSize ||
                                     !std::equal(lex::formfmt::kTag, lex::formfmt::kTag + lex::formfmt::kTagSize,
                                                 o.formRecord.begin())))
    error = "a form record starts with its tag";
  else if (o.profile < 1 || o.profile > lex::morphfmt::kWideProfile) error = "profile must be 1 or 2";
  else if (o.date.size() != kDateSize) error = "date must be MM/DD/YY";
  return error.empty();
}

// Every form (the lemma itself included) with its lemma's number, in the
// order of their small-letter forms (then of their codes and lemmas), the
// order the engine searches the word section in.
bool collectWords(const std::vector<LemmaEntry>& lemmas, size_t maxLemmas, std::vector<WordEntry>& words,
                  std::vector<std::vector<uint8_t>>& lemmaCodes, std::string& error) {
  // The comma form, used throughout, sets the message and returns false in one statement. The
  // limit keeps each lemma number within the bytes an entry has for it.
  if (lemmas.size() > maxLemmas) return error = "more than " + std::to_string(maxLemmas) + " lemmas", false;
  for (size_t i = 0; i < lemmas.size(); ++i) {
    std::vector<uint8_t> codes;
    if (!toLetterCodes(lemmas[i].lemma, codes)) return error = "no letter codes for \"" + lemmas[i].lemma + "\"", false;
    if (codes.size() > lex::morphfmt::kMaxWord)
      return error = "\"" + lemmas[i].lemma + "\" is longer than 64 letters", false;
    // Stored for each lemma, even one that is no word itself, so that the index here equals the
    // lemma number.
    lemmaCodes.push_back(codes);
    if (lemmas[i].word) words.push_back({codes, static_cast<uint32_t>(i)});
    for (const std::string& field : lemmas[i].forms)
      for (const std::string& form : formAlternatives(field)) {
        if (!toLetterCodes(form, codes)) return error = "no letter codes for \"" + form + "\"", false;
        if (codes.size() > lex::morphfmt::kMaxWord)
          return error = "\"" + form + "\" is longer than 64 letters", false;
        words.push_back({codes, static_cast<uint32_t>(i)});
      }
  }
  // Compares sort keys, then codes, then lemmas. Equal spellings therefore end up side by side,
  // which unique below and the grouping in compileDictionary both need.
  auto less = [](const WordEntry& a, const WordEntry& b) {
    std::vector<uint8_t> ka = sortKey(a.codes), kb = sortKey(b.codes);
    if (ka != kb) return ka < kb;
    return a.codes != b.codes ? a.codes < b.codes : a.lemma < b.lemma;
  };
  auto same = [](const WordEntry& a, const WordEntry& b) { return a.codes == b.codes && a.lemma == b.lemma; };
  std::sort(words.begin(), words.end(), less);
  // Drops a form given twice for one lemma, as when the lemma is listed among its own forms. The
  // same spelling under lemmas 3 and 7 stays as two entries.
  words.erase(std::unique(words.begin(), words.end(), same), words.end());
  return true;
}

// Word blocks: form, 0, ending (empty), 0, lemma number; a block ends at a
// 0 where an entry would start, or at its end. firstForms gets each block's
// first form.
bool writeWordBlocks(const std::vector<WordEntry>& words, uint32_t blockSize, bool wide, std::vector<uint8_t>& out,
                     std::vector<const std::vector<uint8_t>*>& firstForms, std::string& error) {
  size_t used = blockSize;  // forces a first block
  for (const WordEntry& w : words) {
    // The two zero bytes and a lemma number of 2 bytes, or 3 when wide: a form of 6 codes takes 10
    // or 11.
    size_t length = w.codes.size() + (wide ? 5 : 4);
    if (length > blockSize) return error = "a form is longer than a block", false;
    // An entry is never split over two blocks. With blocks of 64, 58 used and 9 wanted, 6 zeros
    // fill the block and the entry opens the next one.
    if (used + length > blockSize) {
      out.resize(out.size() + (blockSize - used) % blockSize, 0);
      // Points into words, so the list must not change while firstForms is in use.
      firstForms.push_back(&w.codes);
      used = 0;
    }
    out.insert(out.end(), w.codes.begin(), w.codes.end());
    out.push_back(0);
    out.push_back(0);
    // High byte first: lemma 0x012345 is stored as 01 23 45. Without the wide form, collectWords
    // has already held the numbers to 16 bits.
    if (wide) out.push_back(static_cast<uint8_t>(w.lemma >> 16));
    push16(out, static_cast<uint16_t>(w.lemma));
    used += length;
  }
  return true;
}

// A 16-bit count, then each text with a closing zero: "AB" and "C" give 00 02, A, B, 00, C, 00.
std::vector<uint8_t> textTable(const std::vector<std::string>& texts) {
  std::vector<uint8_t> out;
  push16(out, static_cast<uint16_t>(texts.size()));
  for (const std::string& t : texts) {
    out.insert(out.end(), t.begin(), t.end());
    out.push_back(0);
  }
  return out;
}

// Index area: the header followed by one entry per index point.
bool writeIndexArea(Image& img, const std::vector<const std::vector<uint8_t>*>& points,
                    const CompileOptions& o) {
  // The greatest entry counts its closing zero.
  size_t greatest = 0;
  for (auto* p : points) greatest = std::max(greatest, p->size() + 1);
  // Room for the header, which writeHeaderBytes fills later. This has to be the first section
  // appended, so that the header opens block 0.
  std::vector<uint8_t> area(kHeaderSize, 0);
  for (auto* p : points) {
    area.insert(area.end(), p->begin(), p->end());
    // Level 23 closes each entry with a single zero; lower levels pad all to the same size. If the
    // greatest is 9, a point of 4 codes takes 5 bytes at level 23 and 9 below it.
    area.resize(area.size() + (o.level == 23 ? 1 : greatest - p->size()), 0);
  }
  uint64_t bytes = (area.size() + o.blockSize - 1) / o.blockSize * o.blockSize;
  // Checked on the size after padding, because whole blocks are what the image gets.
  if (kHeadSize + bytes > 0xFFFF || points.size() > 0xFFFF)
    return img.error = "the index area exceeds 64 KiB; raise the index spacing", false;
  uint16_t start, count;
  if (!img.append(area, start, count)) return false;
  put16At(img.bytes, kIndexBlocks, count);
  put16At(img.bytes, kFirstEntry, points.empty() ? 0 : kHeaderSize);
  put16At(img.bytes, kEntryCount, static_cast<uint16_t>(points.size()));
  put16At(img.bytes, kGreatestEntry, static_cast<uint16_t>(greatest));
  return true;
}

// Needs the header space writeIndexArea made, and must come before the sections that add content
// flags: it assigns the content byte, while they only set bits in it.
void writeHeaderBytes(std::vector<uint8_t>& b, const CompileOptions& o) {
  b[kKindByte] = static_cast<uint8_t>(o.kind | kKindBit);
  // The form flag tells the engines that the version section is a form record.
  b[kContentByte] = static_cast<uint8_t>(o.content | (o.formRecord.empty() ? 0 : lex::formfmt::kContentFormFlag) |
                                         (o.compoundFlags.empty() ? 0 : kContentDecomposes));
  b[kLevelByte] = o.level;
  uint8_t index = lex::NlpLangIndex(o.language);
  // An index of 32 or more is stored as 0.
  b[kLanguageIndexByte] = index < 32 ? index : 0;
  b[kProfileByte] = o.profile;
  put16(b.data() + kBlockSize, static_cast<uint16_t>(o.blockSize));
  put16(b.data() + kIndexSpacing, static_cast<uint16_t>(o.indexSpacing));
  // Level 21 leaves the language field at zero.
  if (o.level > 21) put16(b.data() + kLanguageId, o.language);
  if (hasCompoundOnly(o)) b[kRecheckFlagByte] = kRecheckFlag;
  for (size_t i = 0; i < kDateSize; ++i) {
    char c = o.date[i];
    // Digits become the bytes F0 to F9, so '7' is F7. Everything else becomes 61, as checkOptions
    // tests only the length of the date.
    b[kBuildDate + i] = c >= '0' && c <= '9' ? static_cast<uint8_t>(0xF0 + c - '0') : 0x61;  // '/'
  }
  std::memcpy(b.data() + kNoticeAt, kNotice, kNoticeSize);
}

// Appends a section and records where it went. An empty section leaves its header fields at zero
// and takes no block; a countField of 0 means that there is no field for the count.
bool appendField(Image& img, const std::vector<uint8_t>& section, uint16_t startField, uint16_t countField) {
  if (section.empty()) return true;
  uint16_t start, count;
  if (!img.append(section, start, count)) return false;
  put16At(img.bytes, startField, start);
  if (countField) put16At(img.bytes, countField, count);
  return true;
}

// Sections the profile does not fill from lemmas, as the options give them.
bool appendRawSections(Image& img, const CompileOptions& o) {
  for (const auto& [number, bytes] : o.rawSections) {
    if (number < 6 || number > 9) return img.error = "only sections 6-9 can be given raw", false;
    if (!appendField(img, bytes, kSections[number].start, kSections[number].blocks)) return false;
  }
  // A form record is the version section: its tag is the section's mark and
  // the high byte of its block count.
  const std::vector<uint8_t>& body = o.formRecord.empty() ? o.versionSection : o.formRecord;
  // A form record's opening bytes are left out here, since the mark and the count written below
  // take their place.
  size_t skip = o.formRecord.empty() ? 0 : lex::formfmt::kStartStates;
  if (!body.empty()) {
    std::vector<uint8_t> v(kVersionMark, kVersionMark + 4);
    // Holds the place of the block count, which is known only after the section has been padded.
    push16(v, 0);
    v.insert(v.end(), body.begin() + static_cast<long>(skip), body.end());
    uint16_t start, count;
    if (!img.append(v, start, count)) return false;
    // Up to 255 blocks the count's high byte stays 0, as the form record's tag needs it.
    if (!o.formRecord.empty() && count > 255) return img.error = "the form record passes 255 blocks", false;
    put16At(img.bytes, kVersionBlock, start);
    // The count follows the four mark bytes: for a section at block 7 with blocks of 512 it lands
    // at 3584 + 4 = 3588.
    put16At(img.bytes, size_t{start} * img.blockSize + 4, count);
  }
  if (!o.dataArea.empty()) {
    // The header gives this area's length in bytes as well, in a 16-bit field.
    if (o.dataArea.size() > 0xFFFF) return img.error = "the data area exceeds 65535 bytes", false;
    if (!appendField(img, o.dataArea, kDataStart, 0)) return false;
    put16At(img.bytes, kDataBytes, static_cast<uint16_t>(o.dataArea.size()));
  }
  return true;
}

// The word section's entries: every section-1 entry in its order, with the
// stems merged in.
bool sectionWords(const std::vector<WordEntry>& words, const CompileOptions& o,
                  std::vector<SectionWord>& out, std::string& error) {
  std::map<std::vector<uint8_t>, uint16_t> flags;
  if (!compoundFlagsByCodes(o, flags, error)) return false;
  std::vector<const std::vector<uint8_t>*> spelled;
  for (const WordEntry& w : words) spelled.push_back(&w.codes);
  keepCompoundOnlyApart(o, spelled, flags);
  for (const WordEntry& w : words) {
    // Looked up by sort key, so spellings that differ in codes but share a key get the same flags.
    // A word without flags gets 0.
    auto f = flags.find(sortKey(w.codes));
    out.push_back({w.codes, f == flags.end() ? uint16_t{0} : f->second});
  }
  for (const StemEntry& s : o.stems) {
    std::vector<uint8_t> codes;
    if (!toLetterCodes(s.stem, codes) || codes.empty() || codes.size() > 64)
      return error = "no letter codes for the stem \"" + s.stem + "\"", false;
    if (s.stemClass >= o.stemClasses.size()) return error = "a stem names an unknown stem class", false;
    // Stem classes are stored from 1, so that class 0 does not look like a word without flags.
    out.push_back({codes, static_cast<uint16_t>(s.stemClass + 1)});
  }
  // The same order as in collectWords, with the value in place of the lemma. Repeated spellings
  // are kept, because each entry has its own number.
  std::stable_sort(out.begin(), out.end(), [](const SectionWord& a, const SectionWord& b) {
    std::vector<uint8_t> ka = sortKey(a.codes), kb = sortKey(b.codes);
    if (ka != kb) return ka < kb;
    return a.codes != b.codes ? a.codes < b.codes : a.value < b.value;
  });
  return true;
}

constexpr uint32_t kMinWordBlock = 32;

// The word section: its tables as further section 6, its blocks right after.
bool appendWordSection(Image& img, const std::vector<WordEntry>& words, const CompileOptions& o) {
  // Blocks too small for a block's index points carry no word section.
  if (o.rawSections.count(lex::wordfmt::kTablesSection) || o.blockSize < kMinWordBlock) return true;
  std::vector<SectionWord> entries;
  if (!sectionWords(words, o, entries, img.error)) return false;
  if (entries.empty()) return true;
  // The tables depend on where the word blocks start, and that depends on how long the tables are.
  // A first build from block 0 only measures them; the second uses the real start.
  WordSection probe, section;
  if (!buildWordSection(entries, o, 0, probe, img.error)) return false;
  // If the image has 40 blocks and the tables take 1300 bytes in blocks of 512, they need 3 and
  // the word blocks start at 43.
  uint32_t tableBlocks = static_cast<uint32_t>((probe.tables.size() + o.blockSize - 1) / o.blockSize);
  if (!buildWordSection(entries, o, img.blocks() + tableBlocks, section, img.error)) return false;
  const SectionField& f = kSections[lex::wordfmt::kTablesSection];
  uint16_t start, count;
  // The word blocks must directly follow the tables, since the second build counted on that place.
  return appendField(img, section.tables, f.start, f.blocks) && img.append(section.blocks, start, count);
}

// Further section 4: the synonym section when a thesaurus is given (content
// flag 4 and its block fields in the header), else the one empty ending.
bool appendSection4(Image& img, const std::vector<std::vector<uint8_t>>& lemmaCodes, const CompileOptions& o) {
  if (!o.thesaurus) return appendField(img, textTable({""}), kSect4Start, kSect4Blocks);
  ThesaurusCounts local;
  // Counts go to the caller's structure when there is one, else to a local one that is dropped.
  ThesaurusCounts& counts = o.thesaurusCounts ? *o.thesaurusCounts : local;
  std::vector<uint8_t> section;
  uint16_t headBlocks = 0, start = 0, count = 0;
  if (!buildSynonymSection(lemmaCodes, *o.thesaurus, o.blockSize, counts, section, headBlocks, img.error) ||
      !img.append(section, start, count))
    return false;
  put16At(img.bytes, kSect4Start, start);
  put16At(img.bytes, kSect4Blocks, count);
  // The section's start goes into the synonym fields as well as the section 4 fields; both must
  // name the same block.
  put16At(img.bytes, lex::synfmt::kFirstBlockField, start);
  put16At(img.bytes, lex::synfmt::kHeadBlocksField, headBlocks);
  img.bytes[kContentByte] |= lex::synfmt::kContentSynonyms;
  return true;
}

// The direct index's words in letter codes, in the order the loader's index
// table needs: by leading code (bit 7 masked, at most 31), then by codes.
bool directIndexWords(const std::vector<std::string>& words, std::vector<std::vector<uint8_t>>& out,
                      std::string& error) {
  for (const std::string& w : words) {
    std::vector<uint8_t> codes;
    // An empty code list is refused here because the ordering below reads the first code.
    if (!toLetterCodes(w, codes) || codes.empty())
      return error = "no letter codes for the direct index word \"" + w + "\"", false;
    if (codes.size() > lex::morphfmt::kMaxWord) return error = "\"" + w + "\" is longer than 64 letters", false;
    out.push_back(codes);
  }
  // Leading code 0x85 counts as 5, while 0x45 is 69 and falls into the last group, 31. Sorting by
  // plain codes alone would put 0x85 after 0x45.
  auto lead = [](const std::vector<uint8_t>& c) { return std::min<uint8_t>(c[0] & 0x7F, 31); };
  std::sort(out.begin(), out.end(), [&](const auto& a, const auto& b) {
    return lead(a) != lead(b) ? lead(a) < lead(b) : a < b;
  });
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return true;
}

// The multi-word section after everything else, so the sections before it
// keep their blocks; the content code says the dictionary has one.
bool appendMultiWords(Image& img, const CompileOptions& o) {
  if (o.multiWords.empty()) return true;
  std::vector<uint8_t> section;
  if (!buildMultiWordSection(o.multiWords, o.blockSize, section, img.error)) return false;
  if (!appendField(img, section, lex::multiword::kSectionStart, lex::multiword::kSectionBlocks)) return false;
  // Set only once the section is in the image, and added to the flags already in the byte.
  img.bytes[kContentByte] |= lex::multiword::kContentMultiWord;
  return true;
}

// The hyphenation sections after everything else, for the word section's
// entries in its order (the numbers the matcher answers).
bool appendHyphenation(Image& img, const std::vector<WordEntry>& words, const CompileOptions& o) {
  // With no hyphenation data of any sort, no section is made and the header fields stay as they
  // are.
  if (!o.hyphenPatterns && o.hyphenExceptions.empty() && o.hyphenEndings.empty() && o.hyphenKinds.empty())
    return true;
  // Both would claim the same header fields, and the later section would replace the place of the
  // earlier one.
  if (o.rawSections.count(lex::hyphfmt::kGapSection) || o.rawSections.count(lex::hyphfmt::kKindSection))
    return img.error = "hyphenation data and raw sections 7 or 9 exclude each other", false;
  std::vector<SectionWord> entries;
  // Built anew from the same words and options as for the word section, so an entry's position is
  // the same in both.
  if (!sectionWords(words, o, entries, img.error)) return false;
  std::vector<const std::vector<uint8_t>*> codes;
  // Pointers into entries, which must stay unchanged until both sections are built.
  for (const SectionWord& e : entries) codes.push_back(&e.codes);
  HyphenCounts local;
  std::vector<uint8_t> gaps, kinds;
  HyphenInput in{o.hyphenPatterns, o.hyphenEndings, o.hyphenExceptions, lex::NlpLangIndex(o.language)};
  if (!buildHyphenSection(codes, in, o.blockSize,
                          o.hyphenCounts ? *o.hyphenCounts : local, gaps, img.error) ||
      !appendField(img, gaps, kSect7Start, kSect7Blocks))
    return false;
  // Section 9 is written only when kinds are given; without them section 7 stands alone.
  return o.hyphenKinds.empty() ||
         (buildKindSection(codes, o.hyphenKinds, kinds, img.error) && appendField(img, kinds, kSect9Start, kSect9Blocks));
}

// The algorithmic hyphenation part, last: a sub-file named by field 86.
bool appendHyphenRules(Image& img, const CompileOptions& o) {
  return appendField(img, o.hyphenRulePart, kHyphenBlock, 0);
}

}  // namespace

bool compileDictionary(const std::vector<LemmaEntry>& lemmas, const CompileOptions& o,
                       std::vector<uint8_t>& out, std::string& error) {
  if (!checkOptions(o, error)) return false;
  std::vector<WordEntry> words;
  std::vector<std::vector<uint8_t>> lemmaCodes;
  // The wide profile stores lemma numbers in 3 bytes and so takes up to 0xFFFFFF lemmas, the other
  // up to 0xFFFF.
  if (!collectWords(lemmas, o.profile >= lex::morphfmt::kWideProfile ? 0xFFFFFF : 0xFFFF, words, lemmaCodes, error)) return false;
  std::vector<uint8_t> blocks;
  // From here on words must keep its entries in place: firsts, points and forms all hold pointers
  // to their codes.
  std::vector<const std::vector<uint8_t>*> firsts;
  if (!writeWordBlocks(words, o.blockSize, o.profile >= lex::morphfmt::kWideProfile, blocks, firsts, error)) return false;
  std::vector<const std::vector<uint8_t>*> points;
  std::vector<std::vector<uint8_t>> direct;
  if (!directIndexWords(o.directIndex, direct, error)) return false;
  for (const auto& d : direct) points.push_back(&d);
  // Without a direct index, each indexSpacing-th block gives a point: 10 blocks at a spacing of 4
  // give blocks 0, 4 and 8.
  if (direct.empty())
    for (size_t i = 0; i < firsts.size(); i += o.indexSpacing) points.push_back(firsts[i]);
  // Every word entry's lemmas: equal forms stand side by side.
  std::vector<std::vector<uint32_t>> refs(words.size());
  // Each group of equal spellings shares one lemma list. Entries A, A, B with lemmas 2, 5, 7 get
  // {2, 5}, {2, 5} and {7}.
  for (size_t p = 0, q; p < words.size(); p = q) {
    std::vector<uint32_t> same;
    for (q = p; q < words.size() && words[q].codes == words[p].codes; ++q) same.push_back(words[q].lemma);
    for (size_t k = p; k < q; ++k) refs[k] = same;
  }
  std::vector<const std::vector<uint8_t>*> forms;
  for (const WordEntry& w : words) forms.push_back(&w.codes);
  MorphSections morph;
  if (!buildMorphSections(lemmas, lemmaCodes, refs, forms, o, morph, error)) return false;

  Image img{{}, o.blockSize, {}};
  // The index area comes first because it makes the header that every later step writes its fields
  // into.
  bool ok = writeIndexArea(img, points, o);
  if (ok) writeHeaderBytes(img.bytes, o);
  // The order of the calls is the order of the sections in the file, and the first failure stops
  // the rest.
  ok = ok && appendField(img, blocks, kSect1Start, kSect1Blocks) &&
       appendField(img, morph.lemmas, kSect2Start, kSect2Blocks) &&
       appendField(img, morph.categories, kSect3Start, kSect3Blocks) &&
       appendSection4(img, lemmaCodes, o) &&
       appendField(img, morph.paradigms, kSect5Start, kSect5Blocks) && appendRawSections(img, o) &&
       appendWordSection(img, words, o) && appendMultiWords(img, o) && appendHyphenation(img, words, o) &&
       appendHyphenRules(img, o);
  if (!ok) {
    error = img.error;
    return false;
  }
  // The caller's output is replaced only after everything has succeeded.
  out = std::move(img.bytes);
  return true;
}

}  // namespace qvx::dictc
