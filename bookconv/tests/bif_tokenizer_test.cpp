// The BIF readers: tokens, attributes, comments, inline tags and symbols.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <utility>
#include <vector>

#include "bif/reader/bif_format.h"
#include "bif/reader/bif_tokenizer.h"
#include "pass0_testkit.h"

namespace qvx::conv {
namespace {

using convtest::MessageLog;
using test::Pass0State;
using test::TextStream;

struct Token {
  int code;
  std::string text;
  bool operator==(const Token&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Token& t) {
  return os << "{" << t.code << ", \"" << t.text << "\"}";
}

struct Attribute {
  int code;
  std::string value;
  bool operator==(const Attribute&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Attribute& a) {
  return os << "{" << a.code << ", \"" << a.value << "\"}";
}

class Reader {
 public:
  explicit Reader(const std::string& bif) : in_(bif), buf_(createBuffer(64)) {}
  ~Reader() { freeBuffer(buf_); }

  Token token() {
    int code = GetToken(buf_, in_.get(), state_.conv);
    return {code, buf_->bufferPtr};
  }
  // The conversion's line counter, which starts at 1.
  uint32_t lineNumber() const { return state_.conv.pass0.lineNumber; }
  Attribute attribute() {
    int code = GetAttribute(buf_, in_.get(), state_.conv);
    return {code, buf_->bufferPtr};
  }
  // Every token to the end; a block tag's attributes are read the way a
  // handler reads them, up to its tag end.
  std::vector<Token> tokens() {
    std::vector<Token> all;
    for (int guard = 0; guard < 100; ++guard) {
      Token t = token();
      all.push_back(t);
      if (t.code == TOK_EOF) break;
      if (t.code != TOK_TEXT) {
        Attribute a;
        do a = attribute();
        while (a.code != TOK_TAG_END && a.code != TOK_EOF);
      }
    }
    return all;
  }
  std::vector<Attribute> attributes() {
    std::vector<Attribute> all;
    for (int guard = 0; guard < 100; ++guard) {
      Attribute a = attribute();
      all.push_back(a);
      if (a.code == TOK_TAG_END || a.code == TOK_EOF || a.code == TOK_TEXT) break;
    }
    return all;
  }
  Pass0State& state() { return state_; }
  FILE* input() const { return in_.get(); }

 private:
  Pass0State state_;
  TextStream in_;
  buffer* buf_;
};

// ---- attributes -----------------------------------------------------------

struct AttributeCase {
  const char* input;  // what follows a tag name
  std::vector<Attribute> expected;
};

TEST(GetAttribute, ReadsNamesAndValues) {
  const AttributeCase cases[] = {
      {" ID='a b'>", {{ATTR_ID, "'a b'"}, {TOK_TAG_END, ">"}}},
      {" DESC='it''s'>", {{ATTR_DESC, "'it''s'"}, {TOK_TAG_END, ">"}}},
      {" HALIGN = 'LEFT' >", {{ATTR_HALIGN, "'LEFT'"}, {TOK_TAG_END, ">"}}},
      {" id=x\n  num=3>", {{ATTR_ID, "x"}, {ATTR_NUM, "3"}, {TOK_TAG_END, ">"}}},
      {" OFFSET=720>", {{ATTR_OFFSET, "720"}, {TOK_TAG_END, ">"}}},
      {" DESC='x>y'>", {{ATTR_DESC, "'x>y'"}, {TOK_TAG_END, ">"}}},
      {" DESC='a\nb'>", {{ATTR_DESC, "'ab'"}, {TOK_TAG_END, ">"}}},
      {" DESC='a\rb c'>", {{ATTR_DESC, "'a\rb c'"}, {TOK_TAG_END, ">"}}},
      {">", {{TOK_TAG_END, ">"}}},
      {" BOGUS=1>", {{TOK_TEXT, "BOGUS"}}},
      // A name without an equals sign has an empty value and leaves the
      // next attribute whole.
      {" ID NUM=3>", {{ATTR_ID, ""}, {ATTR_NUM, "3"}, {TOK_TAG_END, ">"}}},
      {" ID>", {{ATTR_ID, ""}, {TOK_TAG_END, ">"}}},
      {" ID\n>", {{ATTR_ID, ""}, {TOK_TAG_END, ">"}}},
  };
  for (const auto& c : cases) {
    Reader r(c.input);
    EXPECT_EQ(r.attributes(), c.expected) << c.input;
  }
}

// An unknown name takes its value with it: a reader that passes it over
// comes to the tag end (it once waited there for ever).
TEST(GetAttribute, UnknownNameIsReadWithItsValue) {
  const AttributeCase cases[] = {
      {" colour='red' ID=x>", {{TOK_TEXT, "colour"}, {ATTR_ID, "x"}, {TOK_TAG_END, ">"}}},
      {" class = 'a b>c'>", {{TOK_TEXT, "class"}, {TOK_TAG_END, ">"}}},
      {" =x>", {{TOK_TEXT, "=x"}, {TOK_TAG_END, ">"}}},
      {" bogus ID=1>", {{TOK_TEXT, "bogus"}, {ATTR_ID, "1"}, {TOK_TAG_END, ">"}}},
  };
  for (const auto& c : cases) {
    Reader r(c.input);
    std::vector<Attribute> read;
    for (int guard = 0; guard < 10 && (read.empty() || (read.back().code != TOK_TAG_END && read.back().code != TOK_EOF));
         ++guard)
      read.push_back(r.attribute());
    EXPECT_EQ(read, c.expected) << c.input;
  }
}

TEST(GetAttribute, CountsLineFeedsInsideQuotes) {
  Reader r(" DESC='a\nb'\n>");
  r.attributes();
  EXPECT_EQ(r.lineNumber(), 3u);
}

// ---- tokens ---------------------------------------------------------------

struct TokenCase {
  std::string input;
  std::vector<Token> expected;
};

template <size_t N>
void expectTokens(const TokenCase (&cases)[N]) {
  for (const auto& c : cases) {
    Reader r(c.input);
    EXPECT_EQ(r.tokens(), c.expected) << c.input;
  }
}

TEST(GetToken, CutsTextAndBlockTags) {
  const TokenCase cases[] = {
      {"text one<P>more", {{TOK_TEXT, "text one"}, {TAG_P, "<P"}, {TOK_TEXT, "more"}, {TOK_EOF, ""}}},
      {"<p>x", {{TAG_P, "<p"}, {TOK_TEXT, "x"}, {TOK_EOF, ""}}},
      // A block tag inside running text ends the token; nothing is lost.
      {"ab\ncd<NOTE>ef", {{TOK_TEXT, "ab\ncd"}, {TAG_NOTE, "<NOTE"}, {TOK_TEXT, "ef"}, {TOK_EOF, ""}}},
      {"a <PA> b", {{TOK_TEXT, "a <PA> b"}, {TOK_EOF, ""}}},
      {"a</H7>b", {{TOK_TEXT, "a</H7>b"}, {TOK_EOF, ""}}},
      {"a < b", {{TOK_TEXT, "a < b"}, {TOK_EOF, ""}}},
      {"  <P>", {{TAG_P, "<P"}, {TOK_EOF, ""}}},
      {"\r\n  lead", {{TOK_TEXT, "  lead"}, {TOK_EOF, ""}}},
      {"a\r\nb", {{TOK_TEXT, "a\nb"}, {TOK_EOF, ""}}},
      {"<P ID=x\n>t", {{TAG_P, "<P"}, {TOK_TEXT, "t"}, {TOK_EOF, ""}}},
      {"", {{TOK_EOF, ""}}},
      {" \n ", {{TOK_TEXT, "  "}, {TOK_EOF, ""}}},
  };
  expectTokens(cases);
}

TEST(GetToken, CommentDropsItsText) {
  const TokenCase cases[] = {
      {"<COMMENT>hidden <HP2>text</HP2>\nmore</COMMENT>after",
       {{TAG_E_COMMENT, "</COMMENT"}, {TOK_TEXT, "after"}, {TOK_EOF, ""}}},
      // Text before the comment is a token of its own.
      {"seen<COMMENT>hidden<P>x",
       {{TOK_TEXT, "seen"}, {TAG_P, "<P"}, {TOK_TEXT, "x"}, {TOK_EOF, ""}}},
      // A comment the input never closes ends with the input.
      {"<COMMENT>never closed", {{TOK_EOF, ""}}},
      // A comment longer than the stream's buffer keeps nothing of it.
      {"<COMMENT>" + std::string(9000, 'h') + "</COMMENT>after",
       {{TAG_E_COMMENT, "</COMMENT"}, {TOK_TEXT, "after"}, {TOK_EOF, ""}}},
  };
  expectTokens(cases);
}

TEST(GetToken, LineFeedAfterHardReturnIsDropped) {
  const TokenCase cases[] = {
      {"one<HRT>\ntwo\nthree", {{TOK_TEXT, "one<HRT>two\nthree"}, {TOK_EOF, ""}}},
      {"one<HRT>  \ntwo", {{TOK_TEXT, "one<HRT>  two"}, {TOK_EOF, ""}}},
      {"one<HRT>x\ntwo", {{TOK_TEXT, "one<HRT>x\ntwo"}, {TOK_EOF, ""}}},
      {"one<HRT>\n\ntwo", {{TOK_TEXT, "one<HRT>\ntwo"}, {TOK_EOF, ""}}},
      // Blanks past the end of the stream's buffer are still only blanks,
      // a word there is not.
      {"one<HRT>" + std::string(9000, ' ') + "\ntwo",
       {{TOK_TEXT, "one<HRT>" + std::string(9000, ' ') + "two"}, {TOK_EOF, ""}}},
      {"one<HRT>" + std::string(9000, ' ') + "x\ntwo",
       {{TOK_TEXT, "one<HRT>" + std::string(9000, ' ') + "x\ntwo"}, {TOK_EOF, ""}}},
  };
  expectTokens(cases);
}

TEST(GetToken, InlineTagsAreWrittenInTableSpelling) {
  const TokenCase cases[] = {
      {"x<hdref refid=h1>y</hdref>", {{TOK_TEXT, "x<hdref REFID=h1>y</hdref>"}, {TOK_EOF, ""}}},
      {"<HP2>bold</HP2> and <ISPOT id='s 1'>", {{TOK_TEXT, "<HP2>bold</HP2> and <ISPOT ID='s 1'>"}, {TOK_EOF, ""}}},
      {"<HPOS\nPOSITION = 1440 >x", {{TOK_TEXT, "<HPOS POSITION=1440>x"}, {TOK_EOF, ""}}},
      // Any attribute of the table is taken on a generic inline tag.
      {"<HP2 OFFSET=3>", {{TOK_TEXT, "<HP2 OFFSET=3>"}, {TOK_EOF, ""}}},
  };
  expectTokens(cases);
}

TEST(GetToken, SymbolsAreReplaced) {
  const std::pair<const char*, std::string> cases[] = {
      {"a<SYM CHAR=169>b", "a(C)b"},
      {"a<SYM CHAR=174>b", "a(R)b"},
      {"a<SYM CHAR=8482>b", "a(TM)b"},
      {"a<SYM CHAR=60>b", "a<<>b"},
      {"a<sym char='169'>b", "a(C)b"},
      {"<SYM CHAR=8226>", "\x07"},          // bullet, code page 437
      {"<SYM CHAR=8211>", "-"},             // en dash
      {"<SYM CHAR=9999>", "\xB1"},          // inside the table, no such character
      {"<SYM CHAR=10000>", "\xB1"},         // outside the table
      {"<SYM CHAR=75536>", "\xB1"},         // would wrap to 10000 in 16 bits
      {"<SYM CHAR=-5>", "\xB1"},
      {"<SYM CHAR=99999999999999999999>", "\xB1"},
      {"<SYM CHAR=abc>", "\xB1"},
      {"a<SYM>b", "ab"},
  };
  for (const auto& [input, text] : cases) {
    Reader r(input);
    EXPECT_EQ(r.token(), (Token{TOK_TEXT, text})) << input;
  }
}

TEST(GetToken, BadAttributesOnInlineTagsEndTheConversion) {
  const struct {
    const char* input;
    int code;
  } cases[] = {
      {"x<HP2 BOGUS=1>", 5186},
      {"x<ISPOT NAME=a>", 5184},
      {"x<ISPOT ID=a REFID=b>", 5184},
      {"x<SYM ID=1>", 5182},
  };
  for (const auto& c : cases) {
    MessageLog log;
    Reader r(c.input);
    EXPECT_EQ(convtest::abortCodeOf([&] { r.token(); }), c.code) << c.input;
    EXPECT_GT(log.count(-c.code), 0) << c.input;
  }
}

TEST(GetToken, MessageNamesTheBadAttributeNotItsValue) {
  const struct {
    const char* input;
    int message;
    const char* quoted;
  } cases[] = {
      {"x<HP2 BOGUS=1>", -5186, "BOGUS"},
      {"x<ISPOT NAME=a>", -5184, "NAME"},
      {"x<ISPOT ID=a refid='b c'>", -5184, "refid"},
      {"x<SYM ID=1>", -5182, "ID"},
      {"x<SYM CHAR=169 num=7>", -5182, "num"},
      {"x<SYM WHAT=169>", -5182, "WHAT"},
  };
  for (const auto& c : cases) {
    MessageLog log;
    Reader r(c.input);
    convtest::abortCodeOf([&] { r.token(); });
    EXPECT_EQ(test::textOf(log, c.message), c.quoted) << c.input;
  }
}

TEST(GetToken, CountsLines) {
  Reader r("a\nb<P>\nc\n");
  r.tokens();
  EXPECT_EQ(r.lineNumber(), 4u);
}

// An input that ends inside a tag, whatever part of the tag is left, is cut
// off: the conversion stops with the cut's message, which names the byte
// where the input ends, and not with a fault of the tag.
TEST(CutOffInput, EndInsideATagStopsTheConversionWhereTheInputEnds) {
  const char* cases[] = {
      // block tags: in the name, after it, in an attribute's name or value
      "<P", "text<P", "<P ", "<P ID", "<P ID  ", "<P ID=", "<P ID='abc", "<P bogus", "<P bogus='abc",
      "</Quire",
      // inline tags, in their attributes and in an end tag
      "abc<HP2 ID='x", "abc<ISPOT ", "abc<SYM CHAR=1", "abc<HP2>x</HP",
  };
  for (const std::string input : cases) {
    MessageLog log;
    Reader r(input);
    EXPECT_EQ(convtest::abortCodeOf([&] { r.tokens(); }), 5019) << input;
    EXPECT_EQ(test::textOf(log, -5019), "standard input " + std::to_string(input.size())) << input;
  }
}

// A tag whose end character comes last is whole: nothing is cut.
TEST(CutOffInput, TagEndingTheInputIsWhole) {
  for (const char* input : {"<P>", "<P ID=x>", "a<HP2>", "<P ID='a b'>"}) {
    Reader r(input);
    std::vector<Token> tokens;
    EXPECT_EQ(convtest::abortCodeOf([&] { tokens = r.tokens(); }), 0) << input;
    ASSERT_FALSE(tokens.empty());
    EXPECT_EQ(tokens.back().code, TOK_EOF) << input;
  }
}

TEST(GetToken, ZeroBytesDoNotCutTheText) {
  static const char kBif[] = "ab\0cd<P ID='x\0y'>";
  Reader r(std::string(kBif, sizeof kBif - 1));
  EXPECT_EQ(r.token(), (Token{TOK_TEXT, "abcd"}));
  EXPECT_EQ(r.token(), (Token{TAG_P, "<P"}));
  EXPECT_EQ(r.attribute(), (Attribute{ATTR_ID, "'xy'"}));
}

// A long text is read in runs across many blocks of the input: every line
// feed counts, in a text and in a comment, and the carriage returns and zero
// bytes among them are dropped wherever they stand.
TEST(GetToken, CountsEveryLineFeedOfALongText) {
  std::string text, kept;
  for (size_t i = 0; i < 300000; ++i) {
    const char c = i % 37 == 36 ? '\n' : i % 101 == 100 ? '\r' : i % 997 == 996 ? '\0' : static_cast<char>('a' + i % 26);
    text += c;
    if (c != '\r' && c != '\0') kept += c;
  }
  const auto feeds = static_cast<uint32_t>(std::count(text.begin(), text.end(), '\n'));
  Reader r(text + "<P>" + "<COMMENT>" + text + "<P>end");
  EXPECT_EQ(r.token(), (Token{TOK_TEXT, kept}));
  EXPECT_EQ(r.lineNumber(), 1 + feeds);
  EXPECT_EQ(r.token().code, TAG_P);
  EXPECT_EQ(r.attribute().code, TOK_TAG_END);
  EXPECT_EQ(r.token().code, TAG_P);  // the comment keeps nothing
  EXPECT_EQ(r.attribute().code, TOK_TAG_END);
  EXPECT_EQ(r.lineNumber(), 1 + 2 * feeds);
  EXPECT_EQ(r.token(), (Token{TOK_TEXT, "end"}));
}

TEST(GetToken, LongTextGrowsTheBuffer) {
  std::string text(5000, 'w');
  Reader r(text + "<P>");
  EXPECT_EQ(r.token(), (Token{TOK_TEXT, text}));
}

// A block tag that ends a text is read twice: once to see it is one, and
// again as the next token. Where it straddles the end of the stream's
// buffer, the second reading must still find it whole, the line count and
// the input's position (which the table readers mark) where they were.
TEST(GetToken, BlockTagAfterTextIsReadAgainWholeAcrossTheInputBuffer) {
  for (size_t lead : {4090u, 4093u, 4095u, 4096u, 4097u, 8188u, 8191u, 8192u, 65533u, 65535u, 65536u, 65537u,
                      98303u, 98304u, 131071u, 131072u, 131073u, 196608u}) {
    SCOPED_TRACE("tag at byte " + std::to_string(lead));
    const std::string text = "a\n" + std::string(lead - 2, 'w');
    Reader r(text + "<NOTE ID=x>after\n");
    EXPECT_EQ(r.token(), (Token{TOK_TEXT, text}));
    EXPECT_EQ(r.lineNumber(), 2u);
    EXPECT_EQ(r.token(), (Token{TAG_NOTE, "<NOTE"}));
    EXPECT_EQ(bifInput(r.state().conv, r.input()).tell(), static_cast<long>(lead + 5));
    EXPECT_EQ(r.attribute(), (Attribute{ATTR_ID, "x"}));
    EXPECT_EQ(r.attribute().code, TOK_TAG_END);
    EXPECT_EQ(r.token(), (Token{TOK_TEXT, "after\n"}));
    EXPECT_EQ(r.token().code, TOK_EOF);
    EXPECT_EQ(r.lineNumber(), 3u);
  }
}

// Names and values are taken from the stream's buffer a run at a time:
// one that goes on past the buffer's end must come back whole, its
// quoted blanks kept and its quoted line feeds dropped and counted.
TEST(GetAttribute, ValuesLongerThanTheInputBufferComeBackWhole) {
  for (size_t lead : {4080u, 4094u, 4095u, 4096u, 9000u, 65530u, 65536u, 140000u}) {
    SCOPED_TRACE("value of " + std::to_string(lead));
    const std::string head(lead, 'v');
    Reader r(" DESC='" + head + " x\ny' ID=" + head + ">");
    EXPECT_EQ(r.attributes(), (std::vector<Attribute>{
                                  {ATTR_DESC, "'" + head + " xy'"}, {ATTR_ID, head}, {TOK_TAG_END, ">"}}));
    EXPECT_EQ(r.lineNumber(), 2u);
  }
}

// The table reader marks the input and comes back to the mark after its
// rows: a mark still in the reader's buffer is reached by moving the read
// point, one the buffer has left behind (more than a block read since) is
// sought in the file; either way the input reads on from there, and the
// token read before keeps its text.
TEST(BifInput, SeeksBackToAMarkWithinAndBeyondItsBuffer) {
  std::string bif;
  for (int i = 0; bif.size() < 300000; ++i) bif += "<P>" + std::to_string(i) + " text\n";
  for (size_t markAt : {size_t{0}, size_t{10}, size_t{70000}, size_t{250000}, bif.size() - 20}) {
    SCOPED_TRACE("mark at " + std::to_string(markAt));
    Reader r(bif);
    BifInput& in = bifInput(r.state().conv, r.input());
    for (size_t i = 0; i < markAt; ++i) in.get();
    const long mark = in.tell();
    EXPECT_EQ(mark, static_cast<long>(markAt));
    while (r.token().code != TOK_EOF) {
    }
    in.seek(mark);
    std::string rest;
    for (int c; (c = in.get()) != EOF;) rest += static_cast<char>(c);
    EXPECT_EQ(rest, bif.substr(markAt));
  }
  // A token seen before the seek keeps its text.
  Reader r(bif);
  BifInput& in = bifInput(r.state().conv, r.input());
  for (int i = 0; i < 20000; ++i) r.token();
  const std::string before(in.token());
  in.seek(0);
  EXPECT_EQ(std::string(in.token()), before);
  EXPECT_EQ(r.token(), (Token{TAG_P, "<P"}));
}

}  // namespace
}  // namespace qvx::conv
