// The synonym record decoder on hand-built nibble streams: every item kind,
// the escapes, the extended sub-kinds, mark-up levels and the caps.
#include <gtest/gtest.h>

#include <vector>

#include "syn/section/decoder.h"

namespace qvx::lex::syn {
namespace {

// Letter table of the tests: nibble n is letter code n + 1.
struct Letters {
  // An index below 15 is written as one nibble, a higher one as 15 and the rest, so 15 2 is index
  // 17 and letter code 18. The pair 15 15 spells a code out instead, which leaves indexes 0 to 29
  // and hence 30 entries.
  uint8_t table[30];
  Letters() {
    for (int i = 0; i < 30; ++i) table[i] = static_cast<uint8_t>(i + 1);
  }
};
const Letters kLetters;

// Packs a list of nibbles two to a byte, the high half first, and opens a stream on them. The
// stream is opened on the vector's own storage, so the bytes are filled first and must stay in
// place while it is read.
struct Stream {
  std::vector<uint8_t> bytes;
  DictStream s;
  explicit Stream(const std::vector<uint8_t>& nibbles) {
    // Zeroed because the loop ORs the nibbles in. The size rounds up: five nibbles take three
    // bytes, and the last low half is a padding 0.
    bytes.assign((nibbles.size() + 1) / 2, 0);
    for (size_t i = 0; i < nibbles.size(); ++i) bytes[i / 2] |= static_cast<uint8_t>(i % 2 ? nibbles[i] : nibbles[i] << 4);
    openMemoryStream(s, bytes.data(), bytes.size());
  }
};

// The flags stand for what a section or a referenced record would set, and they change which
// nibbles an item has, so a case's nibbles and its decoder belong together.
Decoder decoder(bool noInflection = false, bool referenced = false, bool extendClass = false) {
  Decoder d;
  d.noInflection = noInflection;
  d.referenced = referenced;
  d.extendClass = extendClass;
  d.letters = kLetters.table;
  d.ownLetters = kLetters.table + 2;  // nibble n is code n + 3
  return d;
}

// One item's nibbles, the decoder state to read them under, and the fields expected; a field that
// a case does not set is expected at its default.
struct ItemCase {
  const char* name;
  std::vector<uint8_t> nibbles;
  Decoder d;
  Item want;
};

Item item(uint8_t kind, uint8_t sub = 0) {
  Item i;
  i.kind = kind;
  i.subKind = sub;
  return i;
}
template <typename F>
Item with(Item i, F f) {
  f(i);
  return i;
}

TEST(SynDecoder, EveryItemKind) {
  // The leading nibble holds the kind in its low three bits and the last-item mark in 8, after an
  // optional escape nibble 15: 15 14 is an escaped, last text (8 + 6). With extended classes the
  // nibble after the kind is added to it, so 1 3 gives class 4. Numbers of 15 and up run on like
  // letters: 15 2 is 17.
  const ItemCase cases[] = {
      {"plain", {2, 1, 2, 3, 4, 5}, decoder(),
       with(item(2), [](Item& i) { i.cls = 2, i.a = 0x12, i.b = 0x34, i.first = 5; })},
      {"plain, class extended", {1, 3, 0, 0, 0, 1, 15, 2}, decoder(false, false, true),
       with(item(1), [](Item& i) { i.cls = 4, i.b = 1, i.first = 17; })},
      {"attributed, all numbers", {4, 12, 0, 1, 0, 2, 2, 3, 4}, decoder(),
       with(item(4), [](Item& i) { i.a = 1, i.b = 2, i.first = 2, i.second = 3, i.third = 4; })},
      {"attributed, no inflection", {4, 4, 0, 1, 0, 2, 3}, decoder(true),
       with(item(4), [](Item& i) { i.a = 1, i.b = 2, i.second = 3, i.third = 65535; })},
      {"attributed, referenced record", {4, 0, 0, 1, 0, 2, 3}, decoder(false, true),
       with(item(4), [](Item& i) { i.a = 1, i.b = 2, i.third = 65535; })},
      {"reference with a number", {5, 0, 7, 8, 5, 9}, decoder(),
       with(item(5), [](Item& i) { i.a = 7, i.b = 5, i.first = 9; })},
      {"reference without", {5, 0, 7, 0, 5}, decoder(), with(item(5), [](Item& i) { i.a = 7, i.b = 5; })},
      {"text", {6, 3, 0, 1, 15, 2}, decoder(),
       with(item(6), [](Item& i) { i.length = 3, i.text[0] = 1, i.text[1] = 2, i.text[2] = 18; })},
      {"text, code spelled out", {6, 1, 15, 15, 12, 3}, decoder(),
       with(item(6), [](Item& i) { i.length = 1, i.text[0] = 0xC3; })},
      {"escaped last text", {15, 14, 0}, decoder(), with(item(6), [](Item& i) { i.escape = i.last = true; })},
      {"extended 6: numbered", {7, 6, 0, 1, 2, 3, 4, 5, 6, 7}, decoder(),
       with(item(7, 6), [](Item& i) { i.wide = 0x012345, i.first = 6, i.second = 7; })},
      {"extended other: numbered", {7, 3, 0, 0, 0, 0, 0, 1, 1, 2}, decoder(false, true),
       with(item(7, 3), [](Item& i) { i.wide = 1, i.first = 1; })},
      {"extended 8: own letters", {7, 8, 1, 0}, decoder(),
       with(item(7, 8), [](Item& i) { i.skip = true, i.length = 1, i.text[0] = 3; })},
      {"extended 10 read without a code", {7, 1, 0}, decoder(true),
       with(item(7, 10), [](Item& i) { i.skip = true, i.length = 1, i.text[0] = 1; })},
      {"extended 12", {7, 12}, decoder(), with(item(7, 12), [](Item& i) { i.skip = true; })},
      {"extended 12, referenced", {7, 12}, decoder(false, true), item(7, 12)},
      {"extended 14, last", {15, 15, 14}, decoder(),
       with(item(7, 14), [](Item& i) { i.escape = i.last = i.skip = true; })},
  };
  for (const ItemCase& c : cases) {
    Stream in(c.nibbles);
    // A copy, since reading an item can change the decoder (its levels, its closing flag) and the
    // case is const.
    Decoder d = c.d;
    Item got;
    ASSERT_EQ(readItem(in.s, d, got), kRcOk) << c.name;
    const Item& w = c.want;
    EXPECT_EQ(got.kind, w.kind) << c.name;
    EXPECT_EQ(got.subKind, w.subKind) << c.name;
    EXPECT_EQ(got.escape, w.escape) << c.name;
    EXPECT_EQ(got.last, w.last) << c.name;
    EXPECT_EQ(got.skip, w.skip) << c.name;
    EXPECT_EQ(got.cls, w.cls) << c.name;
    EXPECT_EQ(got.a, w.a) << c.name;
    EXPECT_EQ(got.b, w.b) << c.name;
    EXPECT_EQ(got.first, w.first) << c.name;
    EXPECT_EQ(got.second, w.second) << c.name;
    EXPECT_EQ(got.third, w.third) << c.name;
    EXPECT_EQ(got.wide, w.wide) << c.name;
    // Only the letters within the length are compared; a wrong length shows as vectors of
    // different size.
    EXPECT_EQ(std::vector<uint8_t>(got.text, got.text + got.length), std::vector<uint8_t>(w.text, w.text + w.length))
        << c.name;
    EXPECT_EQ(in.s.exhausted, false) << c.name;
  }
  // The closing flag lives in the decoder, not in the item, so the table above cannot check it.
  Decoder d = decoder();
  Stream closing({7, 14});
  Item got;
  readItem(closing.s, d, got);
  EXPECT_TRUE(d.closing);
}

TEST(SynDecoder, GroupHeads) {
  Decoder d = decoder();
  Group g;
  // Head nibble 15 is 8 (last group) plus 7, and 7 means that the next nibble is added to the part
  // of speech.
  Stream escaped({3, 15, 2});  // three items, last group, part of speech 7 + 2
  ASSERT_EQ(readGroup(escaped.s, d, g), kRcOk);
  EXPECT_EQ(g.count, 3u);
  EXPECT_EQ(g.pos, 9);
  EXPECT_TRUE(g.last);
  // The group is reused with its last flag still true, so the check below also shows that the flag
  // is written anew.
  Stream counted({15, 2, 3});  // 17 items
  ASSERT_EQ(readGroup(counted.s, d, g), kRcOk);
  EXPECT_EQ(g.count, 17u);
  EXPECT_EQ(g.pos, 3);
  EXPECT_FALSE(g.last);
  Stream none({0});
  EXPECT_EQ(readGroup(none.s, d, g), kEndOfRecord);
}

// Escaped text items leading with 25 (a tag) or 3 (a label) open levels;
// the lead alone closes the innermost. The tag "sp" suppresses.
TEST(SynDecoder, MarkUpLevelsOpenAndClose) {
  // One decoder goes through all the streams below, because open levels outlast the item that
  // opened them; the steps depend on their order.
  Decoder d = decoder();
  Item got;
  // 25 "sp": nibble 24 (15 9), 19 (15 3), 16 (15 0).
  Stream tag({15, 6, 3, 15, 9, 15, 3, 15, 0});
  ASSERT_EQ(readItem(tag.s, d, got), kRcOk);
  EXPECT_EQ(d.depth, 1);
  EXPECT_TRUE(suppressed(d));
  Stream label({15, 6, 4, 2, 0, 7, 8});  // 3, 1, "hi"
  ASSERT_EQ(readItem(label.s, d, got), kRcOk);
  // Must hold before the second level is looked at.
  ASSERT_EQ(d.depth, 2);
  EXPECT_EQ(d.levels[1].lead, 3);
  EXPECT_EQ(std::vector<uint8_t>(d.levels[1].text, d.levels[1].text + d.levels[1].length),
            (std::vector<uint8_t>{8, 9}));
  Stream close({15, 6, 1, 2});  // the label's lead alone
  ASSERT_EQ(readItem(close.s, d, got), kRcOk);
  EXPECT_EQ(d.depth, 1);
  // The tag beneath the closed label is still open, so suppression goes on.
  EXPECT_TRUE(suppressed(d));
  Stream closeTag({15, 6, 1, 15, 9});
  ASSERT_EQ(readItem(closeTag.s, d, got), kRcOk);
  EXPECT_EQ(d.depth, 0);
  EXPECT_FALSE(suppressed(d));
  // Unescaped, a text that starts with code 3 is a word like any other.
  Stream plain({6, 2, 2, 0});
  ASSERT_EQ(readItem(plain.s, d, got), kRcOk);
  EXPECT_EQ(d.depth, 0);
}

// A record that would pass a slot ends with 86 and its own fault number.
TEST(SynDecoder, CapsAndDamageEndWithAFault) {
  // One label more than the stack holds, each an escaped text of codes 3 and 1.
  std::vector<uint8_t> deep;
  for (int i = 0; i <= kMaxLevels; ++i) deep.insert(deep.end(), {15, 6, 2, 2, 0});
  // The length is 4 * 15 + 5 = 65. The letters are supplied as well, so the fault comes from the
  // length and not from the stream's end.
  std::vector<uint8_t> longText = {6, 15, 15, 15, 15, 5};  // 65 letters
  longText.resize(longText.size() + 65, 0);
  struct Case {
    const char* name;
    std::vector<uint8_t> nibbles;
    int items;
    uint32_t fault;
  } cases[] = {
      {"65 letters", longText, 1, kFaultLongText},
      {"levels past the stack", deep, kMaxLevels + 1, kFaultDepth},
      {"text cut short", {6, 5, 1}, 1, kFaultDamaged},
      {"stored word cut short", {2, 1}, 1, kFaultDamaged},
  };
  for (const Case& c : cases) {
    Stream in(c.nibbles);
    Decoder d = decoder();
    Item got;
    uint16_t rc = kRcOk;
    // Stops at the first fault, so the code and fault number checked are those of the failing
    // read.
    for (int i = 0; i < c.items && rc == kRcOk; ++i) rc = readItem(in.s, d, got);
    EXPECT_EQ(rc, kRcFault) << c.name;
    EXPECT_EQ(d.fault, c.fault) << c.name;
    EXPECT_LE(d.depth, kMaxLevels) << c.name;
  }
  // The padding nibble 0 completes the count as 15 + 0, and the head then finds nothing left.
  Stream cut({15});  // a count of 15, then no head
  Decoder d = decoder();
  Group g;
  EXPECT_EQ(readGroup(cut.s, d, g), kRcFault);
}

TEST(SynDecoder, SkipsWholeRecords) {
  // Record 1: one group of one text item; record 2: empty; record 3: one
  // group of two items, the second extended.
  Stream in({1, 8 | 3, 6, 1, 0, 0, 2, 8 | 1, 6, 1, 4, 15, 15, 0});
  // Without inflection data the final 0 is the extended item's text length; otherwise it would be
  // read as a sub-kind.
  Decoder d = decoder(true);
  ASSERT_EQ(skipRecord(in.s, d), kRcOk);
  ASSERT_EQ(skipRecord(in.s, d), kRcOk);
  ASSERT_EQ(skipRecord(in.s, d), kRcOk);
  EXPECT_FALSE(in.s.exhausted);
  // The three records fill 14 nibbles, exactly seven bytes, so nothing may be left over. A further
  // skip is then a fault, unlike the empty record, which has a 0 nibble of its own.
  EXPECT_EQ(in.s.remaining, 0u);
  EXPECT_EQ(skipRecord(in.s, d), kRcFault);
}

}  // namespace
}  // namespace qvx::lex::syn
