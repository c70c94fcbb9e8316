// The reader: interchange records to vocabulary numbers, its failures, and
// the vocabulary it leaves.
#include "reader/reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "qvx/codepage/codepage.h"
#include "scratchdir.h"
#include "reader/vocabulary.h"
#include "reader/wordsplit.h"

namespace {
using namespace qvx::bookidx;
using Numbers = std::vector<uint16_t>;

// One reader run over an interchange file written by the test.
class Reader {
 public:
  Reader() : xg_(std::make_unique<XG>()) {
    xg_->limit = 150;
    xg_->max_recs = 500000;
    tsr_ = dir_.file("T.tsr");
    log_ = dir_.file("T.fmg");
  }
  ~Reader() { bldcleanup(*xg_); }
  XG& xg() { return *xg_; }

  // Runs the reader over `source`; 0 or the build's failure code.
  int32_t run(const std::string& source, int32_t cecp = 850) {
    src_ = dir_.write("T.int", source);
    xg_->pSRCname = src_.data();
    xg_->pTSRname = tsr_.data();
    xg_->pMSGfile = log_.data();
    xg_->cecp = cecp;
    xg_->tr_table = qvx::codepage::ebcdicTable(cecp);
    try {
      bldlogbegin(*xg_);
      if (!bldfopen(*xg_)) return -1;
      bldvinit(*xg_);
      bldread(*xg_);
      bldlogend(*xg_);
    } catch (const qvx::StageExit& exit) {
      return exit.code();
    }
    return 0;
  }
  // The tokenized source as a reader of the work file sees it.
  std::vector<Numbers> records() const {
    std::string bytes = qvx::test::ScratchDir::read(tsr_);
    std::vector<Numbers> out;
    for (size_t at = 0; at + 2 <= bytes.size();) {
      uint16_t k;
      std::memcpy(&k, bytes.data() + at, 2);
      Numbers numbers(k);
      std::memcpy(numbers.data(), bytes.data() + at + 2, 2u * k);
      out.push_back(numbers);
      at += 2 + 2u * k;
    }
    return out;
  }
  // Entry text back in code page 850; the fixed entries as "#0" to "#2".
  std::string text(uint16_t number) const {
    if (number < 3) return "#" + std::to_string(number);
    std::string out;
    for (const unsigned char* p = xg_->occptr[number]; *p != 0; ++p)
      out.push_back(static_cast<char>(qvx::codepage::kEbcdicToCp850[*p]));
    return out;
  }
  std::vector<std::string> words(const Numbers& numbers) const {
    std::vector<std::string> out;
    for (uint16_t n : numbers) out.push_back(text(n));
    return out;
  }
  std::string log() const { return qvx::test::ScratchDir::read(log_); }

 private:
  qvx::test::ScratchDir dir_;
  std::unique_ptr<XG> xg_;
  std::string src_, tsr_, log_;
};

struct TokenCase {
  const char* record;
  std::vector<std::string> words;
};

TEST(Reader, RecordsBecomeWordNumbers) {
  const TokenCase cases[] = {
      {" The end.", {" ", "The", "end", "#1"}},
      {" a,b", {" ", "a", "#2", "#0", "b"}},
      {" a  b", {" ", "a", " ", "b"}},
      {" a.b", {" ", "a", "#1", "#0", "b"}},
      {" x-ray", {" ", "x", "#0", "-", "#0", "ray"}},
      {" 1.2", {" ", "1", "#1", "#0", "2"}},
      {"ci 1.2 x", {"ci", "1.2", "x"}},
      {"SHA Title", {"sha", "title"}},
      // split at blanks, and read as they stand like the text records
      {"cz FLOW P 3", {"cz", "FLOW", "P", "3"}},
      {"Sx a.b  c", {"Sx", "a.b", " ", "c"}},
      {"Lsger", {"LEIJGERM"}},
      {"LBDUT x", {"LEIJDUTC", "X"}},
      {"LENU", {"LEIJENU"}},
      {" a\x16 b", {" ", "ab"}},
      {" end\x16", {" ", "end"}},
      {"   ", {}},
  };
  for (const TokenCase& c : cases) {
    SCOPED_TRACE(c.record);
    Reader reader;
    // a text record first, so every file has displayable text
    ASSERT_EQ(reader.run(std::string(" x\r\n") + c.record + "\r\n"), 0);
    std::vector<Numbers> records = reader.records();
    ASSERT_EQ(records.size(), c.words.empty() ? 1u : 2u);
    if (!c.words.empty()) {
      EXPECT_EQ(reader.words(records[1]), c.words);
    }
  }
}

// Each record's words counted, by text.
std::map<std::string, int> countsByText(const Reader& reader, XG& xg) {
  std::map<std::string, int> counts;
  for (int32_t i = 0; i < xg.unique; ++i) counts[reader.text(xg.wordocc[i])] = xg.wordcnt[i];
  return counts;
}

TEST(Reader, RecordsReadAgainGiveTheSameNumbersAndCountAgain) {
  // Records of every kind, a long one among them; read once, then the same
  // records three times over (each comes again after the others).
  std::string longRecord = " ";
  for (int i = 0; i < 127; ++i) longRecord += "a,";
  const std::string once = " x\r\n SHA Title\r\nLsger\r\n a\x16 b\r\n   \r\ncz FLOW P 3 3\r\n" +
                           longRecord + "b\r\nci 1.2 x\r\ncz FLOW P 3 3\r\nSHA Title\r\n";
  Reader single, thrice;
  ASSERT_EQ(single.run(once), 0);
  ASSERT_EQ(thrice.run(once + once + once), 0);
  const std::vector<Numbers> first = single.records();
  std::vector<Numbers> expected;
  for (int i = 0; i < 3; ++i) expected.insert(expected.end(), first.begin(), first.end());
  EXPECT_EQ(thrice.records(), expected);
  // Every count starts from 0 but the join mark's, from 500,000.
  constexpr int kJoinStart = 500000;
  std::map<std::string, int> counts = countsByText(single, single.xg());
  for (auto& [text, count] : counts) {
    const int start = text == "#0" ? kJoinStart : 0;
    count = start + 3 * (count - start);
  }
  std::map<std::string, int> thriceCounts = countsByText(thrice, thrice.xg());
  EXPECT_EQ(thriceCounts, counts);
}

TEST(Reader, ALongRecordKeepsAllItsWords) {
  // 256 characters: the blank, 127 times a, comma and join mark, a last a
  std::string record = " ";
  for (int i = 0; i < 127; ++i) record += "a,";
  record += "b";
  Reader reader;
  ASSERT_EQ(reader.run(record + "\r\n"), 0);
  std::vector<Numbers> records = reader.records();
  ASSERT_EQ(records.size(), 1u);
  ASSERT_EQ(records[0].size(), 1u + 3 * 127 + 1);
  EXPECT_EQ(reader.text(records[0][382]), "b");
  EXPECT_EQ(reader.text(records[0][381]), "#0");
}

struct ErrorCase {
  const char* name;
  std::string source;
  int32_t code;
  int32_t maxRecords = 500000;
};

TEST(Reader, BadInputEndsTheBuildWithItsCode) {
  std::string distinct;
  for (int i = 0; i < 61440; ++i) distinct += " w" + std::to_string(i) + "\r\n";
  const ErrorCase cases[] = {
      {"escape", " a\x16x\r\n", BLDX_HEX16},
      {"long record", " " + std::string(299, 'a') + "\r\n", BLDX_LINE_TOO_LONG},
      {"no text", "cm abc\r\nci 1\r\nSTx\r\ncm abc\r\n", BLDX_NO_TEXT},
      {"records", " a\r\n b\r\n c\r\n d\r\n", BLDX_MAX_RECORDS, 3},
      {"vocabulary", distinct, BLDX_VOCABULARY},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    Reader reader;
    reader.xg().max_recs = c.maxRecords;
    reader.xg().msgs = 1;
    EXPECT_EQ(reader.run(c.source), c.code);
    EXPECT_NE(reader.log().find("BLDREAD: "), std::string::npos);
  }
}

TEST(Reader, DebugBuildStopsAtTheRecordLimitAndSaysSo) {
  Reader reader;
  reader.xg().max_recs = 2;
  reader.xg().debug = 1;
  reader.xg().msgs = 1;
  ASSERT_EQ(reader.run(" a\r\n b\r\n c\r\n"), 0);
  EXPECT_EQ(reader.records().size(), 2u);
  EXPECT_NE(reader.log().find("stopped reading early"), std::string::npos);
}

// Words of up to eight bytes, of nine to sixteen and longer ones, more
// distinct words than the reader keeps by their bytes as read in the
// second case.
TEST(Reader, ManyNewWordsAreEachNumberedOnce) {
  struct Size {
    int distinct, words;
  };
  for (const Size size : {Size{400, 700}, Size{20000, 40000}}) {
    SCOPED_TRACE(size.distinct);
    std::mt19937 random(29);
    std::vector<std::string> words;
    std::map<std::string, int> expected;
    for (int i = 0; i < size.words; ++i) {
      const auto n = random() % static_cast<unsigned>(size.distinct);
      const char* stem = n % 5 == 4 ? "longword" : n % 7 == 6 ? "longerthansixteen" : "w";
      std::string word = stem + std::to_string(n);
      words.push_back(word);
      ++expected[word];
    }
    std::string source;
    for (size_t i = 0; i < words.size(); i += 7) {
      source += " ";
      for (size_t k = i; k < i + 7 && k < words.size(); ++k) source += words[k] + " ";
      source += "\r\n";
    }
    Reader reader;
    ASSERT_EQ(reader.run(source), 0);
    XG& xg = reader.xg();
    // 3 fixed entries, the one-blank entry, the distinct words
    ASSERT_EQ(xg.unique, static_cast<int32_t>(3 + 1 + expected.size()));
    EXPECT_GT(xg.sorted, 150);
    std::map<std::string, int> counted;
    for (int32_t i = 0; i < xg.unique; ++i) {
      std::string text = reader.text(xg.wordocc[i]);
      EXPECT_EQ(counted.count(text), 0u) << text;
      counted[text] = xg.wordcnt[i];
    }
    for (const auto& [word, count] : expected) EXPECT_EQ(counted[word], count) << word;
    std::vector<std::string> read;
    for (const Numbers& record : reader.records())
      for (uint16_t n : record)
        if (reader.text(n) != " ") read.push_back(reader.text(n));
    EXPECT_EQ(read, words);
  }
}

// Where each piece of a split starts and how long it is, or its fixed number.
struct PieceLog {
  const unsigned char* start;
  std::vector<std::pair<long, long>> pieces;
  void word(const unsigned char* text, size_t size) {
    pieces.emplace_back(text - start, static_cast<long>(size));
  }
  void fixed(uint16_t number) { pieces.emplace_back(-1, number); }
};

// A record split as it was read, through the translation, gives the pieces
// of the same record translated first, and so does the split of text
// records where it applies: random records of every kind split by class, of letters, digits, blanks, stops, commas, joining marks and
// bytes that translate to the same byte as another, in both code pages.
TEST(Reader, SplitAsReadGivesThePiecesOfTheTranslatedRecord) {
  std::mt19937 random(83);
  for (int cecp : {850, 437}) {
    const unsigned char* tr = qvx::codepage::ebcdicTable(cecp);
    std::string alphabet = "aZ9 0 .,-/'&_@x";
    alphabet += "\x82\x9D\xE1";  // accented letters
    // Bytes that share their translation with another byte: runs of "the
    // same character" are judged translated.
    for (int a = 1; a < 256; ++a)
      for (int b = a + 1; b < 256; ++b)
        if (tr[a] == tr[b] && alphabet.size() < 40) {
          alphabet += static_cast<char>(a);
          alphabet += static_cast<char>(b);
        }
    const split::InputBytes input(tr);
    ASSERT_TRUE(input.usable());
    const char* kinds[] = {" ", "ST", "SI", "SR", "ci", "cm", "xy"};
    for (int i = 0; i < 3000; ++i) {
      std::string record = kinds[random() % std::size(kinds)];
      const size_t size = random() % 100;
      for (size_t k = 0; k < size; ++k) record += alphabet[random() % alphabet.size()];
      // Now and then a run longer than a word may be.
      if (random() % 8 == 0) record += std::string(60 + random() % 10, random() % 2 ? 'a' : ' ') + "b";
      SCOPED_TRACE(cecp);
      SCOPED_TRACE(record);
      const size_t len = record.size();
      std::vector<unsigned char> raw(record.begin(), record.end()), book(len + 16);
      raw.resize(len + 16);
      for (size_t k = 0; k < len; ++k) book[k] = tr[raw[k]];
      PieceLog asRead{raw.data(), {}}, translated{book.data(), {}};
      const size_t n = split::splitRecord(input, raw.data(), len, false, asRead);
      EXPECT_EQ(split::splitRecord(book.data(), len, false, translated), n);
      EXPECT_EQ(asRead.pieces, translated.pieces);
      // The text records' own split gives the same, where it applies.
      const RecordKind kind = bldkind(book.data(), len);
      if (kind.byClass && !kind.ciNumbers) {
        PieceLog text{raw.data(), {}};
        EXPECT_EQ(split::splitText(input, raw.data(), len, kind, text), n);
        EXPECT_EQ(text.pieces, translated.pieces);
      }
    }
  }
}

TEST(Reader, CodePageDecidesTheTranslation) {
  Reader cp850, cp437;
  ASSERT_EQ(cp850.run(" \x9D\r\n", 850), 0);
  ASSERT_EQ(cp437.run(" \x9D\r\n", 437), 0);
  // 0x9D is O with stroke in 850 (EBCDIC 0x80) and the yen sign in 437 (0xB2)
  EXPECT_EQ(cp850.xg().occptr[cp850.records()[0][1]][0], 0x80);
  EXPECT_EQ(cp437.xg().occptr[cp437.records()[0][1]][0], 0xB2);
}

}  // namespace
