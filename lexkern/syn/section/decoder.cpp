// The synonym record decoder: group heads, the eight item kinds with their
// escapes and sub-kinds, and the mark-up levels of escaped text items.
#include "decoder.h"

#include <cstring>

namespace qvx::lex::syn {
namespace {

using namespace synfmt;

constexpr uint32_t kAbsentThird = 65535;
// The tag that suppresses the items of its level ("sp" in letter codes).
constexpr uint8_t kTagSuppress[2] = {19, 16};

uint16_t fail(Decoder& d, uint32_t fault) {
  d.fault = fault;
  return kRcFault;
}

uint8_t readByte(DictStream& s) {
  // The high half is read in a statement of its own because C++ does not fix the order in which
  // the operands of | are evaluated. Nibbles 4 and 1 give 0x41.
  uint8_t high = readNibble(s);
  return static_cast<uint8_t>(high << 4 | readNibble(s));
}

// A text of n letters through `table`; longer than an item slot is a fault.
uint16_t readText(DictStream& s, Decoder& d, const uint8_t* table, Item& item) {
  uint32_t n = readNibbleNumber(s);
  if (s.exhausted) return fail(d, kFaultDamaged);
  // Must come before readLetters, which writes n letters into the fixed item.text. A length of 0
  // passes.
  if (n > kMaxText) return fail(d, kFaultLongText);
  readLetters(s, n, table, item.text);
  item.length = static_cast<uint16_t>(n);
  return kRcOk;
}

// Class extension, byte A, byte B: the stored-word fields plain and
// attributed items share.
void readStoredWord(DictStream& s, const Decoder& d, Item& item) {
  // The low two bits of the kind give the base class and the extension nibble is added: base 1
  // with nibble 3 makes class 4.
  item.cls = item.kind & 3;
  if (d.extendClass) item.cls = static_cast<uint16_t>(item.cls + readNibble(s));
  item.a = readByte(s);
  item.b = readByte(s);
}

void readAttributed(DictStream& s, const Decoder& d, Item& item) {
  uint8_t attribute = readNibble(s);
  readStoredWord(s, d, item);
  if (attribute & 8) item.first = readNibbleNumber(s);
  // Without inflection data, bit 4 announces the second number and there is no third. With it, the
  // second is present in each such item and bit 4 announces the third.
  bool second = !d.noInflection || (attribute & 4);
  bool third = !d.noInflection && (attribute & 4);
  uint32_t value = second ? readNibbleNumber(s) : 0;
  // In a referenced record the number is still read, to keep the stream in step, but not stored.
  if (!d.referenced) item.second = value;
  item.third = third ? readNibbleNumber(s) : kAbsentThird;
}

uint16_t readExtended(DictStream& s, Decoder& d, Item& item) {
  // A section without inflection data stores no sub-kind nibble; its extended items are all read
  // as texts of sub-kind 10.
  item.subKind = d.noInflection ? uint8_t{kSubText10} : readNibble(s);
  switch (item.subKind) {
    case kSubText8:
    case kSubText10:
      // Set unless a referenced record is being located, so in the word's own record such a text
      // ends the synonym instead of joining it.
      item.skip = !(d.referenced && d.locating);
      return readText(s, d, d.noInflection ? d.letters : d.ownLetters, item);
    case kSubClose14:
      d.closing = true;
      [[fallthrough]];
    case kSubClose12:
      item.skip = !d.referenced && !d.locating;
      return kRcOk;
    default: {
      // Six nibbles, highest first, make the 24-bit number: 1, 2, 3, 4, 5, 6 give 0x123456. It
      // relies on wide starting at 0.
      for (int i = 0; i < 6; ++i) item.wide = item.wide << 4 | readNibble(s);
      item.first = readNibbleNumber(s);
      uint32_t second = readNibbleNumber(s);
      if (!d.referenced) item.second = second;
      return kRcOk;
    }
  }
}

bool isTextItem(const Item& item) {
  return item.kind == kText || (item.kind == kExtended && (item.subKind == kSubText8 || item.subKind == kSubText10));
}

// An escaped text item that leads with 3 or 25 opens a mark-up level; the
// lead byte alone closes the innermost one, and with it the marks it set.
uint16_t markUp(Decoder& d, const Item& item) {
  if (!item.escape || !isTextItem(item) || item.length == 0) return kRcOk;
  uint8_t lead = item.text[0];
  if (lead != kLeadLabel && lead != kLeadTag) return kRcOk;
  if (item.length == 1) {
    // A closing item with no level open is ignored.
    if (d.depth > 0) d.levels[--d.depth] = Level{};
    return kRcOk;
  }
  if (d.depth == kMaxLevels) return fail(d, kFaultDepth);
  Level& level = d.levels[d.depth++];
  level = Level{};
  level.lead = lead;
  // A label's text starts after two codes, a tag's after one, so a label item of 5 codes keeps 3.
  // An item with nothing beyond that still opens a level, with empty text.
  size_t from = lead == kLeadLabel ? 2 : 1;
  if (item.length > from) {
    level.length = static_cast<uint16_t>(item.length - from);
    std::memcpy(level.text, item.text + from, level.length);
  }
  // Only the first two codes are compared, so a longer tag that begins with them suppresses too.
  // The mark depends on which record is being read, and suppressed() tests for the same one.
  if (lead == kLeadTag && level.length >= 2 && std::memcmp(level.text, kTagSuppress, 2) == 0)
    level.marks = d.referenced ? kMarkSuppressReferenced : kMarkSuppress;
  return kRcOk;
}

}  // namespace

uint16_t readGroup(DictStream& s, Decoder& d, Group& g) {
  g = Group{};
  g.count = readNibbleNumber(s);
  if (s.exhausted) return fail(d, kFaultDamaged);
  // A zero count ends the record at once; no head nibble follows it.
  if (g.count == 0) return kEndOfRecord;
  uint8_t head = readNibble(s);
  g.last = (head & kLastFlag) != 0;
  g.pos = head & kCodeMask;
  // Codes too large for the head nibble are stored as the escape code plus the next nibble.
  if (g.pos == kPosEscape) g.pos = static_cast<uint8_t>(g.pos + readNibble(s));
  return s.exhausted ? fail(d, kFaultDamaged) : kRcOk;
}

uint16_t readItem(DictStream& s, Decoder& d, Item& item) {
  // Callers reuse one Item, and several branches below fill only some fields, so old values must
  // not stay behind.
  item = Item{};
  uint8_t head = readNibble(s);
  if (head == kItemEscape) {
    item.escape = true;
    head = readNibble(s);
  }
  item.last = (head & kLastFlag) != 0;
  item.kind = head & kCodeMask;
  uint16_t rc = kRcOk;
  switch (item.kind) {
    case kAttributed: readAttributed(s, d, item); break;
    case kReference:
      item.a = readByte(s);
      item.b = readByte(s);
      // The top bit of b only says that a number follows: 0x85 becomes b = 5 with first read from
      // the stream.
      if (item.b & 0x80) {
        item.b &= 0x7F;
        item.first = readNibbleNumber(s);
      }
      break;
    case kText: rc = readText(s, d, d.letters, item); break;
    case kExtended: rc = readExtended(s, d, item); break;
    default:
      readStoredWord(s, d, item);
      item.first = readNibbleNumber(s);
      break;
  }
  if (rc != kRcOk) return rc;
  // One test covers the reads above, and it stands before markUp so that a damaged item opens no
  // level.
  if (s.exhausted) return fail(d, kFaultDamaged);
  return markUp(d, item);
}

uint16_t skipRecord(DictStream& s, Decoder& d) {
  bool wasLocating = d.locating;
  d.locating = true;
  uint16_t rc = kRcOk;
  for (bool more = true; more && rc == kRcOk;) {
    Group g;
    rc = readGroup(s, d, g);
    if (rc == kEndOfRecord) {
      rc = kRcOk;
      break;
    }
    Item item;
    for (uint32_t i = 0; i < g.count && rc == kRcOk; ++i) rc = readItem(s, d, item);
    more = !g.last;
  }
  // The loop leaves by its condition or by break, never by return, so the flag is restored after a
  // fault too.
  d.locating = wasLocating;
  // Levels still open at the end of the record must not suppress items of the next one.
  d.depth = 0;
  return rc;
}

bool suppressed(const Decoder& d) {
  uint8_t mark = d.referenced ? kMarkSuppressReferenced : kMarkSuppress;
  for (int i = 0; i < d.depth; ++i)
    if (d.levels[i].marks & mark) return true;
  return false;
}

}  // namespace qvx::lex::syn
