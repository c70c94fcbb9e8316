// Books built through BOOKIDX and read back by the reader program's own
// reader (written from the book file document): the text, the topics, and
// the search by base form against a brute-force scan of the decoded text.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "bookreader.h"
#include "fakelex.h"
#include "testbook.h"
#include "topics.h"

namespace qvx::bookidx {
namespace {

namespace br = qvx::bookread;

br::Text ebc(const std::string& text) {
  fakelex::Bytes bytes = fakelex::ebc(text);
  return br::Text(bytes.begin(), bytes.end());
}

void lemma(const std::string& word, const std::string& base) {
  fakelex::script().morph[fakelex::ebc(word)] = fakelex::Answer{73, fakelex::reply(word, {{base}})};
}

bool indexed(const br::Book& book, const br::Line& line) {
  if (line.empty()) return false;
  unsigned char first = static_cast<unsigned char>(book.wordText(line[0])[0]);
  return first == 0x40 || first == 0xE2 || first == 0xA2;  // blank, S, s
}

// The records whose indexed lines hold the word or a form whose base form
// it is, found by scanning every decoded line.
std::vector<uint16_t> bruteForce(const br::Book& book, const std::string& word) {
  int64_t target = book.find(ebc(word));
  std::vector<uint16_t> found;
  for (size_t r = 0; r < book.records().size(); ++r) {
    bool hit = false;
    for (const br::Line& line : book.records()[r]) {
      if (!indexed(book, line)) continue;
      for (uint32_t w : line) {
        br::Text text = book.wordText(w);
        if (text.find_first_not_of('\x40') == br::Text::npos) continue;
        int64_t base = book.find(text);
        std::vector<uint32_t> lemmas = book.lemmasOf(static_cast<uint32_t>(base));
        hit = hit || (lemmas.empty() ? base == target
                                     : std::count(lemmas.begin(), lemmas.end(), target) > 0);
      }
    }
    if (hit) found.push_back(static_cast<uint16_t>(r + 1));
  }
  return found;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find("\r\n", at);
    out.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return out;
}

const char* const kSource =
    "LENU\r\n"
    "SHKEY1\r\n"
    "ctopicn 1\r\n"
    "ST  Running Fast\r\n"
    " The dog is running. Word and word, well-known.\r\n"
    " Another line,with WORD.   \r\n"
    "cmenu runs\r\n"
    "SHKEY2\r\n"
    "ST  Second\r\n"
    " Nothing here runs; it ran.\r\n"
    "SHKEY3\r\n"
    "ST  Third\r\n"
    " A word about running.\r\n";

class ReadBack : public testing::Test {
 protected:
  void SetUp() override {
    build.source(kSource);
    lemma("RUNNING", "RUN");
    lemma("RUNS", "RUN");
    lemma("RAN", "RUN");
    ASSERT_EQ(build.run(), 0);
  }
  test::Build build;
};

TEST_F(ReadBack, TopicsTitlesAndTextComeBackAsWritten) {
  br::Book book(build.book());
  std::vector<br::Topic> topics = br::topicsOf(book);
  ASSERT_EQ(topics.size(), 3u);
  EXPECT_EQ(br::toUtf8(topics[0].title), "Running Fast");
  EXPECT_EQ(br::toUtf8(topics[1].title), "Second");
  EXPECT_EQ(br::toUtf8(topics[2].title), "Third");
  // Each topic starts a text record; the "L" record before it is record 1.
  EXPECT_EQ(book.topics(), (std::vector<uint16_t>{2, 3, 4}));
  // The interchange text after the builder's normalisations: heading
  // records in small letters, blanks at a line's end dropped.
  std::vector<std::string> expected = lines(kSource);
  expected[1] = "shkey1";
  expected[5] = " Another line,with WORD.";
  expected[7] = "shkey2";
  expected[10] = "shkey3";
  std::vector<std::string> got;
  for (const br::Topic& t : topics)
    for (const br::Text& line : br::topicText(book, t)) got.push_back(br::toUtf8(line));
  EXPECT_EQ(got, std::vector<std::string>(expected.begin() + 1, expected.end()));
  EXPECT_EQ(br::toUtf8(br::renderLine(book, book.records()[0][0])), "LEIJENU");
}

TEST_F(ReadBack, AWordIsFoundThroughItsBaseFormInTheTopicsAScanFinds) {
  br::Book book(build.book());
  std::vector<br::Topic> topics = br::topicsOf(book);
  const struct {
    const char* word;
    std::vector<uint32_t> topics;
  } cases[] = {
      {"run", {1, 2, 3}},      // running (title and text), runs, ran; not the c-line
      {"RUNNING", {1, 2, 3}},  // an inflected form searches its base form
      {"Word", {1, 3}},        // Word, word, WORD all count for "word"
      {"dog", {1}},
      {"cmenu", {}},           // only in a line that is not indexed
      {"absent", {}},
  };
  for (const auto& c : cases) {
    std::vector<uint16_t> records = br::recordsOf(book, ebc(c.word));
    EXPECT_EQ(br::topicsHolding(topics, records), c.topics) << c.word;
    if (book.find(ebc(c.word)) >= 0 && book.lemmasOf(book.find(ebc(c.word))).empty()) {
      EXPECT_EQ(records, bruteForce(book, c.word)) << c.word;
    }
  }
  EXPECT_EQ(br::recordsOf(book, ebc("run")), bruteForce(book, "run"));
  // The builder attributes "running" to "run" only.
  EXPECT_EQ(book.xref().count(static_cast<uint32_t>(book.find(ebc("running")))), 0u);
}

// Enough distinct words spread over enough records for more than 100 data
// blocks: the directory moves out of the header into a cross-reference
// block, and every word is still found where a scan finds it.
TEST(ReadBackLarge, ADirectoryPastAHundredBlocksIsReadFromItsBlock) {
  test::Build build;
  const int kRecords = 8000, kWords = 420, kEvery = 9;
  auto wordOf = [](int j) {
    std::string w = "q";
    for (int k = 0; k < 3; ++k, j /= 26) w += static_cast<char>('a' + j % 26);
    return w;
  };
  std::string source = "LENU\r\n";
  for (int r = 0; r < kRecords; ++r) {
    // Heading records: each one a text record (and a topic) of its own.
    std::string line = "SHK" + std::to_string(r);
    for (int j = r % kEvery; j < kWords; j += kEvery) line += " " + wordOf(j);
    source += line + "\r\n";
  }
  build.source(source);
  ASSERT_EQ(build.run(), 0);
  br::Book book(build.book());
  EXPECT_EQ(book.field(26), 0);  // srch_off: the directory is not in the header
  EXPECT_GT(book.field(2204), 100);
  EXPECT_EQ(book.records().size(), static_cast<size_t>(kRecords + 1));
  for (int j : {0, 1, 200, 419}) {
    std::vector<uint16_t> records = br::recordsOf(book, ebc(wordOf(j)));
    EXPECT_EQ(records, bruteForce(book, wordOf(j))) << wordOf(j);
    EXPECT_EQ(records.size(), static_cast<size_t>((kRecords - j % kEvery + kEvery - 1) / kEvery));
  }
}

// Accented words (one with a small letter that has no capital) and
// numbers, which sort after every letter. Over nine sizes of the vocabulary
// one ends with a group of a single word without case variants; every word
// is found, whatever group it ends up in, and the text reads back.
TEST(ReadBackVocabulary, AccentedWordsAndNumbersAreAllFoundAtEverySize) {
  for (int numbers = 0; numbers < 9; ++numbers) {
    test::Build build;
    // Code page 850: \x82 e acute, \x94 o diaeresis, \xE1 sharp s, \x9D O slash.
    std::string line = " Caf\x82 Gr\x94\xE1" "e \x9Drsted";
    std::string utf8 = " Café Größe Ørsted";
    std::vector<std::string> words = {"café", "GRÖßE", "Ørsted", "ørsted"};
    for (int n = 1; n <= numbers; ++n) {
      line += " " + std::to_string(n);
      utf8 += " " + std::to_string(n);
      words.push_back(std::to_string(n));
    }
    build.source("LENU\r\nSHKEY1\r\nST  Words\r\n" + line + ".\r\n");
    ASSERT_EQ(build.run(), 0) << numbers;
    br::Book book(build.book());
    std::vector<br::Topic> topics = br::topicsOf(book);
    ASSERT_EQ(topics.size(), 1u) << numbers;
    for (const std::string& word : words)
      EXPECT_EQ(br::topicsHolding(topics, br::recordsOf(book, br::fromUtf8(word))),
                std::vector<uint32_t>{1})
          << numbers << " " << word;
    std::vector<std::string> text;
    for (const br::Text& t : br::topicText(book, topics[0])) text.push_back(br::toUtf8(t));
    EXPECT_EQ(text, (std::vector<std::string>{"shkey1", "ST  Words", utf8 + "."})) << numbers;
  }
}

// A word in 67 case forms: small letters, capitals, a capital first letter
// and 64 more, past what the flag byte's six bits count. Every form reads
// back exactly as written, and all of them are one word of the index.
TEST(ReadBackVocabulary, AWordIn67CaseFormsReadsBackAsWritten) {
  std::vector<std::string> forms = {"boatman", "BOATMAN", "Boatman"};
  for (int bits = 2; forms.size() < 67; ++bits) {  // bit k: letter k a capital
    std::string form = "boatman";
    for (int k = 0; k < 7; ++k)
      if (bits >> k & 1) form[k] = static_cast<char>(form[k] - 'a' + 'A');
    if (form != "BOATMAN" && form != "Boatman") forms.push_back(form);
  }
  std::string source = "LENU\r\nSHKEY1\r\nST  Forms\r\n";
  for (size_t i = 0; i < forms.size(); i += 10) {
    std::string line;
    for (size_t j = i; j < forms.size() && j < i + 10; ++j) line += " " + forms[j];
    source += line + "\r\n";
  }
  test::Build build;
  build.source(source);
  ASSERT_EQ(build.run(), 0);
  br::Book book(build.book());
  std::vector<std::string> got;
  for (const br::Record& record : book.records())
    for (const br::Line& line : record)
      for (uint32_t w : line) {
        std::string text = br::toUtf8(book.wordText(w));
        if (text.find_first_not_of(' ') != std::string::npos) got.push_back(text);
      }
  std::vector<std::string> want = {"LEIJENU", "shkey1", "ST", "Forms"};
  want.insert(want.end(), forms.begin(), forms.end());
  EXPECT_EQ(got, want);
  // One word: every form counts for its small-letter form.
  int64_t word = book.find(ebc("BoAtMaN"));
  ASSERT_GE(word, 0);
  EXPECT_EQ(br::toUtf8(book.wordText(static_cast<uint32_t>(word))), "boatman");
  EXPECT_EQ(br::recordsOf(book, ebc("boatman")), std::vector<uint16_t>{2});
}

}  // namespace
}  // namespace qvx::bookidx
