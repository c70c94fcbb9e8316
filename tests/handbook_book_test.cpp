// The sample BIF (samples/handbook.bif, its table included) through bif2boo
// with a small English dictionary compiled for the test, then read back with
// the reader stand-in: its contents, every topic's text against the kept
// interchange file, and the search by base form against a plain scan of the
// text the reader decompresses.
#include <gtest/gtest.h>

#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "booklinks.h"
#include "runprogram.h"
#include "tempdir.h"

namespace handbook_book_test {

namespace fs = std::filesystem;

const std::string kBin = QVX_BIN_DIR;
const std::string kSample = std::string(QVX_SOURCE_DIR) + "/samples/handbook.bif";

// Each line: a base form, its part of speech, its inflected forms. The
// forms are words of the sample; "hold", "boat" and "sell" occur only
// inflected, so those topics are found through the base form alone.
const char kLemmas[] =
    "keep\tverb\tkeeps\tkept\tkeeping\n"
    "rope\tnoun\tropes\n"
    "hold\tverb\tholds\theld\tholding\n"
    "boat\tnoun\tboats\n"
    "part\tnoun\tparts\n"
    "cleat\tnoun\tcleats\n"
    "sell\tverb\tsells\tsold\tselling\n";

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

std::vector<std::string> SplitLines(const std::string& text, const std::string& end) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    size_t stop = text.find(end, at);
    if (stop == std::string::npos) stop = text.size();
    lines.push_back(text.substr(at, stop - at));
    at = stop + end.size();
  }
  return lines;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Code page 850 (the interchange file's) as UTF-8 (what the reader prints).
std::string Cp850ToUtf8(const std::string& text) {
  iconv_t cd = iconv_open("UTF-8", "CP850");
  if (cd == reinterpret_cast<iconv_t>(-1)) return text;
  std::string out(text.size() * 4, '\0');
  char* in = const_cast<char*>(text.data());
  size_t inLeft = text.size(), outLeft = out.size();
  char* to = out.data();
  iconv(cd, &in, &inLeft, &to, &outLeft);
  iconv_close(cd);
  out.resize(out.size() - outLeft);
  return out;
}

// An interchange record as the book gives it back: a heading record's key in
// small letters, the pair 0x16 and blank left out, blanks at the end
// dropped. A record that is left with nothing holds no word and is not in
// the book.
std::string Normalised(std::string record) {
  for (size_t at; (at = record.find("\x16 ")) != std::string::npos;) record.erase(at, 2);
  record.erase(record.find_last_not_of(' ') + 1);
  if (record.compare(0, 2, "SH") == 0) record = Lower(record);
  return record;
}

// The headings of the sample as its author wrote them, in order: the title,
// the generated lists and every <hN> heading, markup taken out.
std::vector<std::string> HeadingsOf(const std::string& bif) {
  std::vector<std::string> headings;
  static const std::regex heading(R"(<(title|toc|figlist|tlist|index|h[0-9])\b[^>]*>([^\n]*))");
  static const std::regex tag("<[^>]*>");
  for (std::sregex_iterator it(bif.begin(), bif.end(), heading), end; it != end; ++it) {
    std::string text = std::regex_replace((*it)[2].str(), tag, "");
    text.erase(text.find_last_not_of(' ') + 1);
    headings.push_back(text);
  }
  return headings;
}

class HandbookBook : public ::testing::Test {
 protected:
  void SetUp() override {
    root = dir.str();
    for (const char* sub : {"install", "work", "book"}) fs::create_directories(root + "/" + sub);
    // The install folder: the built programs and modules, and the test's own
    // dictionary in place of the one the build made.
    for (const auto& entry : fs::directory_iterator(kBin)) {
      if (entry.path().extension() == ".DIC") continue;
      fs::create_symlink(entry.path(), root + "/install/" + entry.path().filename().string());
    }
    dir.write("en.txt", kLemmas);
    qvx::test::ProgramRun dictc = qvx::test::RunProgram(
        {kBin + "/dictc", root + "/en.txt", root + "/install/US.DIC"}, {}, {}, root);
    ASSERT_EQ(dictc.exit, 0) << dictc.out << dictc.err;

    // The sample with its picture beside it, as its author keeps them.
    fs::create_directories(root + "/doc");
    fs::copy_file(kSample, document());
    fs::copy_file(kBin + "/sample-picture.bmp", root + "/doc/winch.bmp");
    // --debug keeps the interchange file that the book is built from.
    run = convert({"--book", book(), "--debug"});
    ASSERT_EQ(run.exit, 0) << run.out << run.err;
    ASSERT_NE(run.out.find("result: 0"), std::string::npos) << run.out;
    interchange = ReadAll(root + "/work/hb.int");
    ASSERT_FALSE(interchange.empty());
  }

  std::string book() const { return root + "/book/handbook.boo"; }
  std::string document() const { return root + "/doc/handbook.bif"; }

  // bif2boo on the sample with the test's install folder and the options.
  qvx::test::ProgramRun convert(const std::vector<std::string>& options) {
    std::vector<std::string> argv = {kBin + "/bif2boo", "--install", root + "/install",
                                     "--work", root + "/work", "--instance", "hb"};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back(document());
    return qvx::test::RunProgram(argv, {}, {}, root);
  }

  // The value of one line of the reader's "info".
  std::string infoValue(const std::string& name) {
    qvx::test::ProgramRun run = read({"info"});
    EXPECT_EQ(run.exit, 0) << run.err;
    for (const std::string& line : SplitLines(run.out, "\n"))
      if (line.compare(0, name.size() + 1, name + ":") == 0)
        return line.substr(line.find_first_not_of(' ', name.size() + 1));
    return "";
  }

  qvx::test::ProgramRun read(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {kBin + "/bookread", book()};
    argv.insert(argv.end(), args.begin(), args.end());
    return qvx::test::RunProgram(argv, {}, {}, root);
  }

  // "number<TAB>title" lines of the reader's contents or search.
  std::vector<std::pair<int, std::string>> listing(const std::vector<std::string>& args) {
    qvx::test::ProgramRun run = read(args);
    EXPECT_EQ(run.exit, 0) << run.err;
    std::vector<std::pair<int, std::string>> out;
    for (const std::string& line : SplitLines(run.out, "\n")) {
      size_t tab = line.find('\t');
      if (tab == std::string::npos) continue;
      out.emplace_back(std::stoi(line.substr(0, tab)), line.substr(tab + 1));
    }
    return out;
  }

  std::set<int> topicsFound(const std::string& word) {
    std::set<int> topics;
    for (const auto& [number, title] : listing({"find", word})) topics.insert(number);
    return topics;
  }

  // A topic's stored records, as lines of text.
  std::vector<std::string> topicText(int number) {
    qvx::test::ProgramRun run = read({"topic", std::to_string(number), "--raw"});
    EXPECT_EQ(run.exit, 0) << run.err;
    return SplitLines(run.out, "\n");
  }

  qvx::test::TempDir dir;
  std::string root;
  std::string interchange;
  qvx::test::ProgramRun run;  // the conversion of SetUp
};

// Pictures are included unless the command leaves them out: the sample's
// BMP is in the book, converted without a word about it.
TEST_F(HandbookBook, ThePictureOfTheSampleIsInTheBook) {
  EXPECT_EQ(infoValue("Pictures"), "1");
  for (const char* number : {"QVX5098", "QVX5766", "QVX5768"})
    EXPECT_EQ(run.out.find(number), std::string::npos) << run.out;
}

// Left out by --no-pictures, the picture is said to be left out by the
// setting; nothing blames its type.
TEST_F(HandbookBook, PicturesLeftOutBySettingAreSaidToBe) {
  qvx::test::ProgramRun without = convert({"--book", book(), "--no-pictures"});
  ASSERT_EQ(without.exit, 0) << without.out << without.err;
  EXPECT_TRUE(std::regex_search(without.out, std::regex("QVX5401. \\[Q7B\\] The picture winch.bmp is left out "
                                                           "of the book: the build's setting leaves pictures out")))
      << without.out;
  EXPECT_EQ(without.out.find("QVX5768"), std::string::npos) << without.out;
  EXPECT_EQ(infoValue("Pictures"), "0");
}

TEST_F(HandbookBook, TheContentsListEveryHeadingOfTheSampleInOrder) {
  std::vector<std::pair<int, std::string>> toc = listing({"toc"});
  std::vector<std::string> headings = HeadingsOf(ReadAll(kSample));
  ASSERT_GE(headings.size(), 5u);
  // The topics' numbers run from 1; the headings appear among their titles
  // in the order of the document.
  for (size_t i = 0; i < toc.size(); ++i) EXPECT_EQ(toc[i].first, static_cast<int>(i + 1));
  size_t next = 0;
  for (const std::string& heading : headings) {
    size_t at = next;
    while (at < toc.size() && toc[at].second != heading) ++at;
    EXPECT_LT(at, toc.size()) << "heading \"" << heading << "\" missing or out of order";
    if (at < toc.size()) next = at + 1;
  }
  // As many topics as the interchange file announces.
  std::smatch count;
  ASSERT_TRUE(std::regex_search(interchange, count, std::regex("\r\nctopics=([0-9]+)\r\n")));
  EXPECT_EQ(toc.size(), std::stoul(count[1]));
}

TEST_F(HandbookBook, EveryTopicsTextIsTheInterchangeTextOfThatTopic) {
  // The interchange records of each topic, from its "SH" record to the next.
  std::vector<std::vector<std::string>> expected;
  for (const std::string& record : SplitLines(interchange, "\r\n")) {
    if (record.compare(0, 2, "SH") == 0) expected.emplace_back();
    if (expected.empty()) continue;  // the header, before the first topic
    std::string line = Normalised(record);
    if (!line.empty()) expected.back().push_back(Cp850ToUtf8(line));
  }
  ASSERT_EQ(listing({"toc"}).size(), expected.size());
  for (size_t t = 0; t < expected.size(); ++t)
    EXPECT_EQ(topicText(static_cast<int>(t + 1)), expected[t]) << "topic " << t + 1;
}

TEST_F(HandbookBook, AWordIsFoundThroughItsBaseFormInTheTopicsAScanFinds) {
  // The decompressed text of every topic, as the reader gives it.
  const size_t topics = listing({"toc"}).size();
  std::vector<std::vector<std::string>> texts;
  for (size_t t = 1; t <= topics; ++t) texts.push_back(topicText(static_cast<int>(t)));

  bool foundOnlyInflected = false;
  for (const std::string& entry : SplitLines(kLemmas, "\n")) {
    std::vector<std::string> fields = SplitLines(entry, "\t");
    const std::string& base = fields[0];
    std::set<std::string> forms = {base};
    forms.insert(fields.begin() + 2, fields.end());

    // The scan: a topic holds the lemma when a line the search covers (one
    // that begins with a blank, "S" or "s"; control records do not count)
    // holds one of its forms as a word, in any case.
    std::set<int> scanned;
    std::set<std::string> occurring;
    static const std::regex word("[A-Za-z0-9]+");
    for (size_t t = 0; t < texts.size(); ++t)
      for (const std::string& line : texts[t]) {
        if (line.empty() || (line[0] != ' ' && line[0] != 'S' && line[0] != 's')) continue;
        for (std::sregex_iterator it(line.begin(), line.end(), word), end; it != end; ++it) {
          std::string w = Lower(it->str());
          if (forms.count(w) == 0) continue;
          scanned.insert(static_cast<int>(t + 1));
          occurring.insert(w);
        }
      }
    EXPECT_FALSE(scanned.empty()) << base << " is not a word of the sample";
    EXPECT_EQ(topicsFound(base), scanned) << base;
    // Every form that occurs finds the same topics through its base form.
    for (const std::string& form : occurring)
      EXPECT_EQ(topicsFound(form), scanned) << form << " (" << base << ")";
    foundOnlyInflected = foundOnlyInflected || (!scanned.empty() && occurring.count(base) == 0);
  }
  EXPECT_TRUE(foundOnlyInflected) << "no lemma of the list is found only through an inflected form";
  EXPECT_TRUE(topicsFound("xyzzy").empty());
}

// The book's block links, read by the test's own reader written from the
// layout: every link lands on the section it names.
TEST_F(HandbookBook, EveryBlockLinkLandsOnItsSection) {
  EXPECT_EQ(qvx::test::BookLinkFaults(ReadAll(book())), std::vector<std::string>{});
}

}  // namespace handbook_book_test
