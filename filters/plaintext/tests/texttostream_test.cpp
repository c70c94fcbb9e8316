// The plain-text read filter: text in, stream bytes out, worked out by hand.
#include "texttostream.h"

#include <gtest/gtest.h>

#include "main.h"
#include "filter_test_support.h"
#include "qvx/icf/notation.h"

namespace {

using qvx::icf::test::icf;
using qvx::plaintext::TextToStream;

std::string convert(std::string_view text) {
  std::string out;
  TextToStream converter([&](std::string_view bytes) { out.append(bytes); });
  converter.put(text);
  // finish() closes the open paragraph: "abc" without a line end still gets its [HNL0|].
  converter.finish();
  return out;
}

struct Case {
  const char* name;
  // A std::string and not a char pointer, because one case contains a zero byte.
  std::string text;
  std::string stream;  // in the test notation, after the document record
};

TEST(PlainText, ParagraphsLinesAndCharacters) {
  // Worked through: in "one\ntwo\n\nthree\n" the first line end turns into a space and the blank
  // line closes the paragraph. A lone byte E9 is not valid UTF-8, so it is read as Latin-1 and
  // gives the same [UCS82|] as C3 A9. In the control-byte case the length 9 is given because a
  // zero byte would cut the literal short, and the literal is split so that the "c" is not read as
  // a hex digit.
  const Case cases[] = {
      {"empty file", "", ""},
      {"lines joined, blank line ends", "one\ntwo\n\nthree\n", "one two[HNL0|]three[HNL0|]"},
      {"no line end at the end", "abc", "abc[HNL0|]"},
      {"CR LF and CR alone", "a\r\nb\r\n\r\nc\rd", "a b[HNL0|]c d[HNL0|]"},
      {"lines of blanks are empty", "a\n  \n\t\n\n\nb\n", "a[HNL0|]b[HNL0|]"},
      {"indent of a continued line is one space", "a\n    b", "a b[HNL0|]"},
      {"leading blanks of a paragraph dropped", "\n\n   a", "a[HNL0|]"},
      {"tab inside a line", "a\tb", "a[TAB]b[HNL0|]"},
      {"form feed ends paragraph and page", "a\fb", "a[HNL0|][EOP]b[HNL0|]"},
      {"accents over code page 437", "\xC3\xA9\xC3\xBC\xC3\x9F", "[UCS82|][UCS81|][UCSE1|][HNL0|]"},
      {"a letter only 850 has", "\xC3\x80", "[XCS850|B7|]?[HNL0|]"},
      {"Latin-1 where not UTF-8", "caf\xE9 x", "caf[UCS82|] x[HNL0|]"},
      {"a cut sequence at the end is Latin-1", "a\xC3", "a[XCS850|C7|]?[HNL0|]"},
      {"an overlong form is Latin-1", "\xE0\x80\x80", "[UCS85|]??[HNL0|]"},
      {"a character no page has", "x\xF0\x9F\x98\x80y", "x?y[HNL0|]"},
      {"a colour code is dropped whole", "a \x1B[1;31mred\x1B[0m b\x1B" "c", "a red bc[HNL0|]"},
      {"overstrike: bold and underlined letters", "N\bNA\bA _\bx_\by", "NA xy[HNL0|]"},
      {"a backspace with nothing before it is dropped", "\ba\n\n\bb", "a[HNL0|]b[HNL0|]"},
      {"control bytes never reach the stream", std::string("a\0b\x1B\x1D" "c\x7F\x1F\x1E", 9),
       "abc[HNL0|]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The document record is expected before every stream, the one of an empty file included.
    EXPECT_EQ(convert(c.text), icf("[DID1|]") + icf(c.stream));
  }
}

TEST(PlainText, CountsWhatHadNoPlace) {
  std::string out;
  TextToStream converter([&](std::string_view bytes) { out.append(bytes); });
  // The bytes 01 and 02 are the two dropped ones. F0 9F 98 80 form one character, which leaves the
  // last 80 on its own. The length 8 covers all of them.
  converter.put(std::string_view("a\x01\x02\xF0\x9F\x98\x80\x80", 8));
  converter.finish();
  EXPECT_EQ(converter.dropped(), 2u);
  EXPECT_EQ(converter.replaced(), 2u);  // the emoji, and the euro sign of 0x80
  EXPECT_EQ(converter.firstReplaced(), "U+1F600 U+20AC");
}

// The warning names the first five different characters, each once.
TEST(PlainText, NamesTheFirstFewCharactersWithoutAPlace) {
  std::string out;
  TextToStream converter([&](std::string_view bytes) { out.append(bytes); });
  for (const char* c : {"\xE1\xBB\x85", "\xE1\xBB\x85", "\xC4\x83", "\xC6\xA1", "\xC6\xB0", "\xE1\xBA\xA1",
                        "\xE1\xBB\x87"})
    converter.put(std::string_view(c));
  converter.finish();
  // The count includes repeats, so the character sent twice counts twice. There are six different
  // ones among the seven, and the sixth, U+1EC7, is left out of the list.
  EXPECT_EQ(converter.replaced(), 7u);
  EXPECT_EQ(converter.firstReplaced(), "U+1EC5 U+0103 U+01A1 U+01B0 U+1EA1");
}

TEST(PlainText, AVeryLongLineKeepsEveryCharacter) {
  std::string line(100000, 'x');
  // Blanks stand seven places apart and never side by side, so none is merged away and the output
  // can be compared with the input directly.
  for (size_t i = 0; i < line.size(); i += 7) line[i] = ' ';
  // The loop made the first character a blank, and leading blanks of a paragraph are dropped.
  line[0] = 'y';
  const std::string out = convert(line);
  EXPECT_EQ(out, icf("[DID1|]") + line + icf("[HNL0|]"));
}

// Runs the real converter main through the kernel, so option handling, byte input and the stream
// file are covered along with the text converter.
TEST(PlainText, FilterWritesTheStreamFile) {
  using namespace qvx::filt::test;
  TempDir dir;
  writeFile(dir.file("doc.txt"), "Title\n\nBody \xC3\xA9t\xC3\xA9\n");
  Call call;
  call.direction = qvx::filt::Direction::From;
  call.first = dir.file("doc.txt");
  call.second = dir.file("doc.icf");
  ASSERT_EQ(RunConversion(qvx::plaintext::PlainTextMain, call), 0);
  EXPECT_EQ(readFile(dir.file("doc.icf")), icf("[DID1|]Title[HNL0|]Body [UCS82|]t[UCS82|][HNL0|]"));
}

TEST(PlainText, MissingDocumentFails) {
  using namespace qvx::filt::test;
  TempDir dir;
  Call call;
  call.direction = qvx::filt::Direction::From;
  call.first = dir.file("none.txt");
  call.second = dir.file("doc.icf");
  // The main opens the document before the stream file, so the missing source decides the error
  // code, which has to come through as the result of the conversion.
  EXPECT_EQ(RunConversion(qvx::plaintext::PlainTextMain, call), J7J_ERR_OPEN_SOURCE);
}

}  // namespace
