// Function 18: the forms of a word's dictionary entries, grouped by form
// number with the descriptors of each form, under the request's filters.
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

constexpr size_t kMaxCount = 255;

struct Filters {
  uint16_t paradigm;
  const uint8_t* pcode;  // null: any tag
  uint8_t pos;
  uint16_t formId;
  std::vector<const uint8_t*> mask;  // descriptors asked for; empty: all
};

Filters filtersOf(const LX_CB& cb) {
  Filters f{cb.lx_morph_paradigm, nullptr, cb.lx_morph_pos, cb.lx_morph_form_id, {}};
  static const uint8_t kNoTag[kTagSize] = {};
  if (std::memcmp(cb.lx_morph_pcode, kNoTag, kTagSize) != 0) f.pcode = cb.lx_morph_pcode;
  static const uint8_t kEnd[kDescriptorSize] = {};
  // The caller's list ends at an all-zero descriptor; it is read up to a
  // generous bound so that a list without its end cannot run on for ever.
  const auto* d = static_cast<const uint8_t*>(cb.lx_morph_mask_inp);
  for (size_t i = 0; d && i < 256 && std::memcmp(d + i * kDescriptorSize, kEnd, kDescriptorSize) != 0; ++i)
    f.mask.push_back(d + i * kDescriptorSize);
  return f;
}

bool inMask(const Filters& f, const uint8_t* descriptor) {
  if (f.mask.empty()) return true;
  return std::any_of(f.mask.begin(), f.mask.end(),
                     [&](const uint8_t* m) { return std::memcmp(m, descriptor, kDescriptorSize) == 0; });
}

struct Counter {
  uint8_t* at = nullptr;
  size_t value = 0;
  uint16_t open(ReplyCursor& c) {
    at = c.at;
    value = 0;
    return putReplyByte(c, 0);
  }
  uint16_t raise() {
    if (value == kMaxCount) return kRcReplyFull;
    *at = static_cast<uint8_t>(++value);
    return kRcOk;
  }
};

struct GenWriter {
  const MorphData& md;
  const Context& ctx;
  const Filters& filters;
  WordCasing casing;
  ReplyCursor& c;
};

// One form number's group; nothing when it has no forms, or when the caller
// asked for descriptors and none of the form's rows is among them.
uint16_t writeGroup(GenWriter& w, const Lemma& lemma, const Paradigm& p, uint16_t number,
                    const uint8_t* rows, size_t rowCount, Counter& groups) {
  std::vector<Form> forms;
  if (uint16_t rc = generateForms(w.md, lemma, p, number, forms); rc != kRcOk) return rc;
  if (forms.empty()) return kRcOk;
  std::vector<const uint8_t*> chosen;
  for (size_t i = 0; i < rowCount; ++i) {
    const uint8_t* r = rows + i * kDescriptorRowSize;
    if (dictfmt::get16(r) == number && inMask(w.filters, r + 2)) chosen.push_back(r + 2);
  }
  if (!w.filters.mask.empty() && chosen.empty()) return kRcOk;
  uint8_t head[2] = {static_cast<uint8_t>(number), static_cast<uint8_t>(number >> 8)};
  uint16_t rc = groups.raise();
  if (rc == kRcOk) rc = putReplyBytes(w.c, head, 2);
  Counter words;
  if (rc == kRcOk) rc = words.open(w.c);
  for (size_t i = 0; rc == kRcOk && i < forms.size(); ++i) {
    rc = NlpPutReplyWord(w.c, forms[i].codes, forms[i].length, outputMapOf(w.ctx), w.casing, w.md.content);
    if (rc == kRcWriterFull) rc = kRcReplyFull;
    if (rc == kRcOk) rc = words.raise();
  }
  Counter descriptors;
  if (rc == kRcOk) rc = descriptors.open(w.c);
  for (size_t i = 0; rc == kRcOk && i < chosen.size(); ++i)
    if ((rc = putReplyBytes(w.c, chosen[i], kDescriptorSize)) == kRcOk) rc = descriptors.raise();
  return rc;
}

// The entries of one word entry's base-form references that pass the filters.
uint16_t writeEntries(GenWriter& w, const MorphHit& hit, uint32_t position, Counter& entries) {
  const MorphData& md = w.md;
  const Filters& filters = w.filters;
  std::vector<BaseRef> refs;
  uint16_t rc = entryReferences(md, position, hit.subNumber, refs);
  for (size_t i = 0; rc == kRcOk && i < refs.size(); ++i) {
    if (filters.paradigm && refs[i].number != filters.paradigm) continue;
    Lemma lemma;
    Paradigm paradigm;
    if ((rc = readLemma(md, refs[i].number, lemma)) != kRcOk) break;
    const uint8_t* row = categoryRow(md, lemma.category);
    if (!row) {
      rc = kRcNoBaseForm;
      break;
    }
    uint8_t type = row[kTagSize];
    if (filters.pcode && std::memcmp(filters.pcode, row, kTagSize) != 0) continue;
    if (filters.pos && type != filters.pos) continue;
    if (hit.removed && type != 2) continue;
    if (hit.foundFlag == 5 && type != 1) continue;
    if ((rc = readParadigm(md, lemma.paradigm, paradigm)) != kRcOk) break;
    if (filters.formId > paradigm.slots) {
      rc = kRcFormId;
      break;
    }
    const uint8_t* rows = nullptr;
    size_t rowCount = 0;
    descriptorTable(md, row, rows, rowCount);
    uint8_t head[12] = {};
    std::memcpy(head, row, kCategoryRowSize);
    head[10] = static_cast<uint8_t>(refs[i].number);
    head[11] = static_cast<uint8_t>(refs[i].number >> 8);
    if ((rc = entries.raise()) != kRcOk || (rc = putReplyBytes(w.c, head, sizeof head)) != kRcOk) break;
    Counter groups;
    if ((rc = groups.open(w.c)) != kRcOk) break;
    uint16_t first = filters.formId ? filters.formId : 1;
    uint16_t last = filters.formId ? filters.formId : paradigm.slots;
    for (uint32_t f = first; rc == kRcOk && f <= last; ++f)
      rc = writeGroup(w, lemma, paradigm, static_cast<uint16_t>(f), rows, rowCount, groups);
  }
  return rc;
}

uint16_t writeGeneration(LX_CB& cb, Context& ctx, DictRecord& r, const MorphWord& word,
                         const CodedWord& /*searched*/, const MorphHit& hit) {
  MorphData md;
  if (!morphDataOf(r, md)) return kRcNoBaseForm;
  Filters filters = filtersOf(cb);
  ReplyCursor c{static_cast<uint8_t*>(cb.lx_reply_p), cb.lx_reply_size, &cb.lx_reply_used};
  // The caller's word as it came, trailing codes the search cut included.
  const CodedWord& shown = word.alias ? word.shown : word.search;
  const uint8_t* input = shown.codes;
  size_t inputLength = shown.length;
  uint16_t rc = NlpPutReplyWord(c, input, inputLength, outputMapOf(ctx), casingOf(input, inputLength), md.content);
  if (rc == kRcWriterFull) rc = kRcReplyFull;
  Counter entries;
  if (rc == kRcOk) rc = entries.open(c);
  GenWriter w{md, ctx, filters, casingOf(word.shown.codes, word.shown.length), c};
  // As function 17: one pass for the match, one for each other spelling
  // kept at a sentence begin; their entries share the count.
  for (int pass = 0; rc == kRcOk && pass <= hit.variantCount; ++pass)
    rc = writeEntries(w, hit, pass ? hit.variants[pass - 1] : hit.position, entries);
  return rc;
}

}  // namespace

uint16_t NlpMorphGenerate(LX_CB& cb, Context& ctx, uint8_t sentenceBegin) {
  return runMorphRequest(cb, ctx, sentenceBegin, writeGeneration, false);
}

uint16_t morphGenerateEntry(LX_CB& cb, Context& ctx) { return NlpMorphGenerate(cb, ctx, cb.lx_sent_begin_f); }

}  // namespace qvx::lex
