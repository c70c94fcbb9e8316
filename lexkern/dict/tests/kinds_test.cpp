// Dictionary kinds: a kind the library does not know, added through one row
// of a context's kind table, goes through activation, the word matcher and
// deactivation like a built-in one.
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

#include "dict/dict.h"
#include "dict/kinds/kinds.h"
#include "dictfixture.h"
#include "engine/engine.h"
#include "qvx/dict/dictformat.h"

namespace qvx::lex::test {
namespace {

constexpr uint8_t kTestKind = 3;  // no built-in row has it
constexpr size_t kHeadBytes = dictfmt::kHeaderSize;  // what the probe reads

// The test kind's file: a binary head of kind 3, then one word a line.
std::vector<uint8_t> testKindFile(const std::string& words) {
  std::vector<uint8_t> file(kHeadBytes, 0);
  file[dictfmt::kKindByte] = dictfmt::kKindBit | kTestKind;
  file[dictfmt::kLevelByte] = 22;
  file[dictfmt::kLanguageIndexByte] = 1;  // 6011
  file.insert(file.end(), words.begin(), words.end());
  return file;
}

// Letter codes of the small letters a-z (1-26 in the charter).
std::vector<uint8_t> codesOf(const std::string& word) {
  std::vector<uint8_t> c;
  for (char ch : word) c.push_back(static_cast<uint8_t>(ch - 'a' + 1));
  return c;
}

struct TestDict {
  std::set<std::vector<uint8_t>> words;
};

struct Calls {
  int opens = 0, lookups = 0, closes = 0;
} calls;

uint16_t openTestDict(Context&, DictRecord& r, bool, LoadAnswer& answer) {
  ++calls.opens;
  std::ifstream in(r.path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto* d = new TestDict;
  size_t at = kHeadBytes;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    d->words.insert(codesOf(text.substr(at, end - at)));
    at = end + 1;
  }
  r.impl = d;
  answer.kind = kTestKind;
  answer.level = r.level;
  answer.language = r.language;
  return kRcOk;
}

uint16_t closeTestDict(Context&, DictRecord& r) {
  ++calls.closes;
  delete static_cast<TestDict*>(r.impl);
  r.impl = nullptr;
  return kRcOk;
}

void lookUpTestDict(engine::Engine& e) {
  ++calls.lookups;
  const auto& words = static_cast<TestDict*>(e.dict->impl)->words;
  if (!words.count(std::vector<uint8_t>(e.small, e.small + e.length))) return;
  e.match = {};
  e.match.length = e.length;
  std::copy(e.small, e.small + e.length, e.match.word);
  e.control |= engine::kCtlStop;
}

constexpr DictKindOps kTestRow = {
    .kind = static_cast<DictKind>(kTestKind),
    .header = HeaderForm::Dictionary,
    .loaderReply = true,
    .open = openTestDict,
    .close = closeTestDict,
    .lookup = lookUpTestDict,
};

class KindTest : public ActivateTest {
 protected:
  void SetUp() override {
    ActivateTest::SetUp();
    calls = {};
    write("words.tst", testKindFile("cat\ndog\n"));
    searchPath();
  }
  // The context reads the test's table: the library's rows and the test kind.
  void addTestKind() {
    table_ = builtinDictKinds();
    table_.rows[kTestKind] = &kTestRow;
    findContext(handle_)->kinds = &table_;
  }
  engine::MatchResult find(uint8_t token, const std::string& word) {
    std::vector<uint8_t> c = codesOf(word);
    return engine::matchWord(*findContext(handle_), token, c.data(), c.size());
  }
  DictKindTable table_{};
};

TEST_F(KindTest, ANewKindIsOneRowActivatedLookedUpAndDeactivated) {
  // Unknown to the table, the file is no dictionary.
  EXPECT_EQ(activate("words.tst"), kRcUnknownForm);
  EXPECT_EQ(calls.opens, 0);

  addTestKind();
  ASSERT_EQ(activate("words.tst"), kRcOk);
  EXPECT_EQ(reply_.dict_token, 1);
  EXPECT_EQ(reply_.dict_type, kTestKind);
  EXPECT_EQ(reply_.dict_version, 22);
  EXPECT_EQ(reply_.lang_code, 6011);

  engine::MatchResult cat = find(1, "cat");
  EXPECT_EQ(cat.status, engine::kStatusOk);
  ASSERT_EQ(cat.count, 1);
  EXPECT_EQ(std::vector<uint8_t>(cat.matches[0].word, cat.matches[0].word + cat.matches[0].length),
            codesOf("cat"));
  EXPECT_EQ(find(1, "cow").status, engine::kStatusNotFound);
  EXPECT_EQ(calls.lookups, 2);

  EXPECT_EQ(deactivate({1}), kRcOk);
  EXPECT_EQ(calls.closes, 1);
  EXPECT_EQ(find(1, "cat").status, engine::kStatusBadToken);  // the slot is free again

  // Context end closes what is still active through the same row.
  ASSERT_EQ(activate("words.tst"), kRcOk);
  EXPECT_EQ(endContext(handle_), kRcOk);
  EXPECT_EQ(calls.opens, 2);
  EXPECT_EQ(calls.closes, 2);
}

// A test's table is its context's alone: another context, started while it
// holds one, does not know the test kind.
TEST_F(KindTest, ATableIsOneContextsOwn) {
  addTestKind();
  LX_HNLPSERV withTable = handle_;
  handle_ = startContext();
  searchPath();
  EXPECT_EQ(activate("words.tst"), kRcUnknownForm);
  EXPECT_EQ(calls.opens, 0);
  EXPECT_EQ(endContext(handle_), kRcOk);
  handle_ = withTable;
  EXPECT_EQ(activate("words.tst"), kRcOk);
}

// What callers ask of a kind, read from its row: the facts the engine,
// the morphology and synonym services and the segmenter act on.
TEST(KindTable, EachKindsFactsAreItsRows) {
  struct Facts {
    uint8_t kind;
    bool cached, packed, moduleWords, synonymUser, general;
    UserForm form;
    JaSearch ja;
  };
  constexpr Facts kFacts[] = {
      {0, true, true, false, false, true, UserForm::None, JaSearch::None},
      {1, true, true, false, false, false, UserForm::None, JaSearch::None},
      {2, true, true, false, false, false, UserForm::None, JaSearch::None},
      {4, false, false, true, true, true, UserForm::Addenda, JaSearch::None},
      {5, false, false, true, false, false, UserForm::StopWords, JaSearch::None},
      {6, true, false, false, false, false, UserForm::None, JaSearch::Gathered},
      {7, true, false, false, false, false, UserForm::None, JaSearch::AtPosition},
      {8, false, false, true, true, true, UserForm::Addenda, JaSearch::None},
      {9, false, false, true, false, false, UserForm::StopWords, JaSearch::None},
      {10, false, false, false, true, false, UserForm::Abbreviations, JaSearch::None},
      {11, false, false, false, true, false, UserForm::Abbreviations, JaSearch::None},
  };
  for (const Facts& f : kFacts) {
    SCOPED_TRACE(int{f.kind});
    const DictKindOps* row = dictKindOps(f.kind);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->cached, f.cached);
    EXPECT_EQ(row->packedForms, f.packed);
    EXPECT_EQ(row->moduleWords, f.moduleWords);
    EXPECT_EQ(row->synonymUser, f.synonymUser);
    EXPECT_EQ(row->general, f.general);
    EXPECT_EQ(row->userForm, f.form);
    EXPECT_EQ(row->jaSearch, f.ja);
    EXPECT_EQ(row->jaLookup != nullptr, f.ja != JaSearch::None);
    EXPECT_EQ(row->jaTables != nullptr, f.ja == JaSearch::Gathered);
    // Function 23 saves a user form as the kind of the same form and type.
    if (f.form != UserForm::None) {
      EXPECT_EQ(savedKind(f.form, row->wordList), row);
    }
  }
  EXPECT_EQ(mainDictKind(), 0);
  EXPECT_EQ(stopListKind(), 5);
}

// Each row sits at its own kind number, so the probe, activation and the
// engine read the same row for a kind.
TEST(KindTable, EveryRowSitsAtItsKindNumber) {
  for (uint8_t k = 0; k < 16; ++k) {
    const DictKindOps* row = dictKindOps(k);
    bool known = k <= 2 || (k >= 4 && k <= 11);
    EXPECT_EQ(row != nullptr, known) << int{k};
    if (row) {
      EXPECT_EQ(kindNumber(row->kind), k);
      // The compiler knows the kinds it writes from the format alone.
      EXPECT_EQ(row->header == HeaderForm::Dictionary, binaryDictKind(k)) << int{k};
      EXPECT_EQ(row->module, moduleFileKind(k)) << int{k};
    }
  }
  EXPECT_EQ(dictKindOps(16), nullptr);
}

}  // namespace
}  // namespace qvx::lex::test
