// The dictionary compiler's library: the lemma entries any front end yields
// (the readable lemma list, or other sources) and the writer of the binary
// dictionary format (docs/dictionary-format.md, profile 1).
#pragma once
#include <cstddef>
#include <cstdint>
#include <istream>
#include <map>
#include <string>
#include <vector>

namespace qvx::dictc {

// One lemma with its category and its surface forms (UTF-8). forms[k] is
// form slot k + 2 (slot 1 is the lemma itself): one form, alternatives
// written "a|b", or empty for a slot without a form.
struct LemmaEntry {
  std::string lemma;
  std::string category;  // "name" or "name:type" (nouns type 2, verbs 1, others 0)
  std::vector<std::string> forms;
  // The lemma is a word of its own; false for one that is only the base
  // form of its forms (fitting, which stands for fit, of fittings).
  bool word = true;
};

// An ending record of the word section: the change made to the stem (16
// doubles its last letter, 32 removes the letter before its last, any other
// value removes that many letters at its end), then the letters appended.
struct EndingRecord {
  uint8_t change = 0;
  std::string letters;  // UTF-8
};

// A stem of the word section and its stem class (0-based into stemClasses,
// whose entries are numbers of endings).
struct StemEntry {
  std::string stem;  // UTF-8
  uint16_t stemClass = 0;
};

// A thesaurus (the format of Debian's mythes data): head words, each with
// its senses as groups of synonyms (UTF-8, words separated by blanks).
struct SynonymGroup {
  uint8_t pos = 5;  // noun 1, verb 2, adjective 3, adverb 4, other 5
  std::vector<std::string> synonyms;
};
struct ThesaurusEntry {
  std::string head;
  std::vector<SynonymGroup> groups;
};
// What reading and compiling a thesaurus kept and left out.
struct ThesaurusCounts {
  size_t heads = 0;
  size_t headsSkipped = 0;     // not a lemma of the dictionary (or no letter codes)
  size_t synonyms = 0;         // written
  size_t synonymsLeftOut = 0;  // related terms, no letter codes, over 64 letters
};

// Reads a thesaurus whose first line names its encoding: false with a
// message naming the line when it is not one.
bool readThesaurus(std::istream& in, std::vector<ThesaurusEntry>& out, ThesaurusCounts& counts,
                   std::string& error);

// An entry of the multi-word section: words (UTF-8) separated by single
// blanks, and its attribute bit (1: a common term, 0: a name).
struct MultiWordEntry {
  std::string text;
  uint8_t attribute = 1;
};

// Hyphenation patterns (the format of Debian's hyphen data: a first line
// naming the encoding, then letters with digits between them, "." for the
// word's edge). A file with NEXTLEVEL has two levels: the first finds the
// boundaries of a compound's parts in the whole word, the last hyphenates
// each part as a word of its own (COMPOUNDLEFTHYPHENMIN and
// COMPOUNDRIGHTHYPHENMIN letters from a boundary); a file without it has
// the last level only.
struct PatternLevel {
  std::map<std::string, std::vector<uint8_t>> table;  // small letter codes (0: edge) -> values
  size_t longest = 0;
};
struct HyphenPatterns {
  std::map<std::string, std::vector<uint8_t>> table;  // the last level
  size_t longest = 0;
  PatternLevel boundaries;  // the first level of a file with two
  uint8_t leftMin = 2;
  uint8_t rightMin = 2;
  uint8_t compoundLeftMin = 2;
  uint8_t compoundRightMin = 2;
  size_t skipped = 0;  // patterns with characters that have no letter code
};
bool readHyphenPatterns(std::istream& in, HyphenPatterns& out, std::string& error);
// The points (letters before each) the patterns give a word of letter codes.
std::vector<uint8_t> hyphenPoints(const HyphenPatterns& patterns, const std::vector<uint8_t>& codes);

// What writing the hyphenation sections kept and left out.
struct HyphenCounts {
  size_t words = 0;     // word entries
  size_t points = 0;    // points stored (read back by the engine's reader)
  size_t dropped = 0;   // points the vowel-relative gap coding cannot hold
};

struct CompileOptions {
  uint32_t blockSize = 512;    // 16-2048
  uint32_t indexSpacing = 1;   // word blocks per index point
  uint8_t kind = 0;            // 0, 1 or 2
  uint8_t level = 23;          // 21-23
  uint8_t content = 0x20;
  uint16_t language = 6011;
  // 1, or 2 for wide numbers: more than 65535 lemmas, 24-bit references
  // to lemmas and endings (docs/dictionary-format.md, "Profile 2").
  uint8_t profile = 1;
  std::string date = "01/01/26";  // MM/DD/YY
  // Raw contents of sections the profile does not fill from lemmas (further
  // sections 6-9, the data area, the version section): for tools and tests.
  std::map<int, std::vector<uint8_t>> rawSections;
  std::vector<uint8_t> dataArea;
  std::vector<uint8_t> versionSection;  // after its mark and block count
  // Grammatical descriptors by category name: per form slot (from 1) one
  // descriptor of 1-4 characters, alternatives "a|b", empty for none.
  std::map<std::string, std::vector<std::string>> descriptors;
  // The word section (written unless section 6 is given raw): the letters of
  // its block keys, its stems with their classes and endings, its stop list.
  uint16_t keySize = 3;
  std::vector<EndingRecord> endings;
  std::vector<std::vector<uint16_t>> stemClasses;
  std::vector<StemEntry> stems;
  std::vector<std::string> stopWords;
  // The synonym section (further section 4, content flag 4) from a
  // thesaurus; what it kept is counted into thesaurusCounts when given.
  const std::vector<ThesaurusEntry>* thesaurus = nullptr;
  ThesaurusCounts* thesaurusCounts = nullptr;
  // A form record (compileFormRules), written as the version section; it
  // sets content flag 128.
  std::vector<uint8_t> formRecord;
  // The direct index: words (UTF-8) that the index area holds in place of
  // the word blocks' first forms, for verification's first look-up.
  std::vector<std::string> directIndex;
  // The multi-word section (written when not empty; the content code gains
  // the multi-word flag).
  std::vector<MultiWordEntry> multiWords;
  // The hyphenation sections (docs/dictionary-format.md, "Hyphenation
  // sections"): the patterns' points of every word entry as section 7's
  // gaps; counted into hyphenCounts when given.
  const HyphenPatterns* hyphenPatterns = nullptr;
  HyphenCounts* hyphenCounts = nullptr;
  // Exception entries: marked forms (UTF-8, "=" at each point).
  std::vector<std::string> hyphenExceptions;
  // The per-letter ending table: per first letter (a letter code), its
  // entries as stored (head byte, pattern, replacement).
  std::map<uint8_t, std::vector<uint8_t>> hyphenEndings;
  // Kinds of the points of words (UTF-8): 206, 77, 155, or 28 for none.
  std::vector<std::pair<std::string, std::vector<uint8_t>>> hyphenKinds;
  // The algorithmic hyphenation part (compileHyphenRules), named by header
  // field 86.
  std::vector<uint8_t> hyphenRulePart;
  // Compound flags of words (UTF-8; kCompound* bits), stored as the value
  // field of the entries of every form with the same small letters. Only a
  // dictionary without stems holds them (its value fields are otherwise
  // stem classes).
  std::map<std::string, uint16_t> compoundFlags;
};

// Compound flags of a word: where it may stand in a compound.
enum CompoundFlag : uint16_t {
  kCompoundBegin = 1,   // as a compound's first part
  kCompoundMiddle = 2,  // inside a compound
  kCompoundEnd = 4,     // as a compound's last part
  kCompoundOnly = 8,    // only inside compounds
};

// Reads "lemma<TAB>category<TAB>form..." lines; empty lines and lines
// starting with '#' are skipped. "@descriptors<TAB>category<TAB>d1..." lines
// fill `descriptors` (refused when it is null). False with a message naming
// the line.
bool readLemmaList(std::istream& in, std::vector<LemmaEntry>& out, std::string& error,
                   std::map<std::string, std::vector<std::string>>* descriptors = nullptr);

// What merging a full-form lexicon changed.
struct MergeCounts {
  size_t lexiconLemmas = 0;
  size_t formsDropped = 0;   // expanded forms the lexicon knows (it gives their lemmas)
  size_t lemmasJoined = 0;   // expanded lemmas that are the lexicon's too (their other forms join it)
  size_t lemmasDropped = 0;  // expanded lemmas that are inflected forms in the lexicon
};
// Merges a full-form lexicon into lemmas expanded from affix data: every
// form the lexicon knows keeps only the lexicon's lemmas; an expanded lemma
// that is also the lexicon's gives its remaining forms to it; one that is
// only a form there is dropped; the rest stay for what the lexicon lacks.
// Forms are the ones the lemma list gives (alternatives "a|b" are not split).
MergeCounts mergeLexicon(std::vector<LemmaEntry>& expanded, std::vector<LemmaEntry> lexicon);

// UTF-8 text to letter codes (through code page 500); false when a
// character has no letter code.
bool toLetterCodes(const std::string& text, std::vector<uint8_t>& codes);
// UTF-8 text in code page 500 (the dictionaries' and the requests' page) and
// back; empty when a character has no form in the other.
std::string toPage500(const std::string& utf8);
std::string fromPage500(const std::string& page500);
// ISO 8859-1 text in UTF-8.
std::string latin1ToUtf8(const std::string& s);

// The head words of several words of a thesaurus data file (first line its
// encoding, UTF-8 or ISO8859-1; then "word|count" lines, each followed by
// its sense lines starting with "("). A head word with a capital gets
// attribute 0. Words without letter codes are left out and counted in
// `skipped`; false with a message when the file is no thesaurus.
bool readThesaurusMultiWords(std::istream& in, std::vector<MultiWordEntry>& out, size_t& skipped,
                             std::string& error);

// Writes the dictionary image; false with a message when the input cannot
// be represented (too many lemmas, a form longer than a block, bad options).
bool compileDictionary(const std::vector<LemmaEntry>& lemmas, const CompileOptions& options,
                       std::vector<uint8_t>& out, std::string& error);

// Kinds 8, 9 and 11 are user dictionaries of the access module, written in
// its own format (docs/dictionary-format.md, "Access-module dictionaries"):
// every lemma and form a term; kind, level and language from the options.
bool isUserDictKind(uint8_t kind);

// Reads a word-form rule program (docs/dictionary-format.md, "Form record")
// into a form record, its tag included; false with a message naming the line.
bool compileFormRules(std::istream& in, std::vector<uint8_t>& record, std::string& error);
// Reads a hyphenation rule program (the word-form rules' language; hyphens
// the rules insert are points) into the algorithmic hyphenation part.
bool compileHyphenRules(std::istream& in, std::vector<uint8_t>& part, std::string& error);
bool compileUserDictionary(const std::vector<LemmaEntry>& lemmas, const CompileOptions& options,
                           std::vector<uint8_t>& out, std::string& error);

// The double-byte word form: a word of a double-byte PC page (932, 942,
// 944, 948, 1381) is stored as its bytes unpacked into 4-bit codes 1-16 (the
// letters a-p), which is how the segmenters' look-ups hand words over.
// Bytes of the page to that form's letters; empty when there are none or
// more than 36 codes would result.
std::string wideWordForm(const std::string& pageBytes);
// Rewrites every lemma and form (UTF-8) of a list into that form; false
// with a message naming the word the page cannot write or that is too long.
bool toWideWordForms(std::vector<LemmaEntry>& lemmas, uint16_t codePage, std::string& error);
// Rewrites a thesaurus's head words and the words of its synonyms (UTF-8)
// into that form; a word the page cannot write, or one too long, is left
// empty, so the synonym writer counts its head as skipped or its synonym as
// left out. False with a message when the page is no double-byte PC page.
bool toWideThesaurus(std::vector<ThesaurusEntry>& entries, uint16_t codePage, std::string& error);

}  // namespace qvx::dictc
