// The BIF tag and attribute tables and their recognisers.
#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <string>

#include "qvx/bif/tags.h"

namespace qvx::bif {
namespace {

struct TagCase {
  const char* text;
  int code;
  const char* rest;  // what follows the tag once it is judged
};

int16_t judge(const char* text, const unsigned char** rest = nullptr) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  int16_t code = isBIFTag(p, '<', '>');
  if (rest != nullptr) *rest = p;
  return code;
}

TEST(BifTagTable, JudgesTagTexts) {
  const TagCase cases[] = {
      {"<P>", TAG_P, ""},
      {"<p ", TAG_P, ""},
      {"<p>text", TAG_P, "text"},
      {"<P", TAG_P, ""},
      {"<PA", TOK_TEXT, "<PA"},           // P and A together name no tag
      {"</H7", TOK_TEXT, "</H7"},         // H7 has no end tag
      {"</H6>", TAG_E_H6, ""},
      {"<<>", TAG_LT, ""},                // a literal tag start character
      {"<XMP>", TAG_XMP, ""},             // the last code of the table
      {"</FONT>", TAG_E_FONT, ""},
      {"</ISPOT>", TAG_E_ISPOT, ""},
      {"<EREV>", TAG_EREV, ""},
      {"</EREV>", TAG_E_EREV, ""},
      {"</XREF>", TAG_E_XREF, ""},
      {"<HPOS POSITION=144>x", TAG_HPOS, "x"},
      {"<FIG ID='a>b'>rest", TAG_FIG, "rest"},  // a quoted tag end does not end the tag
      {"<FIG ID='a''>'>rest", TAG_FIG, "rest"},
      {"<HP2 no end", TAG_HP2, ""},
      {"x<P>", TOK_TEXT, "x<P>"},
      {"<", TOK_TEXT, "<"},
      {"<BOGUS>", TOK_TEXT, "<BOGUS>"},
  };
  for (const auto& c : cases) {
    const unsigned char* rest = nullptr;
    EXPECT_EQ(judge(c.text, &rest), c.code) << c.text;
    EXPECT_STREQ(reinterpret_cast<const char*>(rest), c.rest) << c.text;
  }
}

TEST(BifTagTable, OtherTagCharacters) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(":p.text");
  EXPECT_EQ(isBIFTag(p, ':', '.'), TAG_P);
  EXPECT_STREQ(reinterpret_cast<const char*>(p), "text");
}

// The tag a text starts with is the first row of the whole table whose name
// (without regard to case) the text starts with, followed by a blank, the
// tag end character or the text's end. Texts made of names, parts of names
// and those followers, with tag end characters that are no name's and ones
// that are ('X', 'x', '/', '<'), are judged as that scan judges them.
TEST(BifTagTable, JudgesAsTheWholeTableInOrder) {
  const auto byScan = [](const std::string& text, unsigned char end) {
    for (int i = 0; i < NUM_BIF_TAGS; ++i) {
      const std::string name = bifTagName(i);
      if (text.size() < name.size() + 1) continue;
      bool same = true;
      for (size_t k = 0; k < name.size() && same; ++k)
        same = std::toupper(static_cast<unsigned char>(text[k + 1])) == static_cast<unsigned char>(name[k]);
      if (!same) continue;
      const unsigned char after = text.size() > name.size() + 1 ? static_cast<unsigned char>(text[name.size() + 1]) : 0;
      if (after == end || after == ' ' || after == 0) return i;
    }
    return static_cast<int>(TOK_TEXT);
  };
  std::mt19937 random(7);
  const auto pick = [&random](int high) { return std::uniform_int_distribution<int>(0, high)(random); };
  for (const unsigned char end : {'>', '.', 'X', 'x', '/', '<'}) {
    for (int round = 0; round < 3000; ++round) {
      std::string name = bifTagName(pick(NUM_BIF_TAGS - 1));
      if (pick(3) == 0) name = name.substr(0, static_cast<size_t>(pick(static_cast<int>(name.size()))));
      if (pick(3) == 0) name += bifTagName(pick(NUM_BIF_TAGS - 1));
      for (char& c : name)
        if (pick(1) == 0) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      const char followers[] = {static_cast<char>(end), ' ', 'x', 'X', '/'};
      std::string text = "<" + name;
      if (pick(4) != 0) text += followers[pick(4)];
      const unsigned char* p = reinterpret_cast<const unsigned char*>(text.c_str());
      EXPECT_EQ(isBIFTag(p, '<', end), byScan(text, end)) << text << " end " << end;
      EXPECT_EQ(bifTagOfName(name), byScan("<" + name, '\0')) << name;  // a name is matched whole
    }
  }
}

TEST(BifTagTable, CodesNamesAndInlineFlags) {
  struct Row {
    int code;
    const char* name;
    int inlineFlag;
  };
  const Row rows[] = {
      {0, "<", 1},        {1, "ABSTRACT", 0}, {5, "ARTWORK", 1},   {25, "/ARTALT", 0},
      {73, "EREV", 1},    {75, "/SPOTREF", 0}, {85, "/XMP", 0},    {108, "H7", 0},
      {110, "H9", 0},     {127, "HPOS", 1},   {130, "HRT", 1},     {152, "P", 0},
      {156, "REV", 1},    {158, "SKIPOFF", 1}, {162, "SYM", 1},    {180, "XREF", 1},
      {181, "/XREF", 1},  {182, "/DOCNUM", 0}, {207, "/H6", 0},    {208, "/P", 0},
      {215, "/EREV", 1},  {218, "/ISPOT", 1}, {228, "/FONT", 0},   {229, "XMP", 0},
  };
  for (const auto& r : rows) {
    EXPECT_STREQ(bifTagName(r.code), r.name) << r.code;
    EXPECT_EQ(isinline(r.code), r.inlineFlag) << r.code;
  }
  EXPECT_EQ(_tags[NUM_BIF_TAGS].iTagToken, 0xFFFF);
  EXPECT_EQ(isinline(230), 0);
  EXPECT_EQ(isinline(-1), 0);
  EXPECT_EQ(isinline(TOK_TEXT), 0);
  EXPECT_STREQ(bifTagName(TOK_TEXT), "");
}

TEST(BifAttributeTable, NamesGiveCodes) {
  const std::pair<const char*, int> cases[] = {
      {"ALIGNCHAR", 0}, {"ID", 22},      {"LID", 23},        {"INDEX", 24}, {"id", 22},
      {"Halign", 19},   {"POSITION", 41}, {"NOMEN", 70},     {"SPEC", 69},  {"IDX", TOK_TEXT},
      {"I", TOK_TEXT},  {"", TOK_TEXT},  {"CHAR=", TOK_TEXT},
  };
  for (const auto& [name, code] : cases)
    EXPECT_EQ(isBIFAttribute(reinterpret_cast<const unsigned char*>(name)), code) << name;
  EXPECT_EQ(_attr[NUM_BIF_ATTRS].iAttrToken, -1);
  EXPECT_STREQ(bifAttrName(ATTR_LID), "LID");
  EXPECT_STREQ(bifAttrName(71), "");
}

// Every attribute's name, in either case, gives its own code; a name one
// character short or long gives none (or the row that is named so).
TEST(BifAttributeTable, EveryNameGivesItsCodeInEitherCase) {
  const auto code = [](const std::string& name) {
    return isBIFAttribute(reinterpret_cast<const unsigned char*>(name.c_str()));
  };
  const auto rowNamed = [](const std::string& name) {
    for (int i = 0; i < NUM_BIF_ATTRS; ++i)
      if (name == bifAttrName(i)) return i;
    return static_cast<int>(TOK_TEXT);
  };
  for (int i = 0; i < NUM_BIF_ATTRS; ++i) {
    const std::string name = bifAttrName(i);
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(code(name), i) << name;
    EXPECT_EQ(code(lower), i) << lower;
    EXPECT_EQ(code(name.substr(0, name.size() - 1)), rowNamed(name.substr(0, name.size() - 1))) << name;
    EXPECT_EQ(code(name + "X"), rowNamed(name + "X")) << name;
  }
}

}  // namespace
}  // namespace qvx::bif
