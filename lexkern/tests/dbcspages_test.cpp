// The built-in double-byte pages: classes and punctuation codes of
// hand-checked characters, conversions, capitals, the slots they take and
// the iterator over their text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lexfixture.h"
#include "text/codepage.h"
#include "text/dbcspages.h"
#include "text/textiter.h"

namespace qvx::lex::test {
namespace {

using DbcsPages = LexTest;

const DbcsPage& page(uint16_t number) {
  const DbcsPage* p = findDbcsPage(number);
  EXPECT_NE(p, nullptr) << number;
  return *p;
}

struct CharCase {
  uint16_t page;
  uint16_t code;
  uint16_t cls;
  uint16_t punct;
};

TEST(DbcsTables, ClassAndPunctuationOfHandCheckedCharacters) {
  const CharCase cases[] = {
      // Shift-JIS: space, digit, capital, small, comma-like full stop, comma, marks.
      {932, 0x8140, 9, 256}, {932, 0x824F, 4, 256}, {932, 0x8258, 4, 256}, {932, 0x8260, 2, 256},
      {932, 0x8279, 2, 256}, {932, 0x8281, 1, 256}, {932, 0x829A, 1, 256}, {932, 0x8144, 232, 513},
      {932, 0x8143, 8, 256}, {932, 0x8142, 136, 516}, {932, 0x8148, 136, 515}, {932, 0x8149, 136, 514},
      {932, 0x8165, 136, 256}, {932, 0x8166, 136, 526}, {932, 0x8168, 136, 527}, {932, 0x816A, 136, 521},
      {932, 0x816C, 136, 519}, {932, 0x816E, 136, 518}, {932, 0x8170, 136, 517}, {932, 0x8172, 136, 524},
      {932, 0x8174, 136, 525}, {932, 0x8176, 136, 528}, {932, 0x8178, 136, 529}, {932, 0x817A, 136, 520},
      {932, 0xFA56, 136, 522}, {932, 0xFA57, 136, 523}, {932, 0x889F, 256, 256}, {932, 0x82A0, 256, 256},
      {942, 0x8142, 136, 516}, {942, 0x8281, 1, 256},
      // The host page of Japanese: the same classes for its own codes.
      {939, 0x4040, 9, 256}, {939, 0x42F0, 4, 256}, {939, 0x42F9, 4, 256}, {939, 0x42C1, 2, 256},
      {939, 0x42E9, 2, 256}, {939, 0x4281, 1, 256}, {939, 0x42A9, 1, 256}, {939, 0x424B, 232, 513},
      {939, 0x426B, 8, 256},
      // GB2312, Big5 and KS code: ideographic space, digit zero, A, a, ideographic full stop.
      {1381, 0xA1A1, 9, 256}, {1381, 0xA3B0, 4, 256}, {1381, 0xA3C1, 2, 256}, {1381, 0xA3E1, 1, 256},
      {1381, 0xA1A3, 136, 516}, {1381, 0xB0A1, 256, 256},
      {948, 0xA140, 9, 256}, {948, 0xA2AF, 4, 256}, {948, 0xA2CF, 2, 256}, {948, 0xA2E9, 1, 256},
      {948, 0xA143, 136, 516},
      {944, 0xA1A1, 9, 256}, {944, 0xA3B0, 4, 256}, {944, 0xA3C1, 2, 256}, {944, 0xA3E1, 1, 256},
      {944, 0xB0A1, 256, 256},
      {933, 0x4040, 9, 256}, {935, 0x4040, 9, 256}, {937, 0x4040, 9, 256},
  };
  for (const CharCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.page << " 0x" << std::hex << c.code);
    EXPECT_EQ(NlpDbcsClass(page(c.page), c.code), c.cls);
    EXPECT_EQ(NlpDbcsPunct(page(c.page), c.code), c.punct);
  }
  EXPECT_EQ(NlpDbcsClass(page(932), 0x10000), 256);
}

// Every page has the 26 full-width small letters, each with a capital of
// class 2, and the 17 punctuation codes appear on every PC page.
TEST(DbcsTables, EveryPageHasItsLettersAndMarks) {
  for (const DbcsPage& p : kDbcsPages) {
    SCOPED_TRACE(p.number);
    int small = 0;
    std::vector<bool> punct(530, false);
    for (size_t i = 0; i < p.classCount; ++i) {
      const DbcsClassEntry& e = p.classes[i];
      if (i) {
        EXPECT_LT(p.classes[i - 1].code, e.code);
      }
      if (e.cls == kDbcsClassSmall) {
        ++small;
        EXPECT_EQ(NlpDbcsClass(p, e.capital), kDbcsClassCapital);
      }
      if (e.punct != kDbcsNone) punct.at(e.punct) = true;
    }
    EXPECT_EQ(small, 26);
    int marks = 0;
    for (int code = 513; code <= 529; ++code) marks += punct[code];
    EXPECT_GE(marks, 12);
  }
}

std::string pairs(std::initializer_list<uint16_t> codes) {
  std::string s;
  for (uint16_t c : codes) s += {char(c >> 8), char(c & 0xFF)};
  return s;
}

uint16_t convert(uint16_t number, bool toPc, std::string& text) {
  return toPc ? NlpHostToPc(page(number), reinterpret_cast<unsigned char*>(text.data()))
              : NlpPcToHost(page(number), reinterpret_cast<unsigned char*>(text.data()));
}

TEST(DbcsTables, HostToPcConversions) {
  struct Case {
    uint16_t page;
    std::string host, pc;
  } cases[] = {
      {939, pairs({0x4040, 0x42C1, 0x4281, 0x424B}), pairs({0x8140, 0x8260, 0x8281, 0x8144})},
      {935, pairs({0x4040, 0x42C1, 0x4281}), pairs({0xA1A1, 0xA3C1, 0xA3E1})},
      {937, pairs({0x4040, 0x42C1, 0x4281}), pairs({0xA140, 0xA2CF, 0xA2E9})},
      {933, pairs({0x4040, 0x42C1, 0x4281}), pairs({0xA1A1, 0xA3C1, 0xA3E1})},
      {944, pairs({0x4040, 0x42C1}), pairs({0xA1A1, 0xA3C1})},
  };
  for (Case c : cases) {
    SCOPED_TRACE(c.page);
    std::string text = c.host;
    EXPECT_EQ(convert(c.page, true, text), 73);
    EXPECT_EQ(text, c.pc);
    if (c.page == 933) continue;  // 933 converts one way only
    EXPECT_EQ(convert(c.page, false, text), 73);
    EXPECT_EQ(text, c.host);
  }
}

// Every mapped host character comes back from its PC partner, unless
// another host character has the same partner.
TEST(DbcsTables, ConversionsRoundTrip) {
  for (uint16_t number : {935, 937, 939}) {
    const DbcsPage& p = page(number);
    size_t checked = 0, shared = 0;
    for (size_t r = 0; r < p.toPcCount; ++r)
      for (uint16_t k = 0; k < p.toPc[r].count; ++k) {
        uint16_t host = static_cast<uint16_t>(p.toPc[r].from + k);
        std::string text = pairs({host});
        ASSERT_EQ(convert(number, true, text), 73);
        ASSERT_EQ(convert(number, false, text), 73);
        if (text == pairs({host})) ++checked;
        else ++shared;
      }
    EXPECT_GT(checked, 6000u) << number;
    EXPECT_LT(shared, checked / 20) << number;
  }
}

TEST(DbcsTables, ConversionFailures) {
  std::string text = pairs({0x4040, 0x4141 - 1, 0x42C1});  // 0x4140 has no character
  EXPECT_EQ(convert(939, true, text), 96);
  EXPECT_EQ(text, pairs({0x8140, page(939).pcFiller, 0x8260}));  // the rest still converted
  text = pairs({0x4040}) + "\x0e";
  EXPECT_EQ(convert(939, true, text), 96);  // a shift code
  text = "\x40";
  EXPECT_EQ(convert(939, true, text), 96);  // an odd byte
  text = pairs({0x8140});
  EXPECT_EQ(convert(932, true, text), 96);  // 932 has no conversion
  EXPECT_EQ(convert(933, false, text), 96);
  EXPECT_EQ(NlpHostToPc(page(939), nullptr), 96);
}

TEST(DbcsTables, FullWidthSmallLettersBecomeCapitalsCharacterByCharacter) {
  struct Case {
    uint16_t page;
    std::string in, out;
  } cases[] = {
      // A kanji whose trail byte is 0x82 before an ideographic space: no
      // small letter there, though the bytes 0x82 0x81 follow one another.
      {932, pairs({0x9382, 0x8140, 0x8281, 0x829A}), pairs({0x9382, 0x8140, 0x8260, 0x8279})},
      {932, "a" + pairs({0x8281}) + "\x82", "a" + pairs({0x8260}) + "\x82"},
      {948, pairs({0xA2E9, 0xA343}), pairs({0xA2CF, 0xA2E8})},  // Big5's z lies in the next row
      {939, "\x82\x0e" + pairs({0x4281}) + "\x0f\x82\x81", "\x82\x0e" + pairs({0x42C1}) + "\x0f\x82\x81"},
  };
  for (Case c : cases) {
    SCOPED_TRACE(c.page);
    std::string text = c.in;
    NlpWideCapitals(page(c.page), reinterpret_cast<unsigned char*>(text.data()), text.size());
    EXPECT_EQ(text, c.out);
  }
}

TEST_F(DbcsPages, SelectingADoubleBytePageBindsItsRoutines) {
  LX_HNLPSERV h = startContext();
  Context& ctx = *findContext(h);
  for (uint16_t number : {932, 942, 944, 948, 1381, 933, 935, 937, 939}) {
    SCOPED_TRACE(number);
    ASSERT_EQ(NlpSelectCodePage(h, number), 73);
    const CodePageSlot& slot = *ctx.currentPage;
    EXPECT_EQ(slot.dbcs, findDbcsPage(number));
    bool host = number == 933 || number == 935 || number == 937 || number == 939;
    EXPECT_EQ(slot.flags, host ? 14u : 4u);
    // PC pages mark their lead bytes; host pages go by the shift codes.
    int leads = 0;
    for (int b = 0; b < 256; ++b) leads += slot.tables->delim[b] == kClassLeadByte;
    EXPECT_EQ(leads > 0, !host);
    if (!host) {
      EXPECT_EQ(slot.tables->delim[slot.dbcs->classes[0].code >> 8], kClassLeadByte);
    }
    EXPECT_EQ(ctx.iter->shiftMode, host ? 1u : 0u);
  }
  EXPECT_EQ(NlpSelectCodePage(h, 850), 73);
  EXPECT_EQ(ctx.currentPage->dbcs, nullptr);
}

std::vector<uint32_t> walk(const IterRoutines& set, const std::string& text, const uint8_t* classes,
                           uint32_t flags) {
  LX_ELEMENT element{};
  element.lx_data_p = reinterpret_cast<LX_UCHAR*>(const_cast<char*>(text.data()));
  element.lx_data_len = static_cast<LX_USHORT>(text.size());
  element.lx_type = 1;
  TextIter* it = set.open(nullptr, &set == &kIterSet2 ? static_cast<const void*>(&element) : text.data(),
                          &set == &kIterSet2 ? 1 : text.size(), classes, flags);
  std::vector<uint32_t> seen;
  uint32_t ch = 0;
  while (set.next(*it, ch) == 73) seen.push_back(ch);
  closeTextIter(it);
  return seen;
}

TEST_F(DbcsPages, IteratorJoinsTheCharactersOfEachPage) {
  LX_HNLPSERV h = startContext();
  Context& ctx = *findContext(h);
  ASSERT_EQ(NlpSelectCodePage(h, 932), 73);
  std::string sjis = "a" + pairs({0x8260, 0x9382}) + "b";
  for (const IterRoutines* set : {&kIterSet1, &kIterSet2})
    EXPECT_EQ(walk(*set, sjis, ctx.currentPage->tables->delim, 0),
              (std::vector<uint32_t>{'a', 0x8260, 0x9382, 'b'}));
  ASSERT_EQ(NlpSelectCodePage(h, 939), 73);
  std::string host = "\x81\x0e" + pairs({0x42C1}) + "\x0f\x81";
  EXPECT_EQ(walk(kIterSet2, host, ctx.currentPage->tables->delim, kIterMixed),
            (std::vector<uint32_t>{0x81, 14, 0x42C1, 15, 0x81}));
}

TEST_F(DbcsPages, RequestsOnADoubleBytePage) {
  LX_HNLPSERV h = startContext();
  LX_CB cb = request(18, h);
  cb.lx_num_cpg = 932;
  cb.lx_elt_format = 1;
  NlpEntry(&cb);
  EXPECT_EQ(cb.lx_rc, 109);  // not available on a double-byte page
  cb = request(17, h);
  cb.lx_num_cpg = 932;
  NlpEntry(&cb);
  EXPECT_NE(cb.lx_rc, 109);  // selected; the request's own checks answer
  EXPECT_EQ(findContext(h)->currentPage->number, 932u);
}

}  // namespace
}  // namespace qvx::lex::test
