// Function 17: a word's base forms from the first listed dictionary that
// knows it, written as the reply the book file builder walks, and kept in
// the dictionary's word result cache.
#include <algorithm>
#include <cstring>

#include "context/context.h"
#include "dict/dict.h"
#include "driver.h"
#include "qvx/dict/dictformat.h"
#include "qvx/lexkern/status.h"

namespace qvx::lex {
namespace {

using namespace morphfmt;

constexpr uint8_t kTypeVerb = 1;
constexpr uint8_t kTypeNoun = 2;
constexpr uint8_t kFoundClitic = 5;
namespace analyse { constexpr uint8_t kEbcdicZero = 240; }
constexpr size_t kMaxCount = 255;

// A count byte in the reply that is raised as its items are written; past
// 255 it would wrap into a reply that lies about its contents.
struct CountByte {
  uint8_t* at = nullptr;
  size_t value = 0;
  uint16_t raise() {
    if (value == kMaxCount) return kRcReplyFull;
    *at = static_cast<uint8_t>(++value);
    return kRcOk;
  }
};

uint16_t openCount(ReplyCursor& c, CountByte& count) {
  count.at = c.at;
  count.value = 0;
  return putReplyByte(c, 0);
}

bool sameWord(const Form& f, const CodedWord& w) {
  if (f.length != w.length) return false;
  for (size_t i = 0; i < f.length; ++i)
    if (kSmallMap[f.codes[i]] != w.small[i]) return false;
  return true;
}

uint16_t writeWord(ReplyCursor& c, const uint8_t* codes, size_t length, const Context& ctx,
                   WordCasing casing, uint8_t content) {
  uint16_t rc = NlpPutReplyWord(c, codes, length, outputMapOf(ctx), casing, content);
  return rc == kRcWriterFull ? kRcReplyFull : rc;
}

struct EntryWriter {
  const MorphData& md;
  const Context& ctx;
  const CodedWord& searched;
  const MorphHit& hit;
  WordCasing casing;
  ReplyCursor& c;
};

// One base-form entry: head, base forms of the first form number that has
// any, descriptors of the form numbers whose forms are the caller's word.
uint16_t writeEntry(EntryWriter& w, const BaseRef& ref, const Lemma& lemma, const uint8_t* row) {
  Paradigm own;
  uint16_t rc = kRcOk;
  const Paradigm* kept = keptParadigm(w.md, lemma.paradigm, own, rc);
  if (!kept) return rc;
  const Paradigm& paradigm = *kept;
  const uint8_t* rows = nullptr;
  size_t rowCount = 0;
  descriptorTable(w.md, row, rows, rowCount);  // 101 and 102: no descriptors
  uint8_t head[12] = {};
  std::memcpy(head, row, kCategoryRowSize);
  // The reply's entry number has 16 bits; larger reference numbers keep
  // their low half there.
  head[10] = static_cast<uint8_t>(ref.number);
  head[11] = static_cast<uint8_t>(ref.number >> 8);
  rc = putReplyBytes(w.c, head, sizeof head);
  CountByte forms;
  if (rc == kRcOk) rc = openCount(w.c, forms);
  // The form numbers of the caller's word: from the dictionary's reference
  // values when it gives them (which spares generating every form), else
  // those whose forms are the word.
  std::vector<uint32_t> matching(ref.values.values, ref.values.values + ref.values.count);
  const bool known = ref.values.count > 0;
  std::vector<Form> list;
  // Once the base forms are written, the rest of the forms only serve to
  // find the caller's form numbers, for descriptors.
  const bool needless = known || rowCount == 0;
  for (uint32_t f = 1; rc == kRcOk && f <= paradigm.slots && !(needless && forms.value); ++f) {
    if ((rc = generateForms(w.md, lemma, paradigm, f, list)) != kRcOk) break;
    bool matches = false;
    for (const Form& form : list) matches = matches || sameWord(form, w.searched);
    if (matches && !known) matching.push_back(f);
    if (forms.value) continue;
    for (const Form& form : list) {
      if (form.codes[0] == kLetterInnerMark) continue;  // a word part, not a base form
      if (row[0] == analyse::kEbcdicZero && (!sameWord(form, w.searched) || forms.value)) continue;
      if ((rc = writeWord(w.c, form.codes, form.length, w.ctx, w.casing, w.md.content)) != kRcOk ||
          (rc = forms.raise()) != kRcOk)
        break;
    }
  }
  CountByte descriptors;
  if (rc == kRcOk) rc = openCount(w.c, descriptors);
  for (size_t i = 0; rc == kRcOk && i < rowCount; ++i) {
    const uint8_t* r = rows + i * kDescriptorRowSize;
    uint16_t number = dictfmt::get16(r);
    if (std::find(matching.begin(), matching.end(), number) == matching.end()) continue;
    if ((rc = putReplyBytes(w.c, r + 2, kDescriptorSize)) == kRcOk) rc = descriptors.raise();
  }
  return rc;
}

// The entries of one word entry's base-form references.
uint16_t writeEntries(EntryWriter& w, uint32_t position, CountByte& entries) {
  std::vector<BaseRef> refs;
  // The form numbers only serve descriptors: without a descriptor directory
  // the values are not read.
  bool descriptors = w.md.categories && w.md.categoriesSize >= kCategoryFirstRow &&
                     dictfmt::get16(w.md.categories + kDirectoryAt) != 0;
  uint16_t rc = entryReferences(w.md, position, w.hit.subNumber, refs, descriptors);
  for (size_t i = 0; rc == kRcOk && i < refs.size(); ++i) {
    Lemma lemma;
    if ((rc = readLemma(w.md, refs[i].number, lemma)) != kRcOk) break;
    const uint8_t* row = categoryRow(w.md, lemma.category);
    if (!row) {
      rc = kRcNoBaseForm;
      break;
    }
    uint8_t type = row[kTagSize];
    if (w.hit.removed && type != kTypeNoun) continue;
    if (w.hit.foundFlag == kFoundClitic && type != kTypeVerb) continue;
    if ((rc = entries.raise()) == kRcOk) rc = writeEntry(w, refs[i], lemma, row);
  }
  return rc;
}

// The reply of the dictionary that found the word.
uint16_t writeAnalysis(LX_CB& cb, Context& ctx, DictRecord& r, const MorphWord& word,
                       const CodedWord& searched, const MorphHit& hit) {
  MorphData md;
  if (!morphDataOf(r, md)) return kRcNoBaseForm;
  ReplyCursor c{static_cast<uint8_t*>(cb.lx_reply_p), cb.lx_reply_size, &cb.lx_reply_used};
  WordCasing casing = casingOf(word.shown.codes, word.shown.length);
  // The caller's word as it came, trailing codes the search cut included
  // (without an alias the word searched is the word shown).
  uint16_t rc = writeWord(c, word.shown.codes, word.shown.length, ctx, casing, md.content);
  CountByte entries;
  if (rc == kRcOk) rc = openCount(c, entries);
  EntryWriter w{md, ctx, searched, hit, casing, c};
  // One pass for the match, one for each other spelling kept at a sentence
  // begin; their entries share the count.
  for (int pass = 0; rc == kRcOk && pass <= hit.variantCount; ++pass)
    rc = writeEntries(w, pass ? hit.variants[pass - 1] : hit.position, entries);
  return rc;
}

}  // namespace

uint16_t NlpMorphAnalyse(LX_CB& cb, Context& ctx, uint8_t sentenceBegin) {
  return runMorphRequest(cb, ctx, sentenceBegin, writeAnalysis, true);
}

uint16_t morphAnalyseEntry(LX_CB& cb, Context& ctx) { return NlpMorphAnalyse(cb, ctx, cb.lx_sent_begin_f); }

}  // namespace qvx::lex
