// Plain text taken a run at a time from the input writes and notes what the
// byte-at-a-time path writes and notes.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "bifw_test_support.h"
#include "converter.h"
#include "qvx/filt/byteio.h"
#include "qvx/filt/fontwidth.h"
#include "qvx/filt/spill.h"
#include "state/output.h"

namespace qvx::bifw::test {
namespace textrun_test {

using namespace qvx::filt;

std::string R(const char* code, const std::vector<std::string>& fields = {}) { return Record(code, fields); }

std::string Drain(int buffer) {
  std::string bytes;
  for (int c = bufget(buffer); c != -1; c = bufget(buffer)) bytes.push_back(static_cast<char>(c));
  return bytes;
}

void SeeNothing(int) {}

// The document the main pass makes of `stream`; an observer of the bytes
// read keeps the input from offering runs, so `byteByByte` takes every byte
// through the byte-at-a-time path.
std::string MainPass(const std::string& stream, bool byteByByte) {
  std::string document;
  RunInside(
      [&] {
        if (byteByByte) CopyGetUnget(SeeNothing, nullptr);
        int buffer = kNoBuffer;
        ProcessICFFile(Writer(), buffer, 200);
        CopyGetUngetClose();
        document = Drain(buffer);
        CloseBuffer(buffer);
      },
      stream, {}, false);
  return document;
}

// Every byte from 32 to 255 but "<", `length` of them, with a "<" now and then.
std::string LongText(size_t length) {
  std::string text;
  for (size_t i = 0; text.size() < length; ++i) {
    const char c = static_cast<char>(32 + i % 224);
    text.push_back(i % 997 == 996 ? '<' : c == '<' ? '=' : c);
  }
  return text;
}

std::string Fonts() { return R("FDT", {"3", "0", "0", "1", "Arial", "0", "2", "Symbol", "0", "3", "Courier", "0"}); }
std::string Font(const char* font) { return R("SPF", {"0", "0", "12", font, "240"}); }

TEST(TextRuns, WriteWhatByteReadsWrite) {
  struct Case {
    const char* name;
    std::string stream;
    std::string written;  // a part of the document that must be there
  };
  const std::string longText = LongText(20000);
  const Case cases[] = {
      {"highlights, a less-than, tabs and line ends", SmallStream(), "Plain words "},
      // across the input's blocks and the paragraph buffer's spill file
      {"a paragraph longer than the blocks", R("SYT", {"Normal"}) + longText + R("HNL") + "tail",
       longText.substr(0, 900)},
      {"a highlight that starts before a run", "a" + R("BBT") + "bold words" + R("EBT") + "plain" + R("HNL"),
       "plain"},
      {"capitals", "a" + R("BCU") + "small words" + R("ECU") + "b" + R("HNL"), "SMALL WORDS"},
      {"text after tabs, measured in a font",
       Fonts() + Font("1") + "abc" + R("TAB") + "def ghi" + R("TAB") + "jkl" + R("HNL"), "jkl"},
      {"a symbol font", Fonts() + Font("2") + "b b" + Font("1") + "plain" + R("HNL"), "plain"},
      {"footnotes", "a" + R("FNT") + "one note" + R("EFN") + "b text" + R("HNL"), "b text"},
      {"index entries", "a" + R("BMT", {"20"}) + "word" + R("EMT") + " b " + R("BMT", {"20", "Main"}) + "x" +
                            R("HNL"),
       "word"},
      {"hidden text", "a" + R("BHT") + "secret" + R("EHT") + "b" + R("HNL"), "a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string runs = MainPass(c.stream, false);
    EXPECT_EQ(runs, MainPass(c.stream, true));
    EXPECT_NE(runs.find(c.written), std::string::npos);
  }
}

// What noting and writing a text leaves in a level whose heading words are
// captured, whose text is marked for an index entry and is a command
// paragraph's link text.
struct Noted {
  std::string firstWord, secondWord, autoNumber;
  int32_t position = 0, fromIndent = 0, lastParsed = 0, anyText = 0;
  std::string paragraph, marked, linkText;
  bool operator==(const Noted&) const = default;
};

Noted Note(const std::string& text, int32_t position, bool asRun) {
  Noted noted;
  RunInside([&] {
    SetFont("Arial", 12, 0);
    StateType& state = *CurrentState(Writer());
    NavigatorType& nav = state.Navigator;
    nav.CaptureBlocks = true;
    nav.AutoNumberingOn = true;
    nav.TextBuffer = OpenBuffer(256);
    state.MarkedTextState = kMarkingDocumentText;
    state.MarkedExternalBuffer = OpenBuffer(256);
    state.WriteOnlyParsedCharacter = 1;  // as while an entry's text is marked
    state.Ruler.CharacterPosition = position;
    state.Ruler.CharacterPositionFromIndent = 7;
    ASSERT_TRUE(TakesParsedRun(state));
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    if (asRun)
      PutParsedRun(state, bytes, static_cast<int32_t>(text.size()));
    else
      for (unsigned char c : text) PutParsedCharacter(Writer(), c);
    noted = {nav.FirstWord,
             nav.SecondWord,
             nav.AutoNumber,
             state.Ruler.CharacterPosition,
             state.Ruler.CharacterPositionFromIndent,
             state.LastParsedChar,
             state.AnyParagraphText,
             Drain(state.ParagraphBuffer),
             Drain(state.MarkedExternalBuffer),
             Drain(nav.TextBuffer)};
    CloseBuffer(state.MarkedExternalBuffer);
    CloseBuffer(nav.TextBuffer);
  });
  return noted;
}

TEST(TextRuns, NoteWhatEachCharacterNotes) {
  for (int32_t position : {0, -100000, INT32_MAX - 500, INT32_MAX}) {
    SCOPED_TRACE(position);
    const std::string text = "  First  second third \xE9t\xE9";
    const Noted each = Note(text, position, false);
    EXPECT_EQ(Note(text, position, true), each);
    EXPECT_EQ(each.firstWord, "First");
    EXPECT_EQ(each.marked, text);
  }
}

}  // namespace textrun_test
}  // namespace qvx::bifw::test
