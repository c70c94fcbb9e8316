// The two sample notebooks built by bookbuild as a user runs them: the
// handbook (a stream document of type 200, through the pass-through read
// filter, with a picture) and the bakery notes (a plain-text document,
// through the plain-text read filter). The install folder holds the built
// modules and a small English dictionary compiled for the test. The books
// that come out are read back with the reader stand-in, which knows a book
// only from its documented layout; the expected contents are the samples'
// own, read here from their sources. A small stream document written by
// mkicf in the test shows a footnote's paragraphs and table in the book; a
// presentation written by mkslides goes through the presentation filter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "booklinks.h"
#include "runprogram.h"
#include "tempdir.h"

namespace sample_build_test {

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

uint16_t Field16(const std::string& bytes, size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(bytes.at(at)) << 8 |
                               static_cast<unsigned char>(bytes.at(at + 1)));
}

// Record words of the stored topics, which a topic shown as the reader
// shows it must not hold.
const char* const kRecordWords[] = {"sh",       "ctopicn",  "cparent", "cforwardlevel",
                                    "csummary", "chdlevel", "cz ",     "cselect",
                                    "cfont",    "cmenu",    "cmitem",  "cemenu",
                                    "ctoce",    "ctocdef",  "cidelm",  "cgpsep",
                                    "citerm",   "SR",       "SI ",     "ST  "};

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

  static std::string sample(const std::string& name) {
    return std::string(QVX_SOURCE_DIR) + "/samples/" + name;
  }

  qvx::test::ProgramRun build(const std::string& notebook) {
    return qvx::test::RunProgram({bin + "/bookbuild", "--settings", root + "/store", notebook},
                                 {"QUARN7BIN=" + root + "/install/"}, {"QUARN7"}, root);
  }

  qvx::test::ProgramRun buildNotebook(const std::string& path) { return build(path); }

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

  // Builds a notebook that must build, with its messages (numbers) and the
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

  // The titles of the topics where the word is found: the search's
  // "number<TAB>title" lines, not the lines found in them.
  Strings found(const std::string& word) {
    qvx::test::ProgramRun run = read({"find", word});
    EXPECT_EQ(run.exit, 0) << run.err;
    Strings titles;
    for (const std::string& line : Lines(run.out))
      if (line.find('\t') != std::string::npos) titles.push_back(line.substr(line.find('\t') + 1));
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

  // "Name: value" lines of `bookread BOOK info`, the names trimmed.
  std::map<std::string, std::string> info() {
    qvx::test::ProgramRun run = read({"info"});
    EXPECT_EQ(run.exit, 0) << run.err;
    std::map<std::string, std::string> values;
    for (const std::string& line : Lines(run.out)) {
      size_t colon = line.find(':');
      if (colon == std::string::npos) continue;
      size_t value = std::min(line.find_first_not_of(' ', colon + 1), line.size());
      values[line.substr(line.find_first_not_of(' '), colon - line.find_first_not_of(' '))] =
          line.substr(value);
    }
    return values;
  }

  // The figures of `info` are those of the book's headers, read here from
  // the file's bytes.
  void expectInfoOfHeaders(const std::string& title) {
    const std::string bytes = ReadAll(bookPath);
    const size_t head = size_t{Field16(bytes, 0)} * 4096;
    auto blocks = [](uint32_t n) {
      return std::to_string(n) + (n == 1 ? " block, " : " blocks, ") + std::to_string(n * 4096) +
             " bytes";
    };
    std::map<std::string, std::string> got = info();
    EXPECT_EQ(got["Title"], title);
    EXPECT_EQ(got["Language"], "ENGL");
    EXPECT_EQ(got["Code page"], "850 (text stored in EBCDIC 500)");
    EXPECT_EQ(got["Topics"], std::to_string(Field16(bytes, head + 62)));
    EXPECT_EQ(got["Words"], std::to_string(Field16(bytes, head + 42)) + " (" +
                                std::to_string(Field16(bytes, head + 44)) +
                                " with their case variants)");
    // One table of lemma pairs in the header, no lemma block after it.
    ASSERT_EQ(Field16(bytes, head + 606), 0);
    EXPECT_EQ(got["Lemmas"],
              std::to_string(Field16(bytes, head + 604)) + " pairs of a word form and its base form");
    EXPECT_EQ(got["Pictures"], std::to_string(Field32(bytes, 4)));
    EXPECT_EQ(got["Picture part"], blocks(Field16(bytes, 0)));
    EXPECT_EQ(got["Builder part"], blocks(Field16(bytes, head + 22)));
    EXPECT_EQ(bytes.size(), (Field16(bytes, 0) + Field16(bytes, head + 22)) * 4096u);
    EXPECT_EQ(got["vocabulary"], blocks(Field16(bytes, head + 46)));
    EXPECT_EQ(got["text"], blocks(Field16(bytes, head + 56)) + ", " +
                               std::to_string(Field16(bytes, head + 54)) + " records");
    EXPECT_EQ(got["cross-reference data"], blocks(Field16(bytes, head + 2204)));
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
  ASSERT_NO_FATAL_FAILURE(buildSample(sample("sample-notebook.txt"), "sample.boo", {}));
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
  expectInfoOfHeaders("A Sample Book");
}

// "Building a book" says "kept" and never "keep"; "Before a build" says
// "Keep", the table of "Options of the build" "Keeps". The base form finds
// all three, and so does each other form; no other topic has any.
TEST_F(SampleBuild, TheHandbooksWordsAreFoundByTheirBaseForms) {
  compileDictionary(kLemmas);
  ASSERT_NO_FATAL_FAILURE(buildSample(sample("sample-notebook.txt"), "sample.boo", {}));
  for (const char* word : {"keep", "kept", "KEEPS"})
    EXPECT_EQ(found(word), (Strings{"Building a book", "Before a build", "Options of the build"}))
        << word;
  // Off a terminal the forms found stand in brackets, in the lines that
  // hold them (a table row among them).
  EXPECT_EQ(read({"find", "kept"}).out,
            "Searched for the base form keep.\n"
            "6\tBuilding a book\n"
            "    The work files of a build are [kept] only in debug mode.\n"
            "7\tBefore a build\n"
            "    - [Keep] the document and its rules file in one folder.\n"
            "10\tOptions of the build\n"
            "    --debug         [Keeps] the work files of the build.\n");
  EXPECT_EQ(read({"find", "xyzzy"}).out, "\"xyzzy\" is not a word of the book.\n");
  // Words outside plain ASCII come through the converter into the book and
  // are found in any case.
  for (const char* word : {"café", "GRÖßE", "ørsted"})
    EXPECT_EQ(found(word), Strings{"Welcome to the sample book"}) << word;
  EXPECT_EQ(found("xyzzy"), Strings{});
}

// Two topics of the handbook as its reader shows them, written here from
// the sample's source: the numbered list, the note and the menu of
// "Building a book"; the table and the footnote of "Picture types". Links
// and menu entries name the topic they lead to. No topic shows a stored
// record word, which --raw still gives.
TEST_F(SampleBuild, TheReaderShowsTheHandbooksTopicsAsItsReaderWould) {
  compileDictionary(kLemmas);
  ASSERT_NO_FATAL_FAILURE(buildSample(sample("sample-notebook.txt"), "sample.boo", {}));
  EXPECT_EQ(read({"topic", "6"}).out,
            "Building a book\n"
            "===============\n"
            "\n"
            "A book is built in three steps:\n"
            "\n"
            "1.   Write the document and choose its paragraph styles.\n"
            "2.   Name the rules file that maps the styles to book elements.\n"
            "3.   Run the build and open the finished book.\n"
            "\n"
            "Note: The work files of a build are kept only in debug mode.\n"
            "\n"
            "Sub-topics:\n"
            "  Before a build (topic 7)\n"
            "  During a build (topic 8)\n"
            "  After a build (topic 9)\n");
  EXPECT_EQ(read({"topic", "12"}).out,
            "Picture types\n"
            "=============\n"
            "\n"
            " Picture types the build converts\n"
            "\n"
            " Type        Read with\n"
            " BMP         the bitmap reader\n"
            " GIF         the GIF reader\n"
            " PNG         the PNG reader\n"
            " JPEG        the JPEG reader\n"
            " TIFF        the TIFF reader\n"
            "\n"
            "Pictures of other types are left out of the book, and a message says which. (3)\n"
            "\n"
            "(3) The text around a picture that is left out stays in the book.\n");
  // A reference names its target's topic; the picture is a line of its own.
  const std::string links = read({"topic", "5"}).out + read({"topic", "11"}).out;
  EXPECT_NE(links.find("Writers start with Building a book (topic 6)"), std::string::npos) << links;
  EXPECT_NE(links.find("\n[Picture 1: IM image, "), std::string::npos) << links;

  const size_t topics = contents().size();
  for (size_t n = 1; n <= topics; ++n)
    for (const std::string& line : Lines(read({"topic", std::to_string(n)}).out))
      for (const char* word : kRecordWords)
        EXPECT_NE(line.rfind(word, 0), 0u) << "topic " << n << ": " << line;
  const std::string raw = read({"topic", "6", "--raw"}).out;
  for (const char* record : {"\nctopicn 6\n", "\ncz FLOW LI 3 8\n", "\ncmitem 1.2.1 Before a build\n"})
    EXPECT_NE(raw.find(record), std::string::npos) << record << raw;
}

// Both sample books, read by the test's own reader of block links: text_blk
// is the index blocks + 1, the directory's first data block the blocks
// before the data + 1, and every link lands on its section.
TEST_F(SampleBuild, EveryBlockLinkOfBothSampleBooksLandsOnItsSection) {
  compileDictionary(kLemmas);
  ASSERT_NO_FATAL_FAILURE(buildSample(sample("sample-notebook.txt"), "sample.boo", {}));
  EXPECT_EQ(qvx::test::BookLinkFaults(ReadAll(bookPath)), Strings{});
  ASSERT_NO_FATAL_FAILURE(buildSample(sample("bakery-notebook.txt"), "bakery.boo", {7003}));
  EXPECT_EQ(qvx::test::BookLinkFaults(ReadAll(bookPath)), Strings{});
}

// A plain-text document has no styles, so no headings: its text is the
// book's one topic after the title page and contents. Its stream has no
// style sheet, which the write filter notes (7003) without failing.
TEST_F(SampleBuild, ThePlainTextNotesBecomeABookFoundByBaseForms) {
  compileDictionary(kLemmas);
  ASSERT_NO_FATAL_FAILURE(buildSample(sample("bakery-notebook.txt"), "bakery.boo", {7003}));
  EXPECT_EQ(contents(), (Strings{"Title Page", "Table of Contents", "Front"}));
  expectInfoOfHeaders("Notes from the Corner Bakery");
  expectEveryWordIn(ReadAll(std::string(QVX_SOURCE_DIR) + "/samples/bakery-notes.txt"));
  for (const char* word : {"café", "BRÛLÉE", "façade", "zürich"})
    EXPECT_EQ(found(word), Strings{"Front"}) << word;
  // The notes say "kneaded" and "Kneading" but never "knead": the base
  // form finds them.
  for (const char* word : {"knead", "kneaded", "rise", "risen", "loaf", "LOAVES"})
    EXPECT_EQ(found(word), Strings{"Front"}) << word;
  EXPECT_EQ(found("xyzzy"), Strings{});
}

// A footnote of two paragraphs and a table, with text after the table: a
// stream written by mkicf goes through the whole build. The footnote's
// paragraphs stay apart in the book, and each word of it is found.
TEST_F(SampleBuild, AFootnoteKeepsItsParagraphsAndTable) {
  compileDictionary(kLemmas);
  dir.write("notes.txt",
            "document 200\n"
            "style \"Normal\"\n"
            "para \"Heading 1\" Animals of the river\n"
            "para The heron fishes{note}\n"
            "para Aardvark burrows\n"
            "para Badger digs\n"
            "table 12 12\n"
            "row Marmot | Walrus\n"
            "end\n"
            "text Tapir swims\n"
            "endnote quietly.\n"
            "para \"Heading 1\" Animals of the hills\n"
            "para Goats climb.\n");
  qvx::test::ProgramRun mkicf =
      qvx::test::RunProgram({bin + "/mkicf", root + "/notes.txt", root + "/notes.icf"}, {}, {}, root);
  ASSERT_EQ(mkicf.exit, 0) << mkicf.err;
  dir.write("notes-notebook.txt", "<NotebookFile>\n"
                                  "<Notebook Name = notes.bbo>\n"
                                  "<Document Name = " + root + "/notes.icf>\n"
                                  "<Rules File Name = sample.rul>\n"
                                  "<Book File Name = notes.boo>\n"
                                  "<Book Title = River Notes>\n"
                                  "<Language = U.S. English>\n"
                                  "<Codepage = 850>\n"
                                  "<Start Skim ? = No>\n"
                                  "<Debug Mode = No>\n");
  ASSERT_NO_FATAL_FAILURE(buildSample(root + "/notes-notebook.txt", "notes.boo", {}));

  const Strings river = found("heron");
  ASSERT_EQ(river.size(), 1u);
  // Every word of the footnote is in the topic of its paragraph, and the
  // words at the paragraph ends stand apart.
  for (const char* word : {"aardvark", "burrows", "badger", "digs", "marmot", "walrus", "tapir", "swims"})
    EXPECT_EQ(found(word), river) << word;
  EXPECT_EQ(found("burrowsBadger"), Strings{});
  EXPECT_EQ(found("digsMarmot"), Strings{});
  std::set<std::string> words = Words(bookText());
  for (const char* word : {"burrows", "Badger", "digs", "Tapir"}) EXPECT_TRUE(words.count(word)) << word;
  EXPECT_EQ(found("goats"), Strings{"Animals of the hills"});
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
    for (int number : MessageNumbers(run.err)) EXPECT_TRUE(number == 7003 || number == 5048) << run.err;
    EXPECT_NE(run.err.find("QVX5048E The dictionary " + root + "/install/DEUTSCH.DIC is damaged"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(ReadAll(root + "/book/german.boo"), book);
  }
}

TEST_F(SampleBuild, ADictionaryThatIsNoDictionaryEndsTheBuildAndLeavesNoBook) {
  dir.write("install/US.DIC", "placeholder");
  qvx::test::ProgramRun run = build(sample("sample-notebook.txt"));
  EXPECT_EQ(run.exit, 1) << run.out << run.err;
  // The converter gets to the book file builder, which cannot use the
  // placeholder, and the book is not built.
  EXPECT_NE(run.out.find("QVX1018W"), std::string::npos) << run.out;
  std::vector<int> messages = MessageNumbers(run.err);
  EXPECT_NE(std::find(messages.begin(), messages.end(), 5048), messages.end()) << run.err;
  EXPECT_NE(run.err.find("US.DIC"), std::string::npos) << run.err;
  for (int number : messages) {
    EXPECT_GE(number, 5000) << run.err;
    EXPECT_LT(number, 6000) << run.err;
  }
  EXPECT_NE(run.out.find("QVX1105W"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("book: "), std::string::npos) << run.out;
  EXPECT_TRUE(fs::is_empty(root + "/book"));
}

// A presentation written by mkslides, built in debug mode so that the
// work files stay: the presentation filter writes the slides' lines in the
// book's code page, which the BIF keeps; the book finds a word of the last
// slide by its base form. Plain lines carry no styles, so the whole text is
// one topic, as with plain text.
class SlidesBuild : public SampleBuild {
 protected:
  // The notebook of `document` with the code page `page`, in debug mode.
  std::string slidesNotebook(const std::string& document, int page) {
    return dir.write("slides-notebook.txt",
                     "<NotebookFile>\n<Document Name = " + document +
                         ">\n<Rules File Name = sample.rul>\n<Book File Name = slides.boo>\n"
                         "<Title Page = Title Page>\n<Book Title = Slides>\n"
                         "<Table Of Contents = Contents>\n<Language = U.S. English>\n"
                         "<Codepage = " + std::to_string(page) + ">\n"
                         "<Include Graphics? = Yes>\n<Start Skim ? = No>\n"
                         "<Continue with missing references? = Yes>\n<Debug Mode = Yes>\n");
  }
  // mkslides SLIDES OUT [flags]: the presentation's path.
  std::string makeSlides(const std::string& text, const Strings& flags = {}) {
    dir.write("slides.txt", text);
    Strings argv = {bin + "/mkslides"};
    argv.insert(argv.end(), flags.begin(), flags.end());
    argv.push_back(root + "/slides.txt");
    argv.push_back(root + "/slides.ppt");
    qvx::test::ProgramRun run = qvx::test::RunProgram(argv, {}, {}, root);
    EXPECT_EQ(run.exit, 0) << run.err;
    return root + "/slides.ppt";
  }
  // The one work file with this extension (the build keeps its work files
  // in a folder of its own in the work folder).
  std::string workFile(const std::string& extension) {
    for (const auto& entry : fs::recursive_directory_iterator(root + "/work"))
      if (entry.path().extension() == extension) return entry.path().string();
    return "";
  }
  // The BIF's bytes read as `codec` by Python, as UTF-8.
  std::string decoded(const std::string& path, const std::string& codec) {
    qvx::test::ProgramRun run = qvx::test::RunProgram(
        {"/usr/bin/python3", "-c",
         "import sys; sys.stdout.buffer.write(open(sys.argv[1], 'rb').read().decode(sys.argv[2])"
         ".encode('utf-8'))",
         path, codec},
        {}, {}, root);
    EXPECT_EQ(run.exit, 0) << run.err;
    return run.out;
  }
};

const char kSlides[] =
    "master: Corner Bakery\n"
    "Morning bread\nThe caf\xC3\xA9 opens at six\nZ\xC3\xBCrich rye and Stra\xC3\x9F" "e loaves\n"
    "---\nThe oven\nIt is hot by five\n"
    "---\nClosing\nThe dough rose overnight\n";

TEST_F(SlidesBuild, APresentationBecomesABookInEachCodePage) {
  compileDictionary(kLemmas);
  for (int page : {850, 437}) {
    SCOPED_TRACE(page);
    for (const auto& entry : fs::directory_iterator(root + "/work")) fs::remove_all(entry.path());
    const std::string document = makeSlides(kSlides);
    const std::string before = ReadAll(document);
    qvx::test::ProgramRun run = build(slidesNotebook(document, page));
    ASSERT_EQ(run.exit, 0) << run.out << run.err;
    EXPECT_EQ(ReadAll(document), before);
    bookPath = root + "/book/slides.boo";

    // The filter's output: the slides' lines, CR LF, in the book's page
    // (é ü ß are 82 81 E1 in both), a form feed after each slide.
    EXPECT_EQ(ReadAll(workFile(".icf")),
              "Corner Bakery\r\nMorning bread\r\nThe caf\x82 opens at six\r\n"
              "Z\x81rich rye and Stra\xE1" "e loaves\r\n\f"
              "The oven\r\nIt is hot by five\r\n\fClosing\r\nThe dough rose overnight\r\n\f");
    // The BIF holds each line as a paragraph in slide order; Python's codec
    // of the page reads the letters back.
    const std::string bif = decoded(workFile(".bif"), "cp" + std::to_string(page));
    size_t at = 0;
    for (const char* line : {"Corner Bakery", "Morning bread", "The café opens at six",
                             "Zürich rye and Straße loaves", "The oven", "It is hot by five",
                             "Closing", "The dough rose overnight"}) {
      at = bif.find(line, at);
      ASSERT_NE(at, std::string::npos) << line << "\n" << bif;
    }
    EXPECT_EQ(contents(), (Strings{"Title Page", "Contents", "Front"}));
    EXPECT_EQ(found("rise"), Strings{"Front"});
    EXPECT_EQ(found("café"), Strings{"Front"});
  }
}

TEST_F(SlidesBuild, ADamagedPresentationEndsTheBuildAndStaysAsItWas) {
  compileDictionary(kLemmas);
  const std::string document = makeSlides(kSlides, {"--plain"});
  const std::string damaged = ReadAll(document).substr(0, 200);
  dir.write("slides.ppt", damaged);
  qvx::test::ProgramRun run = build(slidesNotebook(document, 850));
  EXPECT_NE(run.exit, 0) << run.out << run.err;
  // The message is written once (the closing line names its number again).
  const std::string message = "QVX0552E The conversion";
  const size_t first = run.err.find(message);
  EXPECT_NE(first, std::string::npos) << run.err;
  EXPECT_EQ(run.err.find(message, first + 1), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("Error invalid document"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("w109f32w.so"), std::string::npos) << run.err;
  EXPECT_EQ(ReadAll(document), damaged);
  EXPECT_FALSE(fs::exists(root + "/book/slides.boo"));
}

}  // namespace sample_build_test
