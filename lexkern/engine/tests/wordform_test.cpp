// Word-form rules: rule programs compiled by the dictionary compiler, run
// on words, with damaged records made by hand from compiled ones.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/wordform/wordform.h"
#include "qvx/dictc/dictc.h"

namespace qvx::lex::engine {
namespace {

// Compiles short rule programs into byte records, runs the records on words and compares the
// rewritten spelling. A word goes from text to letter codes, through NlpBuildWordForm into a
// guarded buffer, and back to text. Damage is done after compiling, so the compiler has accepted
// the program and only the run meets the bad bytes. Later tests place a record inside a dictionary
// image, run it from there, and check that wrong programs and records are refused.
std::vector<uint8_t> compiled(const std::string& program) {
  std::istringstream in(program);
  std::vector<uint8_t> record;
  std::string error;
  EXPECT_TRUE(dictc::compileFormRules(in, record, error)) << error;
  return record;
}

// Small letters a-z are letter codes 1-26, the apostrophe 27.
std::vector<uint8_t> codes(const std::string& word) {
  std::vector<uint8_t> c;
  for (char ch : word) c.push_back(ch == '\'' ? 27 : static_cast<uint8_t>(ch - 'a' + 1));
  // The rewrite call passes no word length, so this 0 marks the end.
  c.push_back(0);
  return c;
}

// Reads up to the first 0, so the buffer must hold one; a 0 at the start gives the empty string
// that the refused cases expect.
std::string text(const uint8_t* c) {
  std::string s;
  // Code 27 is tested first because the letter sum would turn it into '{', the character after
  // 'z'.
  for (; *c; ++c) s += *c == 27 ? '\'' : static_cast<char>('a' + *c - 1);
  return s;
}

std::string rewrite(const std::vector<uint8_t>& record, const std::string& word, size_t capacity = 70) {
  // Eight guard bytes lie behind the capacity passed on. The filler is not 0, so a buffer left
  // untouched cannot pass for an empty result.
  std::vector<uint8_t> out(capacity + 8, 0xEE);
  NlpBuildWordForm(record.data(), record.size(), codes(word).data(), out.data(), capacity);
  for (size_t i = capacity; i < out.size(); ++i) EXPECT_EQ(out[i], 0xEE) << "written past the buffer";
  return text(out.data());
}

using Patch = std::function<void(std::vector<uint8_t>&)>;

struct Case {
  const char* what;
  const char* program;
  const char* word;
  const char* expected;
  // Changes the compiled record in place; null leaves it as compiled.
  Patch patch = nullptr;
};

// The first rule's bytes: the index's first entry names it.
size_t firstRule(const std::vector<uint8_t>& r) {
  // The offset is high byte first: bytes 1 and 2 give 258. Nothing is checked against the size, so
  // call this only on a record whose header and index are still intact.
  size_t index = size_t{r[16]} << 8 | r[17];
  // The entry's own first byte is stepped over; the next three form the rule's offset, so 0, 1, 4
  // give 260.
  return size_t{r[index + 1]} << 16 | size_t{r[index + 2]} << 8 | r[index + 3];
}

TEST(WordForm, RulesAndTheirBounds) {
  // With room=2,1 a rule needs two letters before the position and one from it on: the b of "abc"
  // has one before it and stays, that of "aabc" has two and becomes x. For states, "bab" starts
  // outside state 60, so its first b gives y; the a then sets 60 and the last b gives x.
  const Case cases[] = {
      {"plain rewrite", "ph -> f\nck -> k", "phonick", "fonik"},
      {"record tagged otherwise: empty", "ph -> f", "phone", "", [](auto& r) { r[0] = 0xE6; }},
      {"no NUL after the tag: empty", "ph -> f", "phone", "", [](auto& r) { r[4] = 1; }},
      {"-1 at offset 7: one pass", "passes 0 -1 0\na -> b\nb -> c", "ab", "bc"},
      {"second pass runs on the first's output", "passes 0 0\na -> b\nb -> c", "ab", "cc"},
      {"room 33 does not apply at position 1", "b -> x room=2,1", "abc", "abc"},
      {"room 33 applies at position 2", "b -> x room=2,1", "aabc", "aaxc"},
      {"room after: letters from the position", "b -> x room=0,2", "ab", "ab"},
      {"edge on the right only at the end", "s -> z / _ #", "sass", "sasz"},
      {"edge on the left only at the start", "w -> ~ / # _ r", "wrawr", "rawr"},
      {"separator: apostrophe or the edge", "s -> z / _ %", "s'as", "z'az"},
      {"any letter needs one", "a -> o / _ ?", "aa", "oa"},
      {"state above 49 needs equality", "passes 50\na -> b", "a", "a"},
      {"state above 49 equal applies", "passes 50\na -> b state=50", "a", "b"},
      {"state 49 or less accepts 0", "passes 49\na -> b", "a", "b"},
      {"state 49 or less wants its own", "passes 49\na -> b state=48", "a", "a"},
      {"new state switches rules", "a -> a new=60\nb -> x state=60\nb -> y", "bab", "yax"},
      {"class strings before letters", "class K c ck\na -> o / _ <K>e", "acke", "ocke"},
      {"class letters after strings", "class K c ck\na -> o / _ <K>e", "ace", "oce"},
      {"optional class may match nothing", "class H optional h\nt -> d / _ <H>a", "tata", "dada"},
      {"optional class takes its letter", "class H optional h\nt -> d / _ <H>a", "tha", "dha"},
      {"class in a left context", "class V a e\nc -> s / <V> _", "acbc", "asbc"},
      {"rules tried in stored order", "c -> s / _ e\nc -> k", "cec", "sek"},
      {"doubling every letter passes the capacity: empty",
       "a -> aa\nb -> bb", "abababababababababababababababababababab", ""},
      {"index offset outside the record: empty", "ph -> f", "phone", "",
       [](auto& r) { r[16] = 0xFF, r[17] = 0xF0; }},
      {"index count past the record: empty", "ph -> f", "phone", "", [](auto& r) { r[11] = 200; }},
      {"rule length past its letter's rules: not applied", "ph -> f", "phone", "phone",
       [](auto& r) { r[firstRule(r)] = 200; }},
      {"match count past the rule: not applied", "ph -> f", "phone", "phone",
       [](auto& r) { r[firstRule(r) + 4] = 40; }},
      {"context count past the rule: not applied, the next rule is", "c -> s / _ e\nc -> k", "ce", "ke",
       [](auto& r) { r[firstRule(r) + 5] = 9; }},
      {"class offset outside the record: not applied", "class V a\nc -> s / _ <V>", "ca", "ca",
       [](auto& r) { r[18] = 0xFF; }},
      {"class number past the table: not applied", "class V a\nc -> s / _ <V>", "ca", "ca",
       [](auto& r) { r[firstRule(r) + 7] = 200; }},
      {"class table offset past the record: not applied", "class V a\nc -> s / _ <V>", "ca", "ca",
       [](auto& r) { r[12] = 0xFF; }},
  };
  for (const Case& c : cases) {
    // Compiled afresh for each case, so one case's damage cannot reach the next.
    std::vector<uint8_t> record = compiled(c.program);
    if (c.patch) c.patch(record);
    EXPECT_EQ(rewrite(record, c.word), c.expected) << c.what;
  }
}

TEST(WordForm, CapacityBoundsEveryPass) {
  std::vector<uint8_t> doubling = compiled("passes 0 0\na -> aa");
  // Three letters become 6, then 12; with the ending 0 that is 13 bytes.
  EXPECT_EQ(rewrite(doubling, "aaa", 13), std::string(12, 'a')) << "twelve letters and the 0 fit";
  // The first pass needs just 7 bytes and fits, yet its result is not kept when the second fails.
  EXPECT_EQ(rewrite(doubling, "aaa", 12), "") << "the second pass would pass it";
  EXPECT_EQ(rewrite(doubling, "aaa", 1), "");
  EXPECT_EQ(rewrite({}, "abc"), "") << "no record";
}

TEST(WordForm, EnglishProgramOfTheDictionaries) {
  // Each expected form below differs from its word, so a file that yields no rules cannot pass
  // unnoticed.
  std::ifstream in(QVX_SOURCE_DIR "/dicts/en.formrules");
  std::stringstream program;
  program << in.rdbuf();
  std::vector<uint8_t> record = compiled(program.str());
  const std::pair<const char*, const char*> cases[] = {
      {"phonetic", "fonetik"}, {"back", "bak"}, {"city", "sity"}, {"written", "riten"},
      {"knock", "nok"}, {"queue", "kueue"}, {"accept", "aksept"}, {"carrot", "karot"},
  };
  for (const auto& [word, form] : cases) EXPECT_EQ(rewrite(record, word), form) << word;
}

TEST(FormRules, RecordIsTheVersionSectionWithContentFlag128) {
  dictc::CompileOptions o;
  o.formRecord = compiled("ph -> f");
  std::vector<dictc::LemmaEntry> lemmas = {{"phone", "n", {}}};
  std::vector<uint8_t> image;
  std::string error;
  ASSERT_TRUE(dictc::compileDictionary(lemmas, o, image, error)) << error;
  EXPECT_EQ(image[1], 0x20 | 128) << "content byte: the default and the form flag";
  // Bytes 92 and 93 hold a block number, high byte first; times the block size it is the section's
  // byte offset.
  size_t at = (size_t{image[92]} << 8 | image[93]) * o.blockSize;
  // These two checks stop the test at once, because the lines below index the image from this
  // offset.
  ASSERT_GT(at, 0u);
  ASSERT_LE(at + o.formRecord.size(), image.size());
  EXPECT_EQ(image[at + 4], 0) << "a block count below 256: its high byte is the tag's NUL";
  // One block holds the whole record, so the copy below takes just one.
  EXPECT_EQ(image[at + 5], 1);
  std::vector<uint8_t> section(image.begin() + static_cast<long>(at),
                               image.begin() + static_cast<long>(at + o.blockSize));
  EXPECT_EQ(rewrite(section, "phone"), "fone") << "the section reads as the record";

  o.versionSection = {1, 2, 3};
  EXPECT_FALSE(dictc::compileDictionary(lemmas, o, image, error)) << "both fill the version section";
  // Emptied first, so that the refusal below comes from the damaged tag and not from two contents
  // for one section.
  o.versionSection.clear();
  o.formRecord[0] = 0;
  EXPECT_FALSE(dictc::compileDictionary(lemmas, o, image, error)) << "a record without its tag";
}

TEST(FormRules, BadProgramsNameTheirLine) {
  // Among these are a state too large for a byte, a room count of 16, a class never declared, five
  // passes and a class declared twice.
  const char* bad[] = {"ph f", "ph -> f / a", "x -> y state=300", "x -> y room=16,0", "c -> k / _ <NONE>",
                       "passes", "passes 0 0 0 0 0", "class", "class V a\nclass V e", "x -> y bogus"};
  for (const char* program : bad) {
    std::istringstream in(program);
    std::vector<uint8_t> record;
    // Fresh for each program, so an earlier message cannot satisfy the search for "line".
    std::string error;
    EXPECT_FALSE(dictc::compileFormRules(in, record, error)) << program;
    EXPECT_NE(error.find("line"), std::string::npos) << program;
  }
}

}  // namespace
}  // namespace qvx::lex::engine
