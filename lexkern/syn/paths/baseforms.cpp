// Collecting a word's base forms for the synonym look-up.
#include "baseforms.h"

#include <cstring>
#include <vector>

#include "dict/dict.h"
#include "morph/morph.h"

namespace qvx::lex::syn {

uint16_t collectBaseForms(const DictRecord& r, const MorphHit& hit, WorkArea& wa) {
  wa.formCount = 0;
  MorphData md;
  if (!morphDataOf(r, md)) return kRcOk;
  std::vector<BaseRef> refs;
  if (entryReferences(md, hit.position, hit.subNumber, refs) != kRcOk) return kRcOk;
  for (const BaseRef& ref : refs) {
    if (wa.formCount == kMaxBaseForms) break;  // the slots are full: the rest are left out
    bool known = false;
    for (int i = 0; i < wa.formCount; ++i) known = known || wa.forms[i].wordNumber == ref.number;
    Lemma lemma;
    if (known || readLemma(md, ref.number, lemma) != kRcOk) continue;
    BaseForm& f = wa.forms[wa.formCount++];
    f = BaseForm{};
    f.length = lemma.length;
    std::memcpy(f.codes, lemma.codes, lemma.length);
    f.wordNumber = ref.number;
  }
  return kRcOk;
}

}  // namespace qvx::lex::syn
