// The two sample notebooks built by bookbuild as a user runs them: the
// handbook (a stream document of type 200, through the pass-through read
// filter, with a picture) and the bakery notes (a plain-text document,
// through the plain-text read filter). The install folder holds the built
// modules and a small English dictionary compiled for the test. The books
// that come out are read back with the reader stand-in, which knows a book
// only from its documented layout; the expected contents are the samples'
// own, read here from their sources.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "runprogram.h"
#include "tempdir.h"

namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

Strings Lines(const std::string& text) {
  Strings lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The numbers of the messages written as "QVX1234E text".
std::vector<int> MessageNumbers(const std::string& text) {
  std::vector<int> numbers;
  for (size_t at = text.find("QVX"); at != std::string::npos; at = text.find("QVX", at + 3)) {
    std::string number = text.substr(at + 3, 5);
    if (number.size() == 5 && std::all_of(number.begin(), number.begin() + 4, ::isdigit) &&
        (number[4] == 'E' || number[4] == 'W'))
      numbers.push_back(std::stoi(number.substr(0, 4)));
  }
  return numbers;
}

// The words of a text: runs of letters and digits, a character outside
// ASCII (UTF-8) taken as a letter.
std::set<std::string> Words(const std::string& text) {
  std::set<std::string> words;
  std::string word;
  for (unsigned char c : text) {
    if (std::isalnum(c) != 0 || c >= 0x80) {
      word += static_cast<char>(c);
    } else if (!word.empty()) {
      words.insert(word);
      word.clear();
    }
  }
  if (!word.empty()) words.insert(word);
  return words;
}

// The first word of `text`, taken off it.
std::string TakeWord(std::string& text) {
  size_t begin = std::min(text.find_first_not_of(' '), text.size());
  size_t end = std::min(text.find(' ', begin), text.size());
  std::string word = text.substr(begin, end - begin);
  text.erase(0, end);
  return word;
}

// The text of an element without its markup: index entries and link
// targets are no text of the topic; the names of the other groups go.
std::string WithoutMarkup(const std::string& body) {
  std::string text;
  for (size_t i = 0; i < body.size(); ++i) {
    if (body[i] != '{') {
      text += body[i] == '}' ? ' ' : body[i];
      continue;
    }
    size_t nameEnd = std::min(body.find_first_of(" }", i), body.size());
    std::string name = body.substr(i + 1, nameEnd - i - 1);
    if (name == "index" || name == "anchor") {
      i = std::min(body.find('}', i), body.size());
    } else if (name == "ref") {
      std::string rest = body.substr(nameEnd);
      TakeWord(rest);  // the target
      i = body.size() - rest.size() - 1;
    } else {
      i = nameEnd - 1;
    }
    text += ' ';
  }
  return text;
}

// The running text of a stream description (samples/sample-icf.txt): its
// paragraphs, list items and table rows without their styles, numbers and
// markup.
std::string DescribedText(const std::string& description) {
  std::string text;
  for (std::string line : Lines(description)) {
    std::string keyword = TakeWord(line);
    if (keyword != "para" && keyword != "item" && keyword != "row") continue;
    size_t first = line.find_first_not_of(' ');
    if (first != std::string::npos && line[first] == '"') line.erase(0, line.find('"', first + 1) + 1);
    if (keyword == "item") TakeWord(line);  // its number
    text += WithoutMarkup(line) + "\n";
  }
  return text;
}

// A 32-bit big-endian field of the book file.
uint32_t Field32(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes.at(at + i));
  return value;
}

// Word forms of the samples' words, in the dictionary compiler's lemma list.
const char kLemmas[] =
    "run\tverb\truns\tran\trunning\n"
    "book\tnoun\tbooks\n"
    "build\tverb\tbuilds\tbuilt\tbuilding\n"
    "keep\tverb\tkeeps\tkept\tkeeping\n"
    "knead\tverb\tkneads\tkneaded\tkneading\n"
    "rise\tverb\trises\trose\trisen\trising\n"
    "loaf\tnoun\tloaves\n";

// A fresh install folder (links to the built programs and modules, and the
// test's own dictionary), settings, work and book folders.
class SampleBuild : public ::testing::Test {
 protected:
  void SetUp() override {
    root = dir.str();
    for (const char* sub : {"install", "store", "work", "book"})
      fs::create_directories(root + "/" + sub);
    for (const auto& entry : fs::directory_iterator(bin)) {
      // The test brings its own dictionary; what the build made stays as it is.
      if (entry.path().extension() == ".DIC") continue;
      fs::create_symlink(entry.path(), root + "/install/" + entry.path().filename().string());
    }
    dir.write("store/quarn7-defaults.ini", ReadAll(bin + "/quarn7-defaults.ini") +
                                               "DocumentDir=" + bin + "/\nRuleDir=" + bin +
                                               "/\nBookDir=" + root + "/book/\nWorkDir=" +
                                               root + "/work/\n");
  }

  // The dictionary of U.S. English, compiled from a lemma list.
  void compileDictionary(const std::string& lemmas) {
    dir.write("en.txt", lemmas);
    qvx::test::ProgramRun dictc =
        qvx::test::RunProgram({bin + "/dictc", root + "/en.txt", root + "/install/US.DIC"}, {},
                              {}, root);
    ASSERT_EQ(dictc.exit, 0) << dictc.out << dictc.err;
  }

  qvx::test::ProgramRun build(const std::string& notebook) {
    return buildNotebook(std::string(QVX_SOURCE_DIR) + "/samples/" + notebook);
  }
  qvx::test::ProgramRun buildNotebook(const std::string& path) {
    return qvx::test::RunProgram({bin + "/bookbuild", "--settings", root + "/store", path},
                                 {"QUARN7BIN=" + root + "/install/"}, {"QUARN7"}, root);
  }

  // A German plain-text document and its notebook in the test's folder:
  // the notebook's path.
  std::string germanNotebook(const std::string& text) {
    dir.write("german.txt", text);
    return dir.write("german-notebook.txt",
                     "<NotebookFile>\n<Document Name = " + root + "/german.txt>\n"
                     "<Rules File Name = sample.rul>\n<Book File Name = german.boo>\n"
                     "<Title Page = Titelseite>\n<Book Title = Notizen>\n"
                     "<Table Of Contents = Inhalt>\n<Language = German>\n<Codepage = 850>\n"
                     "<Include Graphics? = Yes>\n<Start Skim ? = No>\n"
                     "<Continue with missing references? = Yes>\n<Debug Mode = No>\n");
  }

  // Builds a sample that must build, with its messages (numbers) and the
  // book's path.
  void buildSample(const std::string& notebook, const std::string& book,
                   const std::vector<int>& messages) {
    qvx::test::ProgramRun run = build(notebook);
    ASSERT_EQ(run.exit, 0) << run.out << run.err;
    // Every stage ran, in order; the book's place is the last line.
    size_t at = 0;
    for (const char* status : {"QVX1099W", "QVX1009W", "QVX1002W", "QVX1012W", "QVX1014W",
                               "QVX1016W", "QVX1018W", "QVX1101W"}) {
      at = run.out.find(status, at);
      ASSERT_NE(at, std::string::npos) << status << "\n" << run.out;
    }
    EXPECT_EQ(Lines(run.out).back(), "book: " + root + "/book/" + book);
    EXPECT_EQ(MessageNumbers(run.err), messages) << run.err;
    ASSERT_TRUE(fs::exists(root + "/book/" + book));
    EXPECT_TRUE(fs::is_empty(root + "/work")) << "work files left behind";
    bookPath = root + "/book/" + book;
  }

  qvx::test::ProgramRun read(const Strings& args) {
    Strings argv = {bin + "/bookread", bookPath};
    argv.insert(argv.end(), args.begin(), args.end());
    return qvx::test::RunProgram(argv, {}, {}, root);
  }

  // The titles of the table of contents, in order.
  Strings contents() {
    qvx::test::ProgramRun toc = read({"toc"});
    EXPECT_EQ(toc.exit, 0) << toc.err;
    Strings titles;
    for (const std::string& line : Lines(toc.out))
      titles.push_back(line.substr(std::min(line.find('\t') + 1, line.size())));
    return titles;
  }

  // The titles of the topics where the word is found.
  Strings found(const std::string& word) {
    qvx::test::ProgramRun run = read({"find", word});
    EXPECT_EQ(run.exit, 0) << run.err;
    Strings titles;
    for (const std::string& line : Lines(run.out))
      titles.push_back(line.substr(std::min(line.find('\t') + 1, line.size())));
    return titles;
  }

  // The text of every topic of the book.
  std::string bookText() {
    std::string text;
    size_t topics = contents().size();
    for (size_t n = 1; n <= topics; ++n) {
      qvx::test::ProgramRun topic = read({"topic", std::to_string(n)});
      EXPECT_EQ(topic.exit, 0) << n << ": " << topic.err;
      text += topic.out;
    }
    return text;
  }

  // Every word of the document's text is a word of the book's.
  void expectEveryWordIn(const std::string& documentText) {
    std::set<std::string> inBook = Words(bookText());
    std::set<std::string> inDocument = Words(documentText);
    ASSERT_GT(inDocument.size(), 100u);
    for (const std::string& word : inDocument)
      EXPECT_TRUE(inBook.count(word)) << "\"" << word << "\" is not in the book";
  }

  qvx::test::TempDir dir;
  std::string root, bookPath;
  const std::string bin = QVX_BIN_DIR;
};

// The handbook: every heading of the document in the contents, in order,
// after the title page, contents and figure list and before the index.
TEST_F(SampleBuild, TheHandbookHoldsItsHeadingsTextAndPicture) {
  compileDictionary(kLemmas);
  ASSERT_NO_FATAL_FAILURE(buildSample("sample-notebook.txt", "sample.boo", {}));
  EXPECT_EQ(contents(),
            (Strings{"Title Page", "Table of Contents", "Figures", "Welcome to the sample book",
                     "Who reads this handbook", "Building a book", "Before a build",
                     "During a build", "After a build", "Options of the build",
                     "Pictures in a book", "Picture types", "Messages of a build",
                     "Reading a message", "Where messages go", "Index"}));
  expectEveryWordIn(DescribedText(ReadAll(std::string(QVX_SOURCE_DIR) + "/samples/sample-icf.txt")));

  // The picture part holds the one picture: ordinal 1 ("1" in EBCDIC, then
  // blanks), an image member with its bytes.
  const std::string bytes = ReadAll(bookPath);
  ASSERT_GT(bytes.size(), 4096u);
  EXPECT_EQ(Field32(bytes, 4), 1u);
  EXPECT_EQ(bytes.substr(280, 8), "\xF1\x40\x40\x40\x40\x40\x40\x40");
  const uint32_t member = Field32(bytes, 288);
  EXPECT_EQ(member >> 24, 0xC9u);
  EXPECT_GT(member & 0xFFFFFF, 0u);
}

// "Building a book" says "kept" and never "keep"; "Before a build" says
// "Keep", the table of "Options of the build" "Keeps". The base form finds
// all three, and so does each other form; no other topic has any.
TEST_F(SampleBuild, TheHandbooksWordsAreFoundByTheirBaseForms) {
  compileDictionary(kLemmas);
  ASSERT_NO_FATAL_FAILURE(buildSample("sample-notebook.txt", "sample.boo", {}));
  for (const char* word : {"keep", "kept", "KEEPS"})
    EXPECT_EQ(found(word), (Strings{"Building a book", "Before a build", "Options of the build"}))
        << word;
  // Words outside plain ASCII come through the converter into the book and
  // are found in any case.
  for (const char* word : {"café", "GRÖßE", "ørsted"})
    EXPECT_EQ(found(word), Strings{"Welcome to the sample book"}) << word;
  EXPECT_EQ(found("xyzzy"), Strings{});
}

// A plain-text document has no styles, so no headings: its text is the
// book's one topic after the title page and contents. Its stream has no
// style sheet, which the write filter notes (7003) without failing.
TEST_F(SampleBuild, ThePlainTextNotesBecomeABookFoundByBaseForms) {
  compileDictionary(kLemmas);
  ASSERT_NO_FATAL_FAILURE(buildSample("bakery-notebook.txt", "bakery.boo", {7003}));
  EXPECT_EQ(contents(), (Strings{"Title Page", "Table of Contents", "Front"}));
  expectEveryWordIn(ReadAll(std::string(QVX_SOURCE_DIR) + "/samples/bakery-notes.txt"));
  for (const char* word : {"café", "BRÛLÉE", "façade", "zürich"})
    EXPECT_EQ(found(word), Strings{"Front"}) << word;
  // The notes say "kneaded" and "Kneading" but never "knead": the base
  // form finds them.
  for (const char* word : {"knead", "kneaded", "rise", "risen", "loaf", "LOAVES"})
    EXPECT_EQ(found(word), Strings{"Front"}) << word;
  EXPECT_EQ(found("xyzzy"), Strings{});
}

// The real German dictionary (compiled with the full-form lexicon): plurals
// with umlauts, a strong verb's past and a comparative find their topic by
// their base forms.
TEST_F(SampleBuild, GermanFullFormsFindTheTopicByTheirBaseForms) {
  const std::string german = bin + "/DEUTSCH.DIC";
  if (!fs::exists(german)) GTEST_SKIP() << "DEUTSCH.DIC is not built (QVX_DICT_DEUTSCH)";
  fs::create_symlink(german, root + "/install/DEUTSCH.DIC");
  qvx::test::ProgramRun run = buildNotebook(germanNotebook("Die Mütter gingen mit größeren Kindern.\n"));
  ASSERT_EQ(run.exit, 0) << run.out << run.err;
  bookPath = root + "/book/german.boo";
  // A plain-text document is one topic, after the title page and contents.
  const Strings topic = {contents().back()};
  for (const char* word : {"Mutter", "gehen", "groß", "Kind", "Mütter", "GINGEN"})
    EXPECT_EQ(found(word), topic) << word;
  EXPECT_EQ(found("Vater"), Strings{});
}

// A dictionary that is there but damaged ends the build with the message
// that names it; the book built before stays as it was.
TEST_F(SampleBuild, ADamagedDictionaryIsNamedAndTheOldBookStays) {
  dir.write("de.txt", "Mutter\tnoun\tMütter\tMüttern\ngehen\tverb\tging\tgingen\tgegangen\n");
  qvx::test::ProgramRun dictc = qvx::test::RunProgram(
      {bin + "/dictc", "--language", "4841", root + "/de.txt", root + "/install/DEUTSCH.DIC"}, {}, {}, root);
  ASSERT_EQ(dictc.exit, 0) << dictc.out << dictc.err;
  const std::string notebook = germanNotebook("Die Mütter gingen.\n");
  ASSERT_EQ(buildNotebook(notebook).exit, 0);
  const std::string good = ReadAll(root + "/install/DEUTSCH.DIC");
  const std::string book = ReadAll(root + "/book/german.boo");
  ASSERT_FALSE(book.empty());
  // Header fields (big-endian 16-bit): block size at 14, section 3 (the
  // category table) at 54/56, section 2 at 100/102, section 6 at 74.
  auto get16 = [](const std::string& b, size_t at) {
    return static_cast<unsigned>(static_cast<unsigned char>(b[at]) << 8 | static_cast<unsigned char>(b[at + 1]));
  };
  auto put16 = [](std::string& b, size_t at, unsigned v) {
    b[at] = static_cast<char>(v >> 8);
    b[at + 1] = static_cast<char>(v & 0xFF);
  };
  ASSERT_EQ(get16(good, 14), 512u);
  ASSERT_NE(get16(good, 74), 0u);
  const struct {
    const char* what;
    std::function<void(std::string&)> damage;
  } cases[] = {
      {"category table gone", [&](std::string& b) { put16(b, 54, 0), put16(b, 56, 0); }},
      {"section 2 moved", [&](std::string& b) { put16(b, 100, get16(b, 50)); }},
      {"block size 513", [&](std::string& b) { put16(b, 14, 513); }},
      {"section 6 off its mark", [&](std::string& b) { b[size_t{get16(b, 74)} * 512] ^= 0x40; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = good;
    c.damage(bytes);
    fs::remove(root + "/install/DEUTSCH.DIC");
    dir.write("install/DEUTSCH.DIC", bytes);
    qvx::test::ProgramRun run = buildNotebook(notebook);
    EXPECT_EQ(run.exit, 1) << run.out << run.err;
    // The plain-text document's note (7003), then the one error, which
    // names the file and is the build's failure code.
    for (int number : MessageNumbers(run.err)) EXPECT_TRUE(number == 7003 || number == 5044) << run.err;
    EXPECT_NE(run.err.find("QVX5044E The dictionary " + root + "/install/DEUTSCH.DIC is damaged"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(ReadAll(root + "/book/german.boo"), book);
  }
}

TEST_F(SampleBuild, ADictionaryThatIsNoDictionaryEndsTheBuildAndLeavesNoBook) {
  dir.write("install/US.DIC", "placeholder");
  qvx::test::ProgramRun run = build("sample-notebook.txt");
  EXPECT_EQ(run.exit, 1) << run.out << run.err;
  // The converter gets to the book file builder, which cannot use the
  // placeholder, and the book is not built.
  EXPECT_NE(run.out.find("QVX1018W"), std::string::npos) << run.out;
  std::vector<int> messages = MessageNumbers(run.err);
  EXPECT_NE(std::find(messages.begin(), messages.end(), 5044), messages.end()) << run.err;
  EXPECT_NE(run.err.find("US.DIC"), std::string::npos) << run.err;
  for (int number : messages) {
    EXPECT_GE(number, 5000) << run.err;
    EXPECT_LT(number, 6000) << run.err;
  }
  EXPECT_NE(run.out.find("QVX1105W"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("book: "), std::string::npos) << run.out;
  EXPECT_TRUE(fs::is_empty(root + "/book"));
}

}  // namespace
