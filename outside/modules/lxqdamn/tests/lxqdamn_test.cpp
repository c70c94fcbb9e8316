// The access module stand-in as the linguistic library loads it
// (bin/lxqdamn.so by name): dictionaries built, opened, walked and closed.
#include "qvx/lxqdamn.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "qvx/module.h"
#include "qvx/userdict/userdict.h"
#include "tempdir.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Binary mode keeps the bytes as stored, for comparison with an exact layout. A file that cannot
// be opened gives an empty result, not an error.
Bytes readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Gives each test a loaded module, a module value of its own and a temporary folder. The helpers
// reach the module through its entry names, as a program that loads it would, and so check the
// looked-up functions rather than linked ones.
class AccessModule : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    module_ = qvx::plat::loadModule(qvx::plat::modulePath(QVX_BIN_DIR, "LXQDAMN.DLL"), &error);
    // A failed assertion here skips the test body but not TearDown, which is why that checks
    // module_ for null.
    ASSERT_NE(module_, nullptr) << error;
    ASSERT_EQ(entry<NlpInitDamFn>("NlpInitDam")(&value_), kQvxDamOk);
  }
  void TearDown() override {
    if (!module_) return;
    // The value must be ended while the module is still loaded, since the entry called is code
    // inside it.
    entry<NlpTermDamFn>("NlpTermDam")(value_);
    qvx::plat::freeModule(module_);
  }
  // The cast is unchecked: Fn has to be the function type that belongs to the name.
  template <typename Fn>
  Fn entry(const char* name) {
    return reinterpret_cast<Fn>(qvx::plat::moduleEntry(module_, name));
  }
  uint32_t build(const std::string& path) {
    // Starts at 9 so that the 0 expected below shows the module wrote it.
    uint16_t further = 9;
    uint32_t d = 0;
    EXPECT_EQ(entry<NlpBuildDamFn>("NlpBuildDam")(value_, path.c_str(), 0, 0, &further, &d), kQvxDamOk);
    EXPECT_EQ(further, 0);
    return d;
  }
  // flags is a copy whose address goes to the module. With the default info the data pointer may
  // be null, which is accepted because the length is 0.
  uint16_t insert(uint32_t d, const std::string& term, uint16_t flags = 0, const Bytes& info = {}) {
    return entry<NlpInsEntryDamFn>("NlpInsEntryDam")(value_, d, reinterpret_cast<const uint8_t*>(term.data()),
                                                     static_cast<uint16_t>(term.size()), info.data(),
                                                     static_cast<uint16_t>(info.size()), &flags);
  }
  // Reads the term back through current() instead of trusting the code alone. After any other
  // answer than kQvxDamOk the term is emptied, so a value from an earlier call cannot pass for a
  // result.
  uint16_t find(uint32_t d, uint16_t mode, const std::string& key, std::string* term = nullptr) {
    uint16_t length = static_cast<uint16_t>(key.size()), flags = 0, entryLength = 0;
    uint16_t rc = entry<NlpFndTermDamFn>("NlpFndTermDam")(
        value_, d, mode, reinterpret_cast<const uint8_t*>(key.data()), &length, &flags, &entryLength);
    if (term) *term = rc == kQvxDamOk ? current(d) : "";
    return rc;
  }
  // Direction 1 goes forward and 0 back, as the tests use it. The key pointer is null because the
  // module ignores that parameter.
  uint16_t step(uint32_t d, uint16_t direction, std::string* term) {
    uint16_t length = 0, flags = 0, entryLength = 0;
    uint16_t rc = entry<NlpNxtPrvDamFn>("NlpNxtPrvDam")(value_, d, direction, nullptr, &length, &flags,
                                                         &entryLength);
    *term = rc == kQvxDamOk ? current(d) : "";
    return rc;
  }
  // The term the walk stands on, read out through NlpRetEntryDam.
  std::string current(uint32_t d) {
    // Room for the length byte, the longest term such a byte can describe (255) and 44 bytes of
    // information. An entry that cannot be read gives "?", distinct from the empty text of a
    // failed find or step.
    uint8_t buffer[300];
    uint16_t length = sizeof buffer, flags = 0;
    if (entry<NlpRetEntryDamFn>("NlpRetEntryDam")(value_, d, 0, 0, &length, buffer, &flags) != kQvxDamOk)
      return "?";
    return std::string(reinterpret_cast<char*>(buffer) + 1, buffer[0]);
  }
  uint16_t close(uint32_t d) { return entry<NlpCloseDamFn>("NlpCloseDam")(value_, d); }

  void* module_ = nullptr;
  uint16_t value_ = 0;
  qvx::test::TempDir dir_;
};

TEST_F(AccessModule, BuiltDictionaryIsWrittenInTermOrderWhenClosed) {
  std::string path = (dir_.path() / "work").string();
  uint32_t d = build(path);
  // "pear" goes in before "apple", yet the expected file has "apple" first: order comes from the
  // terms, not from the calls.
  EXPECT_EQ(insert(d, "pear", 4, {1, 2}), kQvxDamOk);
  EXPECT_EQ(insert(d, "apple"), kQvxDamOk);
  EXPECT_EQ(insert(d, "apple"), kQvxDamTermThere);
  EXPECT_EQ(insert(d, ""), kQvxDamNotSaved);
  // 256 is one more than the single length byte at the head of an entry can express.
  EXPECT_EQ(insert(d, std::string(256, 'x')), kQvxDamNotSaved);
  ASSERT_EQ(close(d), kQvxDamOk);
  // The first close removed the number from the module value, so the second finds no dictionary.
  EXPECT_EQ(close(d), kQvxDamFailed);  // closed once only
  Bytes expected = {'Q', 'V', 'X', 'U', 'D', 'I', 'C', '1', 8, 16, 0, 0, 0, 0, 0, 2,
                    5, 'a', 'p', 'p', 'l', 'e', 0, 0, 0, 0,
                    4, 'p', 'e', 'a', 'r', 0, 4, 0, 2, 1, 2};
  EXPECT_EQ(readFile(path), expected);
  uint16_t further = 0;
  // The file left by the close is enough to make a second build fail; the dictionary need not be
  // open.
  EXPECT_EQ(entry<NlpBuildDamFn>("NlpBuildDam")(value_, path.c_str(), 0, 0, &further, &d), kQvxDamExists);
}

TEST_F(AccessModule, OpenAndValidateTellTheModulesFilesFromOthers) {
  qvx::userdict::Entries e{{{'a'}, {}}};
  Bytes file;
  ASSERT_TRUE(qvx::userdict::write({11, 16, 4841}, e, file));
  std::string ours = dir_.write("mine.abb", std::string(file.begin(), file.end()));
  // Dropping the last byte leaves the header whole, which separates the two checks: validation
  // reads the header and accepts, opening reads everything and refuses.
  std::string damaged = dir_.write("bad.abb", std::string(file.begin(), file.end() - 1));
  std::string text = dir_.write("list.add", "QVXWL1.7 K4\x1cUS\nword\n");
  auto validate = entry<NlpValidateDamFn>("NlpValidateDam");
  auto open = entry<NlpOpenDamFn>("NlpOpenDam");
  const struct {
    std::string path;
    uint16_t validateRc, result, openRc;
  } cases[] = {
      {ours, kQvxDamOk, 1, kQvxDamOk},
      {damaged, kQvxDamOk, 1, kQvxDamBadFile},  // the header alone looks right
      {text, kQvxDamOk, 0, kQvxDamBadFile},
      {(dir_.path() / "missing").string(), kQvxDamFailed, 0, kQvxDamFailed},
  };
  for (const auto& c : cases) {
    // The 9 shows that result is written in every case, also for the missing file, where the call
    // itself fails.
    uint16_t result = 9, language = 0;
    uint8_t kind = 0, level = 0;
    EXPECT_EQ(validate(c.path.c_str(), &result, &kind, &level, &language), c.validateRc) << c.path;
    EXPECT_EQ(result, c.result) << c.path;
    // The other outputs are filled just for a recognised header, so they are compared only then.
    if (result == 1) {
      EXPECT_EQ(kind, 11);
      EXPECT_EQ(level, 16);
      EXPECT_EQ(language, 4841);
    }
    uint32_t d = 0;
    uint16_t k = 0, l = 0, lang = 0, count = 0, r5 = 1, r6 = 1;
    EXPECT_EQ(open(value_, c.path.c_str(), 0, 0, &d, &k, &l, &lang, &count, &r5, &r6), c.openRc) << c.path;
    if (c.openRc == kQvxDamOk) {
      EXPECT_EQ(count, 1);
      EXPECT_EQ(close(d), kQvxDamOk);
    }
  }
}

TEST_F(AccessModule, WalkPositionsStepsAndSurvivesDeletion) {
  uint32_t d = build((dir_.path() / "work").string());
  // Inserted out of order, so the sorted walk below cannot come from the order of insertion.
  for (const char* t : {"cat", "car", "dog", "bee"}) ASSERT_EQ(insert(d, t), kQvxDamOk);
  std::string term;
  // An empty key stands before the first term.
  ASSERT_EQ(find(d, kQvxDamAtOrAfter, ""), kQvxDamOk);
  std::vector<std::string> seen;
  while (step(d, 1, &term) == kQvxDamOk) seen.push_back(term);
  EXPECT_EQ(seen, (std::vector<std::string>{"bee", "car", "cat", "dog"}));
  // The failed step that ended the loop left the walk on "dog", so asking again gives the same
  // answer.
  EXPECT_EQ(step(d, 1, &term), kQvxDamNoFurther);

  // The terms are bee, car, cat and dog. "cb" sorts after "cat" and so finds "dog"; "cow" is cut
  // to "c" and finds "car", though "car" sorts before it.
  const struct {
    uint16_t mode;
    const char* key;
    uint16_t rc;
    const char* term;
  } finds[] = {
      {kQvxDamExact, "car", kQvxDamOk, "car"},   {kQvxDamExact, "ca", kQvxDamNotFound, ""},
      {kQvxDamAtOrAfter, "cb", kQvxDamOk, "dog"}, {kQvxDamAtOrAfter, "e", kQvxDamNotFound, ""},
      {kQvxDamFirstLetter, "cow", kQvxDamOk, "car"}, {kQvxDamFirstLetter, "a", kQvxDamNotFound, ""},
  };
  for (const auto& f : finds) {
    EXPECT_EQ(find(d, f.mode, f.key, &term), f.rc) << f.key;
    EXPECT_EQ(term, f.term) << f.key;
  }
  // After a failed exact look-up the next step gives the following term.
  ASSERT_EQ(find(d, kQvxDamExact, "ca"), kQvxDamNotFound);
  // This step also puts the walk on "car", which the deletion below needs.
  EXPECT_EQ(step(d, 1, &term), kQvxDamOk);
  EXPECT_EQ(term, "car");
  // Deleting the term the walk stands on: both directions still step.
  auto del = entry<NlpDelEntryDamFn>("NlpDelEntryDam");
  EXPECT_EQ(del(value_, d, reinterpret_cast<const uint8_t*>("car"), 3), kQvxDamOk);
  EXPECT_EQ(del(value_, d, reinterpret_cast<const uint8_t*>("car"), 3), kQvxDamNotFound);
  // The entry is gone, but the cursor still holds "car" as a place in the order.
  EXPECT_EQ(current(d), "?");
  // The first term after "car" is "cat", as if the deleted term were still there.
  EXPECT_EQ(step(d, 1, &term), kQvxDamOk);
  EXPECT_EQ(term, "cat");
  // From "cat" the step back passes the gap left by "car" and reaches "bee", now the first term.
  EXPECT_EQ(step(d, 0, &term), kQvxDamOk);
  EXPECT_EQ(term, "bee");
  EXPECT_EQ(step(d, 0, &term), kQvxDamNoFurther);
  EXPECT_EQ(close(d), kQvxDamOk);
}

TEST_F(AccessModule, EntryIsCopiedOnlyIntoABufferThatHoldsIt) {
  uint32_t d = build((dir_.path() / "work").string());
  ASSERT_EQ(insert(d, "ab", 0x100, {7, 8, 9}), kQvxDamOk);
  ASSERT_EQ(find(d, kQvxDamExact, "ab"), kQvxDamOk);
  auto ret = entry<NlpRetEntryDamFn>("NlpRetEntryDam");
  // The entry needs exactly 6 bytes: one for the length, two for "ab" and three of information.
  // Offering 5 tests the limit from just below.
  uint8_t buffer[6] = {};
  uint16_t length = 5, flags = 0;
  EXPECT_EQ(ret(value_, d, 0, 0, &length, buffer, &flags), kQvxDamFailed);
  EXPECT_EQ(length, 6);
  EXPECT_EQ(buffer[0], 0);  // nothing written
  // length now holds the 6 written by the refused call, so the same variable serves for the second
  // try, as a caller asking for the size would use it.
  EXPECT_EQ(ret(value_, d, 0, 0, &length, buffer, &flags), kQvxDamOk);
  EXPECT_EQ(Bytes(buffer, buffer + 6), (Bytes{2, 'a', 'b', 7, 8, 9}));
  // 0x100 does not fit in one byte, so this also shows that the flags keep their upper half.
  EXPECT_EQ(flags, 0x100);
  EXPECT_EQ(close(d), kQvxDamOk);
}

TEST_F(AccessModule, ComparisonTellsWhereTheWordLiesFromTheKey) {
  auto compare = entry<NlpCompTermsDamFn>("NlpCompTermsDam");
  // 1: the key is a prefix of the word (or the walk has not reached it);
  // 2: the walk is past every word that begins with the key.
  const struct {
    const char* key;
    const char* word;
    uint16_t result;
  } cases[] = {{"ca", "cat", 1}, {"ca", "ca", 1}, {"", "x", 1}, {"ca", "c", 1},
               {"ca", "bz", 1}, {"ca", "cb", 2}, {"ca", "d", 2}};
  for (const auto& c : cases) {
    uint16_t result = 9;
    // Dictionary number 0 names no dictionary; the comparison looks at the two byte strings and
    // needs none open.
    EXPECT_EQ(compare(value_, 0, 0, reinterpret_cast<const uint8_t*>(c.key), static_cast<uint16_t>(strlen(c.key)),
                      reinterpret_cast<const uint8_t*>(c.word), static_cast<uint16_t>(strlen(c.word)), &result),
              kQvxDamOk);
    EXPECT_EQ(result, c.result) << c.key << " " << c.word;
  }
}

// What the library relies on, one row per promise, in the order the rows run
// (each row sees the dictionary the rows before it left).
TEST_F(AccessModule, ContractHoldsRowByRow) {
  std::string path = (dir_.path() / "contract").string();
  std::string foreign = dir_.write("foreign.add", "QVXWL1.0 K4\x1cUS\nword\n");
  // The rows capture d by reference, because the last one closes this dictionary and puts the
  // reopened one in its place.
  uint32_t d = build(path);
  for (const char* t : {"bee", "car", "dog"}) ASSERT_EQ(insert(d, t), kQvxDamOk);
  auto del = entry<NlpDelEntryDamFn>("NlpDelEntryDam");
  // Returns the result as text so that it fits the same pair of code and text as the other rows.
  auto validate = [&](const std::string& file) {
    uint16_t result = 9, language = 0;
    uint8_t kind = 0, level = 0;
    uint16_t rc = entry<NlpValidateDamFn>("NlpValidateDam")(file.c_str(), &result, &kind, &level, &language);
    return std::make_pair(rc, std::to_string(result));
  };
  using Row = std::pair<uint16_t, std::string>;
  // Rows that pass term after find or step are sound in either order of evaluation: the pair takes
  // it by reference and copies it once the call has filled it.
  std::string term;
  // Each row runs one action and gives its code with the text it saw; rows with nothing to show
  // use an empty text.
  const struct {
    const char* what;
    std::function<Row()> run;
    uint16_t rc;
    std::string seen;
  } rows[] = {
      {"insert a new term", [&] { return Row(insert(d, "cat", 4, {1, 2}), ""); }, kQvxDamOk, ""},
      {"insert it twice", [&] { return Row(insert(d, "cat"), ""); }, kQvxDamTermThere, ""},
      {"delete a missing term",
       [&] { return Row(del(value_, d, reinterpret_cast<const uint8_t*>("cow"), 3), ""); }, kQvxDamNotFound, ""},
      {"find mode 0: the term itself", [&] { return Row(find(d, kQvxDamExact, "car", &term), term); }, kQvxDamOk,
       "car"},
      {"find mode 0: a missing term", [&] { return Row(find(d, kQvxDamExact, "ca", &term), term); },
       kQvxDamNotFound, ""},
      {"find mode 1: the first term at or after the key",
       [&] { return Row(find(d, kQvxDamAtOrAfter, "cb", &term), term); }, kQvxDamOk, "dog"},
      {"find mode 1: an empty key stands before the first term",
       [&] {
         // The code comes from the find and the term from the step after it, since an empty key
         // itself reads no term out.
         uint16_t rc = find(d, kQvxDamAtOrAfter, "");
         step(d, 1, &term);
         return Row(rc, term);
       },
       kQvxDamOk, "bee"},
      {"find mode 2: the first term of the key's first letter",
       [&] { return Row(find(d, kQvxDamFirstLetter, "cow", &term), term); }, kQvxDamOk, "car"},
      {"step past the end",
       [&] {
         // "dog" is the last of bee, car, cat and dog, so the next step has nowhere to go.
         find(d, kQvxDamExact, "dog");
         return Row(step(d, 1, &term), term);
       },
       kQvxDamNoFurther, ""},
      {"build on an existing file",
       [&] {
         uint16_t further = 0;
         uint32_t other = 0;
         return Row(entry<NlpBuildDamFn>("NlpBuildDam")(value_, path.c_str(), 0, 0, &further, &other), "");
       },
       kQvxDamExists, ""},
      {"validate its own file", [&] { return validate(path); }, kQvxDamOk, "1"},
      {"validate a foreign file", [&] { return validate(foreign); }, kQvxDamOk, "0"},
      {"a term and its information survive close and open",
       [&] {
         // 99 differs from the code the row expects, so a failed close shows up as a failed row.
         if (close(d) != kQvxDamOk) return Row(99, "");
         uint16_t k = 0, l = 0, lang = 0, count = 0, r5 = 0, r6 = 0;
         // The new number replaces the closed one in d, which the close after the loop relies on.
         uint16_t rc = entry<NlpOpenDamFn>("NlpOpenDam")(value_, path.c_str(), 0, 0, &d, &k, &l, &lang, &count, &r5,
                                                          &r6);
         if (rc != kQvxDamOk || find(d, kQvxDamExact, "cat") != kQvxDamOk) return Row(rc, "");
         uint8_t buffer[16];
         uint16_t length = sizeof buffer, flags = 0;
         rc = entry<NlpRetEntryDamFn>("NlpRetEntryDam")(value_, d, 0, 0, &length, buffer, &flags);
         // Joins count, flags and the raw entry: 4 terms, flags 4, then 3, "cat", 1 and 2.
         // Building the text from a pointer range keeps control bytes that a plain C string might
         // end at.
         return Row(rc, std::to_string(count) + " " + std::to_string(flags) + " " +
                            std::string(buffer, buffer + length));
       },
       kQvxDamOk, std::string("4 4 \x03" "cat\x01\x02")},
  };
  for (const auto& r : rows) {
    Row got = r.run();
    // EXPECT lets the later rows run after a mismatch, though they then start from whatever state
    // the failed row left.
    EXPECT_EQ(got.first, r.rc) << r.what;
    EXPECT_EQ(got.second, r.seen) << r.what;
  }
  EXPECT_EQ(close(d), kQvxDamOk);
}

TEST_F(AccessModule, EndingTheModuleValueDropsUnsavedChanges) {
  std::string path = (dir_.path() / "work").string();
  uint32_t d = build(path);
  // The build has already written an empty dictionary, so there is a file to compare with after
  // the change is dropped.
  Bytes empty = readFile(path);
  ASSERT_EQ(insert(d, "word"), kQvxDamOk);
  uint16_t other = 0;
  ASSERT_EQ(entry<NlpInitDamFn>("NlpInitDam")(&other), kQvxDamOk);
  EXPECT_NE(other, value_);
  // Numbers are looked up within one module value, and the new one holds no dictionaries, so d is
  // unknown there.
  EXPECT_EQ(entry<NlpCloseDamFn>("NlpCloseDam")(other, d), kQvxDamFailed);  // not that value's
  entry<NlpTermDamFn>("NlpTermDam")(other);
  // Ends the value without closing d, so "word" is lost and the file stays as built.
  entry<NlpTermDamFn>("NlpTermDam")(value_);
  EXPECT_EQ(readFile(path), empty);
  // Opens a value again so that TearDown has a live one to end.
  ASSERT_EQ(entry<NlpInitDamFn>("NlpInitDam")(&value_), kQvxDamOk);
}

}  // namespace
