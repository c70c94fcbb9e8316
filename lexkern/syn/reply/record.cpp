// The synonym record writer: items are taken in stored order, text items
// gather as the pieces of a synonym, and an item with the skip flag (or the
// end of the group) ends it.
#include "record.h"

#include <cstring>

#include "qvx/lexkern/lettercode.h"

namespace qvx::lex::syn {
namespace {

using namespace synfmt;

constexpr uint8_t kBlank = kLetterInvalid;  // joins the words of a synonym

struct RecordWriter {
  const RecordRequest& q;
  const BaseForm& form;
  WorkArea& wa;
  Reply& reply;
  // The output position a sub-kind 10 item remembered for a later 12.
  bool marked = false;
  // These three are read only while marked is set; they hold the reply position and the synonym
  // count at that item.
  uint32_t markUsed = 0, markCount = 0, synonymsAtMark = 0;
  uint32_t synonyms = 0;
};

uint16_t fault(WorkArea& wa, uint32_t number) {
  wa.decoder.fault = number;
  return kRcFault;
}

bool isText(const Item& item) {
  return item.kind == kText || (item.kind == kExtended && (item.subKind == kSubText8 || item.subKind == kSubText10));
}
bool isMarkUp(const Item& item) {
  return item.escape && item.length && (item.text[0] == kLeadLabel || item.text[0] == kLeadTag);
}
bool leadsPart(const uint8_t* text, size_t length, bool escape) {
  return escape && length && (text[0] == kLeadLabel || text[0] == kLeadPart4 || text[0] == kLeadPart21);
}

// A wide request skips the comparison of cases. Otherwise caseModeOf reads stored[0], so the
// stored word needs at least one code.
CaseMode modeFor(const RecordWriter& w, const uint8_t* stored) {
  if (w.q.wide) return kCaseWide;
  return caseModeOf(w.q.word, w.q.wordLength, stored, w.q.sentenceBegin);
}

// Compares through kSmallMap, so a difference in capitals alone still counts as the same word.
bool sameSmall(const uint8_t* a, size_t an, const uint8_t* b, size_t bn) {
  if (an != bn) return false;
  for (size_t i = 0; i < an; ++i)
    if (kSmallMap[a[i]] != kSmallMap[b[i]]) return false;
  return true;
}

// Ends the synonym being read: written once per record, and not when it is
// the head form itself; its word parts follow it.
uint16_t endSynonym(RecordWriter& w) {
  WorkArea& wa = w.wa;
  // An empty piece table is a plain success, which lets the last flag, a skipped item and the end
  // of the group each call this in turn.
  if (wa.pieceCount == 0) return kRcOk;
  TextSlot joined;
  size_t n = 0;
  for (int i = 0; i < wa.pieceCount; ++i) {
    const TextSlot& p = wa.pieces[i];
    // The joining blank counts towards the cap and is tested before the copy. With a cap of 64,
    // pieces of 40 and 23 letters just fit (40 + 1 + 23), while 40 and 24 fault.
    if (n + (i ? 1 : 0) + p.length > kMaxText) return fault(wa, kFaultLongText);
    if (i) joined.text[n++] = kBlank;
    std::memcpy(joined.text + n, p.text, p.length);
    n += p.length;
  }
  joined.length = static_cast<uint16_t>(n);
  // The table is emptied before the returns below, so a synonym that is dropped leaves no pieces
  // for the next one. The slots keep their contents, and the loop over the parts still reads them
  // through this local count.
  int pieces = wa.pieceCount;
  wa.pieceCount = 0;
  if (sameSmall(joined.text, n, w.form.codes, w.form.length)) return kRcOk;
  // Unlike the test against the head form, this one is exact, so two spellings that differ in
  // capitals are both written. The kept table lasts for the whole record: a synonym written in one
  // group is not written again in a later one.
  for (int i = 0; i < wa.keptCount; ++i)
    if (wa.kept[i].length == n && std::memcmp(wa.kept[i].text, joined.text, n) == 0) return kRcOk;
  if (wa.keptCount == kMaxItems) return fault(wa, kFaultItems);
  wa.kept[wa.keptCount++] = joined;
  uint16_t rc = putWordEntry(w.reply, kEntrySynonym, joined.text, n, modeFor(w, joined.text));
  if (rc == kRcOk) ++w.synonyms;
  // Only escaped pieces with one of the part leads get an entry of their own, with this byte in
  // front of the text.
  const uint8_t sub = kPartWord;
  for (int i = 0; rc == kRcOk && i < pieces; ++i) {
    const TextSlot& p = wa.pieces[i];
    if (leadsPart(p.text, p.length, p.escape))
      rc = putWordEntry(w.reply, kEntryPart, p.text, p.length, modeFor(w, p.text), &sub, 1);
  }
  return rc;
}

uint16_t addPiece(RecordWriter& w, const Item& item) {
  WorkArea& wa = w.wa;
  if (wa.pieceCount == kMaxItems) return fault(wa, kFaultItems);
  TextSlot& p = wa.pieces[wa.pieceCount++];
  p = TextSlot{};
  // Both text arrays hold kMaxText codes, so a length that is valid for the item also fits the
  // slot.
  std::memcpy(p.text, item.text, item.length);
  p.length = item.length;
  p.escape = item.escape;
  return kRcOk;
}

// The group marks and inflection parts of extended items.
uint16_t extendedMarks(RecordWriter& w, const Item& item) {
  Reply& r = w.reply;
  if (item.subKind == kSubText10 && leadsPart(item.text, item.length, item.escape)) {
    const uint8_t sub = kPartInflected;
    // Taken before the entry is written, so that going back to this point removes the entry as
    // well. A later item of this sort replaces the mark.
    uint32_t used = r.used, count = r.count;
    uint16_t rc = putWordEntry(r, kEntryPart, item.text, item.length, modeFor(w, item.text), &sub, 1);
    if (rc == kRcOk) {
      w.marked = true;
      w.markUsed = used;
      w.markCount = count;
      w.synonymsAtMark = w.synonyms;
    }
    return rc;
  }
  if (item.subKind == kSubClose12 && w.marked) {
    w.marked = false;
    // Only synonyms really written count, not repeats or the head form. With 3 at the mark and
    // still 3 here, the inflected part led to nothing and is taken back; with 4 it stays and a
    // closing mark follows.
    if (w.synonyms == w.synonymsAtMark) {
      rewind(r, w.markUsed, w.markCount);
      return kRcOk;
    }
    return putEntry(r, kEntryMark4, nullptr, 0);
  }
  if (item.subKind == kSubClose14) return putEntry(r, kEntryMark5, nullptr, 0);
  return kRcOk;
}

uint16_t takeItem(RecordWriter& w, const Item& item) {
  if (item.skip) {
    // The pending synonym is written first: its entries must stand before the marks, and a closing
    // item compares the synonym count that this call may raise.
    uint16_t rc = endSynonym(w);
    return rc == kRcOk && item.kind == kExtended ? extendedMarks(w, item) : rc;
  }
  if (namesStoredWord(item) && !suppressed(w.wa.decoder) && w.q.store) {
    // The word is resolved into a copy, because writeRecord still reads the last flag of the item
    // it passed in.
    Item word = item;
    uint32_t number = 0;
    if (uint16_t rc = resolveStoredWord(*w.q.store, w.wa.decoder, word, number); rc != kRcOk) return rc;
    return word.length ? addPiece(w, word) : kRcOk;
  }
  // readItem has already opened or closed the level of a mark-up item, so here it only has to be
  // kept out of the synonym's text.
  if (!isText(item) || isMarkUp(item) || suppressed(w.wa.decoder) || item.length == 0) return kRcOk;
  return addPiece(w, item);
}

uint16_t writeGroupHead(RecordWriter& w, uint8_t pos) {
  uint16_t rc = putEntry(w.reply, kEntryPos, &pos, 1);
  if (rc == kRcOk)
    rc = putWordEntry(w.reply, kEntryHead, w.form.codes, w.form.length, modeFor(w, w.form.codes));
  return rc;
}

}  // namespace

bool posAccepts(uint8_t filter, uint8_t code) {
  switch (filter) {
    case 255: return true;
    // Filters 1 and 2 each cover a family of codes, in one direction only: filter 1 accepts code
    // 10, but filter 10 accepts just 10.
    case 1: return code == 1 || code == 10 || code == 11 || code == 12;
    case 2: return code == 2 || code == 8 || code == 9 || code == 13;
    default: return code == filter;
  }
}

uint16_t writeRecord(DictStream& stream, const RecordRequest& q, const BaseForm& form, WorkArea& wa,
                     Reply& reply) {
  RecordWriter w{q, form, wa, reply};
  Decoder& d = wa.decoder;
  // Only the two tables are emptied here; the decoder's flags, letter tables and open levels are
  // used as the caller left them.
  wa.keptCount = 0;
  wa.pieceCount = 0;
  for (;;) {
    Group g;
    uint16_t rc = readGroup(stream, d, g);
    if (rc == kEndOfRecord) return kRcOk;
    if (rc != kRcOk) return rc;
    bool accepted = posAccepts(q.posFilter, g.pos);
    if (accepted && (rc = writeGroupHead(w, g.pos)) != kRcOk) return rc;
    Item item;
    for (uint32_t i = 0; i < g.count; ++i) {
      if ((rc = readItem(stream, d, item)) != kRcOk) return rc;
      // Items of a refused group are still decoded, since their length is known only by reading
      // them and their mark-up changes the levels that later groups see.
      if (!accepted) continue;
      if ((rc = takeItem(w, item)) != kRcOk) return rc;
      // The last flag ends a synonym, not the group; the loop runs on g.count alone.
      if (item.last && (rc = endSynonym(w)) != kRcOk) return rc;
    }
    if (accepted && (rc = endSynonym(w)) != kRcOk) return rc;
    if (g.last) return kRcOk;
  }
}

}  // namespace qvx::lex::syn
