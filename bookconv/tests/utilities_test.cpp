// Converter utilities: measures, text buffers, white space, StripLine and
// the symbol table.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "convtest.h"
#include "bif/services/text_services.h"
#include "qvx/qvxmem.h"
#include "bif/format/symbols.h"
#include "ground/context/textindex.h"
#include "ground/words/vocab.h"
#include "qvx/msgnumbers.h"

using namespace qvx::conv;

namespace {

// The index of identifiers and topic keys: texts found as strcasecmp finds
// them (ASCII letters only), or exactly; every text kept through its growth.
TEST(TextIndex, FindsTextsByTheirFoldAndKeepsThemAllAsItGrows) {
  std::vector<std::string> texts;
  for (int i = 0; i < 3000; ++i) texts.push_back("Id" + std::to_string(i));
  TextIndex<Fold::kCase, int> folded;
  TextIndex<Fold::kNone, int> exact;
  for (int i = 0; i < 3000; ++i) {
    folded[texts[i]] = i;
    exact[texts[i]] = i;
  }
  for (int i = 0; i < 3000; i += 7) {
    std::string upper = "ID" + std::to_string(i);
    ASSERT_NE(folded.find(upper), nullptr) << upper;
    EXPECT_EQ(*folded.find(upper), i);
    EXPECT_EQ(exact.find(upper), nullptr) << upper;
    ASSERT_NE(exact.find(texts[i]), nullptr);
    EXPECT_EQ(*exact.find(texts[i]), i);
  }
  EXPECT_EQ(folded.find("Id3000"), nullptr);
  // The same text in another case is the same key; bytes above 0x7F and
  // other signs do not fold.
  folded["id5"] = -5;
  EXPECT_EQ(*folded.find("ID5"), -5);
  const std::string high = "\xC4X", low = "\xE4X";
  folded[high] = 1;
  EXPECT_EQ(folded.find(low), nullptr);
  folded[""] = 9;
  EXPECT_EQ(*folded.find(""), 9);
  folded.clear();
  EXPECT_EQ(folded.find("ID5"), nullptr);
}

TEST(Measures, TwipsToCharacterColumns) {
  const std::pair<int32_t, int16_t> cases[] = {
      {-1, -1}, {0, 0},   {1, 1},    {72, 1},   {143, 1},  {144, 1},   {215, 1},
      {216, 2}, {288, 2}, {359, 2},  {360, 3},  {1440, 10}, {1000000000, INT16_MAX},
  };
  for (auto [twips, chars] : cases) EXPECT_EQ(TWIPs2Chars(twips), chars) << twips;
}

TEST(Measures, TwipsToLines) {
  const std::pair<int32_t, int16_t> cases[] = {
      {-5, -1}, {0, 0},   {119, 0},  {120, 1},  {239, 1},  {240, 1},
      {359, 1}, {360, 2}, {479, 2},  {600, 3},  {1000000000, INT16_MAX},
  };
  for (auto [twips, lines] : cases) EXPECT_EQ(TWIPs2Lines(twips), lines) << twips;
}

class Buffers : public testing::Test {
 protected:
  convtest::StateScope scope;
  convtest::MessageLog log;
};

TEST_F(Buffers, AppendGrowsUntilTheTextFits) {
  buffer* buf = createBuffer(1024);
  bufferPutString("head ", buf);
  std::string big(5000, 'w');
  bufferPutString(big.c_str(), buf);
  EXPECT_EQ(std::string(buf->bufferPtr), "head " + big);
  EXPECT_GE(buf->size, 5006u);
  EXPECT_EQ(buf->size % kBufferStep, 0u);  // grown in whole steps
  bufferPutc('!', buf);
  bufferPutInt(-42, buf);
  EXPECT_EQ(std::string(buf->bufferPtr), "head " + big + "!-42");
  resetBuffer(buf);
  EXPECT_EQ(std::string(buf->bufferPtr, 1), std::string(1, '\0'));
  EXPECT_EQ(buf->bufferPtr[buf->size - 1], '\0');
  freeBuffer(buf);
}

TEST_F(Buffers, GrowthDoublesAndAppendsItsOwnText) {
  buffer* buf = createBuffer(16);
  for (int i = 0; i < 20; ++i) bufferPutc('a' + i % 26, buf);
  EXPECT_EQ(buf->size, 16u + kBufferStep) << "a small buffer grows by one step";
  for (int i = 20; i < 10000; ++i) bufferPutc('x', buf);
  EXPECT_LT(buf->size, 4u * 10001) << "then it doubles: few copies of a long text";
  EXPECT_EQ(std::strlen(buf->bufferPtr), 10000u);
  const std::string before(buf->bufferPtr);
  bufferPutString(buf->bufferPtr, buf);  // text of the buffer itself, across a growth
  EXPECT_EQ(std::string(buf->bufferPtr), before + before);
  bufferPutc('\0', buf);
  bufferPutc('!', buf);
  EXPECT_EQ(std::string(buf->bufferPtr), before + before + "!");
  resetBuffer(buf);
  bufferPutString("new", buf);
  EXPECT_STREQ(buf->bufferPtr, "new");
  EXPECT_EQ(buf->bufferPtr[buf->size - 1], '\0');
  freeBuffer(buf);
}

TEST_F(Buffers, PutcGrowsAtTheLastByte) {
  buffer* buf = createBuffer(3);
  for (char c : std::string("abcde")) bufferPutc(c, buf);
  EXPECT_STREQ(buf->bufferPtr, "abcde");
  EXPECT_EQ(buf->size, 3u + kBufferStep);
  freeBuffer(buf);
}

TEST_F(Buffers, AMissingBufferStopsTheBuild) {
  buffer missing{nullptr, 0};
  EXPECT_EQ(convtest::abortCodeOf([&] { bufferPutc('x', &missing); }), -5002);
  EXPECT_EQ(convtest::abortCodeOf([&] { bufferPutString("x", nullptr); }), -5002);
  EXPECT_EQ(convtest::abortCodeOf([&] { resetBuffer(nullptr); }), -5002);
}

std::string writeBuffer(ConverterState& state, const char* text) {
  FILE* f = std::tmpfile();
  WriteBuffer2File(state, f, text);
  std::rewind(f);
  std::string bytes;
  int c;
  while ((c = std::getc(f)) != EOF) bytes += static_cast<char>(c);
  std::fclose(f);
  return bytes;
}

TEST_F(Buffers, WriteBuffer2FileWritesLinesAndInnerEmptyLines) {
  EXPECT_EQ(writeBuffer(scope.state(), "one\n\ntwo\n"), "one\r\n\r\ntwo\r\n");
  EXPECT_EQ(writeBuffer(scope.state(), "one\ntwo"), "one\r\ntwo\r\n");
  EXPECT_EQ(writeBuffer(scope.state(), "\n"), "\r\n");
  EXPECT_EQ(writeBuffer(scope.state(), ""), "");
  EXPECT_TRUE(log.written.empty());
}

TEST_F(Buffers, WriteBuffer2FileReplacesALineOf1024CharactersByTwoBlanks) {
  std::string fits(1023, 'f'), tooLong(1030, 'l');
  std::string text = fits + "\n" + tooLong + "\nend";
  EXPECT_EQ(writeBuffer(scope.state(), text.c_str()), fits + "\r\n  \r\nend\r\n");
  ASSERT_EQ(log.numbers(), (std::vector<int>{5109, -5138}));
  EXPECT_EQ(log.find(-5138)->text, std::string(1024, 'l'));
}

// Texts written one after another into a stream whose buffer is in use:
// most go into the buffer at once, some meet its end; every line becomes a
// record with CR LF, whatever way it took. A line longer than the record
// limit is refused there as well, not written.
TEST_F(Buffers, WriteBuffer2FileWritesRecordsAcrossTheStreamsBuffer) {
  ConverterState& state = scope.state();
  FILE* f = std::tmpfile();
  std::fputs("seed\r\n", f);  // the stream's buffer is made
  std::string expected = "seed\r\n";
  for (int round = 0; round < 300; ++round) {
    std::string text;
    const int lines = round % 5 + 1;
    for (int line = 0; line < lines; ++line) {
      // An inner line may be empty; the first and last never are (a line
      // feed at the end ends the last line).
      const bool empty = line == 2 && line + 1 < lines && round % 3 == 0;
      const size_t length = empty ? 0 : static_cast<size_t>(1 + (round * 37 + line * 11) % 90);
      const std::string record(length, static_cast<char>('a' + round % 26));
      text += (line > 0 ? "\n" : "") + record;
      expected += record + "\r\n";
    }
    if (round % 7 == 0) text += '\n';  // a line feed at the end makes no empty record
    WriteBuffer2File(state, f, text);
  }
  std::rewind(f);
  std::string bytes;
  for (int c; (c = std::getc(f)) != EOF;) bytes += static_cast<char>(c);
  EXPECT_EQ(bytes, expected);
  EXPECT_TRUE(log.written.empty());

  state.g.sOutTruncLen = 10;
  EXPECT_EQ(convtest::abortCodeOf([&] { WriteBuffer2File(state, f, "short\nlonger than ten"); }),
            qvx::msgno::kRecordIsLongerThanItsLimit);
  state.g.sOutTruncLen = 0;
  std::fclose(f);
}

TEST(WhiteSpace, StripsBlanksLineEndsTabsAnd26) {
  for (int c : {int{' '}, int{'\n'}, int{'\r'}, int{'\t'}, 26}) EXPECT_TRUE(isWhitespace(c)) << c;
  for (int c : {int{'x'}, 0, 0xA0, int{'\f'}}) EXPECT_FALSE(isWhitespace(c)) << c;
  char text[] = " \t\x1A text \r\n";
  stripPreceedingWhitespace(text);
  EXPECT_STREQ(text, "text \r\n");
  stripTrailingWhitespace(text);
  EXPECT_STREQ(text, "text");
  char quoted[] = "''value'''";
  stripLeadingChar(quoted, '\'');
  stripTrailingChar(quoted, '\'');
  EXPECT_STREQ(quoted, "value");
  char blank[] = "   ";
  stripTrailingWhitespace(blank);
  EXPECT_STREQ(blank, "");
}

class StripLines : public testing::Test {
 protected:
  void SetUp() override {
    BuildUniStrings(scope.state());
    scope.g().puzTagStartChar = start;
    scope.g().puzTagEndChar = end;
  }
  void TearDown() override { FreeUniStrings(strings); }
  std::string strip(const std::string& line) {
    char* result = StripLine(line.c_str(), strings, scope.g());
    std::string text = result;
    BMS_Free(result, __FILE__, __LINE__);
    return text;
  }
  convtest::StateScope scope;
  Q7UniStrings& strings = scope.state().uni;
  char start[2] = "<";
  char end[2] = ">";
};

TEST_F(StripLines, KeepsTheTextAndDropsInlineTags) {
  const std::pair<std::string, std::string> cases[] = {
      {"Plain text", " Plain text"},
      {"<hp2>bold</hp2> and <HPI>italic</HPI>", " bold and italic"},
      {"a <<>b and c << d", " a <b and c < d"},
      {"see <i1>index term</i1>here", " see here"},
      {"<xref refid='a>b'>link</xref> on", " link on"},   // a quoted ">" is no end
      {"<artwork name='x.bmp'>", " "},
      {"<unknown> stays", " <unknown> stays"},
      {"<P text", " <P text"},                             // a block tag is no inline tag
  };
  for (const auto& [line, stripped] : cases) EXPECT_EQ(strip(line), stripped) << line;
}

TEST_F(StripLines, StopsAfter255Characters) {
  EXPECT_EQ(strip(std::string(300, 'x')), " " + std::string(255, 'x'));
}

TEST(Symbols, TableOfTheBookCodePages) {
  struct Case {
    int32_t codePoint;
    int cp850;
    int cp437;
  };
  const Case cases[] = {
      {'A', 'A', 'A'},
      {0x00FC, 0x81, 0x81},   // u with diaeresis
      {0x00A7, 0xF5, 21},     // section sign: 437 has only the glyph at 21
      {0x00B6, 0xF4, 20},     // pilcrow
      {0x00A0, 127, 127},     // no-break space
      {0x2022, 7, 7},         // bullet
      {0x2013, '-', '-'},     // en dash
      {0x2190, 27, 27},       // arrows left, up, right, down
      {0x2191, 24, 24},
      {0x2192, 26, 26},
      {0x2193, 25, 25},
      {0x2228, '|', '|'},     // logical or
      {0x25AA, 254, 254},     // small black square
      {0x2666, 4, 4},         // black diamond
      {0x03B2, 225, 225},     // Greek beta
      {0x03C0, 177, 227},     // Greek pi: 850 has none
      {0x0131, 0xD5, 177},    // dotless i: 437 has none
      {0x2245, 177, 247},     // congruent
      {0x4E00, 177, 177},     // inside the range, in no code page
      {9999, 177, 177},
      {10000, 177, 177},      // outside the table: no such character
      {65535, 177, 177},
      {-1, 177, 177},
  };
  SymbolTable table = emptySymbolTable();
  buildTranslationTable(table, 850);
  for (const Case& c : cases) EXPECT_EQ(convertISOSymbol(table, c.codePoint), c.cp850) << c.codePoint;
  buildTranslationTable(table, 437);
  for (const Case& c : cases) EXPECT_EQ(convertISOSymbol(table, c.codePoint), c.cp437) << c.codePoint;
  buildTranslationTable(table, 1252);
  EXPECT_EQ(convertISOSymbol(table, 'A'), kNoSuchSymbol);
}

}  // namespace
