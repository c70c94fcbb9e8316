// The book's index: entering terms, headings and the index records.
#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "convtest.h"
#include "index/index.h"

using namespace qvx::conv;

namespace {

// Feeds terms into an index through Add_Index_Entry, has Output_Index write them to a temporary
// file, and compares the records read back with expected ones put together by rec and term. The
// message log shows which numbers were reported on the way. Other tests call Init_Index,
// Compare_NLText and GetIdxHead directly, to pin down the sort rules and group headings of the
// languages. Entries must be added before output is called, because writing also empties the
// index.
constexpr char D = 0x10;  // the records' delimiter

class Index : public testing::Test {
 protected:
  void SetUp() override {
    scope.g().sCodePage = 850;
    file = std::tmpfile();
  }
  void TearDown() override { std::fclose(file); }

  // The node points into the characters of the stored key, so neither may move. A deque leaves its
  // elements in place on push_back; a vector could move them and leave earlier pointers dangling.
  TopicNode* topic(const std::string& key) {
    keys.push_back(key);
    topics.push_back(TopicNode{});
    topics.back().puzTopicKey = keys.back().data();
    return &topics.back();
  }
  void add(int level, const std::string& text, TopicNode* t) { Add_Index_Entry(index, level, text.c_str(), t, scope.state()); }

  // The records written, without their CR LF.
  std::vector<std::string> output(const IndexHeadingTexts& texts = {"Symbols", "Numerics"}) {
    Output_Index(index, texts, scope.state(), file);
    std::fflush(file);
    std::rewind(file);
    std::vector<std::string> records;
    std::string line;
    for (int c; (c = std::getc(file)) != EOF;) {
      line += static_cast<char>(c);
      // Only the pair CR LF ends a record; a lone CR or LF stays in the text, so a comparison with
      // the expected record would show it.
      if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0) {
        records.push_back(line.substr(0, line.size() - 2));
        line.clear();
      }
    }
    return records;
  }

  convtest::StateScope scope;
  convtest::MessageLog log;
  IndexState index;
  FILE* file = nullptr;
  std::deque<std::string> keys;
  std::deque<TopicNode> topics;
};

std::string rec(const std::string& word, const std::string& rest) { return word + " " + D + rest; }
// term("apple", 1, {"T1", "T3"}) gives "citerm " D "apple" D "1" D "T1" D "T3"; without keys the
// record ends after the level.
std::string term(const std::string& text, int level, const std::vector<std::string>& topicKeys = {}) {
  std::string r = rec("citerm", text) + D + std::to_string(level);
  for (const std::string& k : topicKeys) r += D + k;
  return r;
}

TEST_F(Index, WritesTheScriptedEntriesInOrderWithHeadingsAndTopics) {
  TopicNode *t1 = topic("T1"), *t2 = topic("T2"), *t3 = topic("T3");
  add(1, "apple", t1);
  add(1, "Apple", t2);
  add(1, "(1) x", t1);
  add(1, "banana", t1);
  add(2, "split", t2);
  add(2, "bread", t1);
  // The third level goes under the second-level term added last. That is "bread", so "toast"
  // follows it in the output although "split" was entered first.
  add(3, "toast", t3);
  add(1, "!bang", t1);
  add(1, " apple ", t3);  // the same term: its topic goes to the end
  add(1, "apple", t1);    // a topic already listed is not added again
  add(1, "***", t1);
  ASSERT_TRUE(Query_Index_Entries(index));

  // Punctuation weighs only after the letters: "!bang" after "banana";
  // "***" has no letters at all and comes first, under the specials.
  EXPECT_EQ(output(), (std::vector<std::string>{
                          rec("cidelm", ""),
                          rec("cgpsep", "Symbols"),
                          term("***", 1, {"T1"}),
                          rec("cgpsep", "Numerics"),
                          term("(1) x", 1, {"T1"}),
                          rec("cgpsep", "A"),
                          term("apple", 1, {"T1", "T3"}),
                          term("Apple", 1, {"T2"}),
                          rec("cgpsep", "B"),
                          term("banana", 1),  // has sub-terms: no topics of its own
                          term("bread", 2, {"T1"}),  // a second-level term keeps its topics
                          term("toast", 3, {"T3"}),
                          term("split", 2, {"T2"}),
                          term("!bang", 1, {"T1"}),
                          "cendindex",
                      }));
  EXPECT_TRUE(log.numbers().empty());
  EXPECT_FALSE(Query_Index_Entries(index));  // written and freed
}

TEST_F(Index, LevelsWithoutTheirParentMoveUpWith5120) {
  TopicNode* t1 = topic("T1");
  add(2, "orphan", t1);
  ASSERT_EQ(log.numbers(), std::vector<int>{5120});
  EXPECT_EQ(log.find(5120)->text, "orphan");
  add(3, "deep", t1);  // orphan is first-level now, but has no current sub-term
  EXPECT_EQ(log.numbers(), (std::vector<int>{5120, 5120}));
  // With "deep" below it, "orphan" loses its topic T1, as "banana" does above. Neither term is
  // special or numeric, so the texts "S" and "N" do not appear.
  EXPECT_EQ(output({"S", "N"}), (std::vector<std::string>{rec("cidelm", ""), rec("cgpsep", "O"),
                                                        term("orphan", 1), term("deep", 2, {"T1"}),
                                                        "cendindex"}));
}

TEST_F(Index, TopicListThatDoesNotFitItsRecordIsCutWith5120) {
  scope.g().sOutTruncLen = kIntRecordLimit;
  // A null topic enters the term without any topic key.
  add(1, "w", nullptr);
  std::vector<std::string> keyList;
  for (int i = 1; i <= 50; ++i) {
    char key[8];
    std::snprintf(key, sizeof key, "T%04d", i);
    add(2, "x", topic(key));
    keyList.push_back(key);
  }
  // "citerm " D "x" D "2" is 11 characters and each topic 6 more: 40 topics
  // make 251, a 41st would pass 254.
  keyList.resize(40);
  std::vector<std::string> records = output();
  // The five records are the delimiter, one group heading, "w", "x" and the end record, so "x" is
  // at position 3.
  ASSERT_EQ(records.size(), 5u);
  EXPECT_EQ(records[3], term("x", 2, keyList));
  EXPECT_EQ(records[3].size(), 251u);
  EXPECT_EQ(log.numbers(), std::vector<int>{5120});
}

TEST_F(Index, EntriesOf600CharactersAreSortedWholeAndCutInTheirRecord) {
  scope.g().sOutTruncLen = kIntRecordLimit;
  std::string longA(600, 'a'), longB = std::string(599, 'a') + "b";
  // The two texts differ only in their 600th character, and the later one is entered first. Their
  // order in the output thus depends on comparing the whole text, not the part that fits a record.
  add(1, longB, topic("T2"));
  add(1, longA, topic("T1"));
  EXPECT_EQ(Compare_NLText(longA.c_str(), longB.c_str(), index, scope.g()), -1);
  std::vector<std::string> records = output();
  ASSERT_EQ(records.size(), 5u);
  // 254 characters: "citerm " D, 244 of the text, D "1"; no room for a topic.
  EXPECT_EQ(records[2], term(std::string(244, 'a'), 1));
  // The cut at 244 characters takes away the only difference, so both records read the same.
  EXPECT_EQ(records[3], records[2]);
  EXPECT_EQ(log.numbers(), (std::vector<int>{5120, 5120, 5120, 5120}));  // cut, then no topic fits
}

TEST_F(Index, UnknownLanguageStopsTheIndexWith5096) {
  char language[] = "XYZ";
  // The state outlives this test body but the array does not, so the pointer is set back to null
  // before the array goes out of scope.
  scope.g().puzLanguage = language;
  add(1, "a", nullptr);
  EXPECT_EQ(convtest::abortCodeOf([&] { output(); }), 5096);
  scope.g().puzLanguage = nullptr;
  EXPECT_EQ(log.numbers(), std::vector<int>{-5096});
}

TEST_F(Index, LanguagesChooseTheirRule) {
  EXPECT_EQ(Init_Index(index, "ESP"), 0);
  EXPECT_STREQ(index.language, "ESP");
  // Spanish sorts "ch" as a letter of its own after "c", so "cuna" comes before "chico". Under ENU
  // below, "h" against "u" decides and the result turns round.
  EXPECT_EQ(Compare_NLText("cuna", "chico", index, scope.g()), -1);
  EXPECT_EQ(Init_Index(index, "XYZ"), 1);  // the Spanish rule stays
  EXPECT_STREQ(index.rule->Name, "ESP");
  EXPECT_EQ(Init_Index(index, "SVE"), 0);
  EXPECT_STREQ(index.rule->Name, "SNF");
  EXPECT_EQ(Init_Index(index, "ENU"), 0);
  EXPECT_EQ(Compare_NLText("cuna", "chico", index, scope.g()), 1);
  // The letters are equal here, so the hyphen breaks the tie and puts "co-op" after "coop".
  EXPECT_EQ(Compare_NLText("co-op", "coop", index, scope.g()), 1);
  EXPECT_EQ(Compare_NLText("apple", "apple", index, scope.g()), 0);
}

struct HeadingRow {
  const char* language;
  int16_t codePage;
  const char* text;
  int heading;
};

TEST(IndexHeadings, FirstHeadingCharacterDecides) {
  const HeadingRow rows[] = {
      {"ENU", 850, "", kIdxSameGroup},
      {"ENU", 850, "(1) x", kIdxNumerics},
      {"ENU", 850, "***", kIdxSpecials},
      {"ENU", 850, "\x8E" "pfel", 'A'},
      {"DEU", 850, "\x8E" "pfel", 0x8E},  // Ä
      {"DEU", 437, "\x8E" "pfel", 0x8E},
      {"ENU", 850, "\xA1" "cono", 'I'},  // í
      {"ENU", 850, "\xC4\xC4 total", 'T'},  // table art never heads
      {"ESP", 850, "Chile", kIdxCH},
      {"ESP", 850, "llama", kIdxLL},
      {"ESP", 850, "luz", 'L'},
      {"ESP", 850, "\xA5" "u", 0xA5},  // Ñ
      {"NOR", 850, "aalborg", 0x8F},  // Å
      {"DAN", 850, "aalborg", 'A'},
      {"SVE", 437, "\x94" "l", 0x99},  // ö under Ö
      {"XYZ", 850, "(x", '('},  // no group: the character itself
  };
  for (const HeadingRow& row : rows) {
    // Each row starts with no previous heading, so an earlier row cannot turn its result into
    // kIdxSameGroup.
    int last = -1;
    EXPECT_EQ(GetIdxHead(row.text, row.codePage, row.language, last), row.heading)
        << row.language << " " << row.text;
  }
}

TEST(IndexHeadings, SameHeadingTwiceIsOneGroup) {
  // The variable carries the last heading from call to call: "apple" sets it to 'A', and "Axe",
  // which would also head 'A', then reports the same group.
  int last = -1;
  EXPECT_EQ(GetIdxHead("apple", 850, "ENU", last), 'A');
  EXPECT_EQ(GetIdxHead("Axe", 850, "ENU", last), kIdxSameGroup);
  EXPECT_EQ(GetIdxHead("***", 850, "ENU", last), kIdxSpecials);
  EXPECT_EQ(GetIdxHead("+", 850, "ENU", last), kIdxSameGroup);
  EXPECT_EQ(GetIdxHead("9", 850, "ENU", last), kIdxNumerics);
}

}  // namespace
