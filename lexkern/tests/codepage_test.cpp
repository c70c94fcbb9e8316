// Code page selection and registration, the derived tables, the charter's
// round trip through the built-in pages and the text iterators.
#include <gtest/gtest.h>

#include <iconv.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lexfixture.h"
#include "text/codepage.h"
#include "qvx/lexkern/cptables.h"
#include "text/textiter.h"

namespace qvx::lex::test {
namespace {

using CodePages = LexTest;

// A slot whose number is 0 is free, so summing the comparisons counts the pages registered in the
// context.
int usedSlots(const Context& ctx) {
  int n = 0;
  for (const CodePageSlot& slot : ctx.pages) n += slot.number != 0;
  return n;
}

TEST_F(CodePages, SelectionCases) {
  LX_HNLPSERV h = startContext();
  Context& ctx = *findContext(h);
  EXPECT_EQ(usedSlots(ctx), 1);  // the start selects 850
  // The table pointer is kept so that selecting 850 a second time can be shown to reuse the tables
  // in its slot: same pointer, still one slot.
  CodePageTables* tables = ctx.currentPage->tables;
  EXPECT_EQ(NlpSelectCodePage(h, 850), 73);
  EXPECT_EQ(ctx.currentPage->tables, tables);
  EXPECT_EQ(usedSlots(ctx), 1);
  // 109 answers a page number that can't be selected and 28 a handle without a context; the slot
  // count afterwards shows that a refused selection takes no slot.
  EXPECT_EQ(NlpSelectCodePage(h, 0), 109);
  EXPECT_EQ(NlpSelectCodePage(h, 437), 109);
  EXPECT_EQ(NlpSelectCodePage(0, 850), 28);
  EXPECT_EQ(usedSlots(ctx), 1);
}

TEST_F(CodePages, DependentPagesRegisterTheirBase) {
  LX_HNLPSERV h = startContext();
  Context& ctx = *findContext(h);
  // Emptying the slots first makes the counts below start from 0; otherwise 850, selected at the
  // start, would already be there and hide that 920 brings it in.
  freeCodePages(ctx);  // as a fresh context without 850
  EXPECT_EQ(NlpSelectCodePage(h, 920), 73);
  EXPECT_EQ(usedSlots(ctx), 2);
  // The page asked for takes the first slot and its base the next one.
  EXPECT_EQ(ctx.pages[0].number, 920u);
  EXPECT_EQ(ctx.pages[1].number, 850u);
  EXPECT_EQ(NlpSelectCodePage(h, 1026), 73);
  // 1026 adds two slots to the two in use, itself and one more page, and yet 1026 ends up as the
  // current page.
  EXPECT_EQ(usedSlots(ctx), 4);
  EXPECT_EQ(ctx.currentPage->number, 1026u);
  // The flags are compared whole, so a host page that also carried the shift code flag would fail
  // here.
  EXPECT_EQ(ctx.currentPage->flags, kPageHost);
}

TEST_F(CodePages, RegisterUpToTwentyPages) {
  LX_HNLPSERV h = startContext();
  // 256 stands for a byte that is no letter; only 'a' gets a letter code.
  std::vector<uint16_t> table(256, 256);
  table['a'] = 1;
  EXPECT_EQ(NlpRegisterCodePage(h, 4000, nullptr), 25);
  EXPECT_EQ(NlpRegisterCodePage(h, 0, table.data()), 109);
  EXPECT_EQ(NlpRegisterCodePage(0, 4000, table.data()), 28);
  // 850 from the context's start holds one slot, so these 19 pages bring the total to 20 and fill
  // the table.
  for (uint16_t page = 4001; page <= 4019; ++page)
    ASSERT_EQ(NlpRegisterCodePage(h, page, table.data()), 73) << page;
  EXPECT_EQ(NlpRegisterCodePage(h, 4020, table.data()), 109);  // a 21st page
  // A number already registered is given its slot again even when the table is full, and the page
  // becomes the current one.
  EXPECT_EQ(NlpRegisterCodePage(h, 4005, table.data()), 73);   // its own slot again
  EXPECT_EQ(findContext(h)->currentPage->number, 4005u);
  // 500 is a built-in page, but selecting it needs a slot too, so a full table gives the same 109
  // as an unknown page.
  EXPECT_EQ(NlpSelectCodePage(h, 500), 109);  // no free slot left
}

TEST_F(CodePages, ClassDerivationRules) {
  uint16_t chars[256];
  // Each pair is a character value and the class expected for it. For example 1 (a small letter)
  // gives 1, 129 (the capital, 1 + 128) gives 2 and 191 (the blank) gives 9.
  const std::pair<uint16_t, uint8_t> rules[] = {
      {1, 1},     {129, 2},   {64, 4},    {191, 9},   {63, 232},  {262, 24},  {770, 24},
      {263, 72},  {264, 72},  {543, 72},  {542, 255}, {540, 11},  {541, 11},  {771, 1},
      {781, 1},   {782, 2},   {828, 2},   {256, 8},   {265, 8},   {829, 8},   {769, 8},
      {0x8140, 8}};
  // Rule i is placed at byte i, so classes[i] can be checked against rules[i]; the remaining bytes
  // are filled with 256.
  for (size_t i = 0; i < 256; ++i) chars[i] = i < std::size(rules) ? rules[i].first : 256;
  uint8_t classes[256];
  NlpBuildDelimClasses(classes, kDefaultClassTable, chars);
  for (size_t i = 0; i < std::size(rules); ++i)
    EXPECT_EQ(classes[i], rules[i].second) << "value " << rules[i].first;
}

TEST_F(CodePages, ReverseAndByteTables) {
  CodePageTables t{};
  // A zeroed entry would be value 0, not "no letter", so every byte is set to 256 before the few
  // letters go in.
  for (int b = 0; b < 256; ++b) t.chars[b] = 256;
  t.chars[0x20] = 191;
  t.chars[0x41] = 129;
  t.chars[0x61] = 1;
  t.chars[0x62] = 1;  // a later byte wins
  t.chars[0x90] = 300;
  deriveReverseTables(t);
  EXPECT_EQ(t.reverse[129], 0x41);
  EXPECT_EQ(t.reverse[1], 0x62);
  EXPECT_EQ(t.reverse[0], 0x20);  // "no letter" writes the blank
  EXPECT_EQ(t.reverse[2], 0);
  EXPECT_EQ(t.bytes[0x41], 129);
  // The byte table holds 8-bit codes: 300 does not fit and becomes 0, not its low byte 44.
  EXPECT_EQ(t.bytes[0x90], 0);
}

// Bytes of a few charter letters, read off the published code charts.
TEST_F(CodePages, HandCheckedLetters) {
  struct Row {
    uint16_t page;
    uint8_t byte;
    uint16_t code;
  };
  // Small and capital letters lie 128 apart: in 850, 0x82 is 36 and 0x90 is 164. Greek alpha in
  // 869 and Cyrillic a in 1251 share code 81, so the page decides which letter a code means.
  const Row rows[] = {
      {850, 0x82, 36},  {850, 0x90, 164}, {850, 0x84, 45}, {850, 0xE1, 58},  {850, 0x86, 55},
      {850, 0x9B, 59},  {850, 0x20, 191}, {850, 0x30, 64}, {850, 0xD5, 57},  {850, 0x27, 27},
      {500, 0x81, 1},   {500, 0xC1, 129}, {500, 0x51, 36}, {500, 0x40, 191}, {500, 0xF0, 64},
      {500, 0x59, 58},  {869, 0xD6, 81},  {1251, 0xE0, 81}, {1251, 0xC0, 209}};
  for (const Row& r : rows) {
    const BuiltinPage* page = findBuiltinPage(r.page);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->chars[r.byte], r.code) << r.page << " byte " << int(r.byte);
  }
}

// A file that can't be opened gives an empty list, which the caller's size check catches; lines
// without both a code point and a number are skipped.
std::vector<std::pair<uint32_t, int>> readCharter() {
  std::ifstream in(std::string(QVX_SOURCE_DIR) + "/tools/lexpages/charter.tsv");
  std::vector<std::pair<uint32_t, int>> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    unsigned uni = 0;
    int code = 0;
    if (std::sscanf(line.c_str(), "U+%x\t%d", &uni, &code) == 2) rows.push_back({uni, code});
  }
  return rows;
}

// The byte of a character in a page, by glibc iconv; -1 when it has none.
int byteOf(const char* iconvName, uint32_t uni) {
  iconv_t cd = iconv_open(iconvName, "UTF-32LE");
  if (cd == reinterpret_cast<iconv_t>(-1)) return -1;
  // The code point is laid out as UTF-32LE; the top byte is always 0 because Unicode ends at
  // 0x10FFFF.
  char in[4] = {char(uni & 0xFF), char(uni >> 8 & 0xFF), char(uni >> 16 & 0xFF), 0};
  char out[4];
  char* ip = in;
  char* op = out;
  size_t il = 4, ol = 4;
  size_t n = iconv(cd, &ip, &il, &op, &ol);
  iconv_close(cd);
  // One byte written leaves 3 of the 4 in `out`; any other count is treated as no single-byte
  // form. The cast keeps bytes from 0x80 up from turning negative and looking like -1.
  return n == size_t(-1) || ol != 3 ? -1 : static_cast<unsigned char>(out[0]);
}

TEST_F(CodePages, EveryCharterLetterRoundTripsThrough500And850) {
  auto charter = readCharter();
  ASSERT_GT(charter.size(), 100u);
  LX_HNLPSERV h = startContext();
  for (auto [page, name] : {std::pair<uint16_t, const char*>{500, "IBM500"}, {850, "IBM850"}}) {
    ASSERT_EQ(NlpSelectCodePage(h, page), 73);
    const CodePageTables& t = *findContext(h)->currentPage->tables;
    int present = 0;
    for (auto [uni, code] : charter) {
      int byte = byteOf(name, uni);
      if (byte < 0) continue;  // not in this page (Greek, Cyrillic, dotless i in 500)
      ++present;
      EXPECT_EQ(t.chars[byte], code) << page << " U+" << std::hex << uni;
      EXPECT_EQ(t.reverse[code], byte) << page << " U+" << std::hex << uni;
    }
    // Letters missing from the page are skipped above, so this floor keeps the test from passing
    // with few or no letters compared, as when iconv doesn't know the page name.
    EXPECT_GE(present, 140) << page;
  }
}

TEST_F(CodePages, IteratorOverElements) {
  unsigned char ab[] = {'a', 'b'};
  unsigned char c[] = {'c'};
  LX_ELEMENT elements[2] = {};
  elements[0] = {ab, nullptr, 2, 0, 1, 0, 0, 0};
  elements[1] = {c, nullptr, 1, 0, 1, 0, 0, 0};
  // A null first argument makes a new iterator; passing an existing one, as the next test does,
  // reopens it on other text.
  TextIter* it = kIterSet2.open(nullptr, elements, 2, kDefaultClassTable, 0);
  ASSERT_NE(it, nullptr);
  uint32_t ch = 0;
  std::string seen;
  while (kIterSet2.next(*it, ch) == 73) seen += char(ch);
  EXPECT_EQ(seen, "abc");
  // 45 is the end of the text, and the character is set to 0 along with it.
  EXPECT_EQ(kIterSet2.next(*it, ch), 45);
  EXPECT_EQ(ch, 0u);
  EXPECT_EQ(kIterSet2.atEnd(*it), 1);
  closeTextIter(it);
}

TEST_F(CodePages, IteratorAnswers) {
  uint8_t classes[256];
  for (int b = 0; b < 256; ++b) classes[b] = 1;
  // Only 0x81 is a lead byte here, so 0x81 0x40 is read as one character, 0x81 * 256 + 0x40 =
  // 0x8140.
  classes[0x81] = kClassLeadByte;
  unsigned char dbcs[] = {'x', 0x81, 0x40};
  unsigned char split[] = {0x81};
  unsigned char tail[] = {0x40};
  uint32_t ch = 0;

  LX_ELEMENT nullText[1] = {{nullptr, nullptr, 3, 0, 1, 0, 0, 0}};
  TextIter* it = kIterSet2.open(nullptr, nullText, 1, classes, 0);
  EXPECT_EQ(kIterSet2.next(*it, ch), 31);

  LX_ELEMENT pair[1] = {{dbcs, nullptr, 3, 0, 1, 0, 0, 0}};
  kIterSet2.open(it, pair, 1, classes, 0);
  EXPECT_EQ(kIterSet2.next(*it, ch), 73);
  EXPECT_EQ(ch, uint32_t('x'));
  EXPECT_EQ(kIterSet2.next(*it, ch), 73);
  EXPECT_EQ(ch, 0x8140u);
  EXPECT_EQ(kIterSet2.previous(*it), uint32_t('x'));

  // The lead byte ends one element and its second byte opens the next: the iterator reports the
  // split and does not join them.
  LX_ELEMENT broken[2] = {{split, nullptr, 1, 0, 1, 0, 0, 0}, {tail, nullptr, 1, 0, 1, 0, 0, 0}};
  kIterSet2.open(it, broken, 2, classes, 0);
  EXPECT_EQ(kIterSet2.next(*it, ch), kIterSplitChar);

  LX_ELEMENT other[2] = {{tail, nullptr, 1, 0, 3, 0, 0, 0}, {dbcs, nullptr, 1, 0, 1, 0, 0, 0}};
  kIterSet2.open(it, other, 2, classes, 0);
  EXPECT_EQ(kIterSet2.next(*it, ch), 73);
  EXPECT_EQ(ch, 0u);  // a non-text element is character 0
  EXPECT_EQ(kIterSet2.elementType(*it), 3);
  closeTextIter(it);

  // This set reads one plain buffer with a length, where the other takes an array of elements.
  it = kIterSet1.open(nullptr, nullptr, 4, classes, 0);
  EXPECT_EQ(kIterSet1.next(*it, ch), 31);  // null text with a length
  kIterSet1.open(it, dbcs, 1, classes, 0);
  IterPosition pos;
  // The position is saved before the first read, so restoring it after the end was reached makes
  // 'x' readable again.
  kIterSet1.save(*it, pos);
  EXPECT_EQ(kIterSet1.next(*it, ch), 73);
  EXPECT_EQ(kIterSet1.next(*it, ch), 45);
  kIterSet1.restore(*it, pos);
  EXPECT_EQ(kIterSet1.next(*it, ch), 73);
  EXPECT_EQ(ch, uint32_t('x'));
  closeTextIter(it);
}

TEST_F(CodePages, MixedModeAndTextIterSet) {
  LX_HNLPSERV h = startContext();
  EXPECT_EQ(NlpMixedMode(h, 3), 73);
  EXPECT_EQ(findContext(h)->mixedMode, 3u);
  EXPECT_EQ(NlpMixedMode(0, 3), 28);
  EXPECT_EQ(findContext(h)->iter->routines, &kIterSet2);
  EXPECT_EQ(NlpSetTextIter(h, 1), 73);
  EXPECT_EQ(findContext(h)->iter->routines, &kIterSet1);
  // An unlisted number is accepted and stored as given, while the routines in use are those of set
  // 1.
  EXPECT_EQ(NlpSetTextIter(h, 9), 73);
  EXPECT_EQ(findContext(h)->iter->set, 9);
  EXPECT_EQ(findContext(h)->iter->routines, &kIterSet1);
}

}  // namespace
}  // namespace qvx::lex::test
