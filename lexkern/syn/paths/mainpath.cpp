// The main path: the word's base forms, each one's record located in the
// dictionary's synonym section and written.
#include "context/context.h"
#include "baseforms.h"
#include "dict/dict.h"
#include "morph/driver/driver.h"
#include "paths.h"
#include "syn/section/locate.h"
#include "qvx/dict/dictformat.h"
#include "qvx/dict/synsection.h"

namespace qvx::lex::syn {

const LoadedDict* synonymImage(const DictRecord& r) {
  if (r.flags & synfmt::kContentSynonyms) return loadedDict(r);
  // An English main dictionary may leave its synonyms to its companion,
  // which numbers the words as it does.
  const LoadedDict* c = companionDict(r);
  bool held = c && c->image && c->imageSize > dictfmt::kHeadSize + dictfmt::kContentByte &&
              (c->image[dictfmt::kHeadSize + dictfmt::kContentByte] & synfmt::kContentSynonyms);
  return held ? c : nullptr;
}

uint16_t mainPath(Lookup& l, const DictRecord& r, const MorphHit& hit) {
  const LoadedDict* loaded = synonymImage(r);
  if (!loaded) return kRcOk;
  Section s;
  uint32_t fault = 0;
  uint16_t rc = openSection(loaded->image, loaded->imageSize, s, fault);
  WordStore store;
  if (rc == kRcOk) rc = openWordStore(s, store, fault);
  if (rc == kRcFault) recordFault(l.ctx, fault, kModule);
  if (rc != kRcOk) return rc == kRcFault ? rc : kRcOk;
  l.reply.outputMap = outputMapOf(l.ctx);
  l.reply.content = r.languageIndex;
  l.reply.page = l.ctx.currentPage;
  collectBaseForms(r, hit, l.wa);
  const CodedWord& word = l.wide ? l.wideWord : l.word;
  RecordRequest q{word.codes, word.length, l.sentenceBegin != 0, l.cb.lx_syn_pos, &store, l.wide};
  for (int i = 0; rc == kRcOk && i < l.wa.formCount; ++i) {
    const BaseForm& form = l.wa.forms[i];
    Decoder& d = l.wa.decoder;
    prepareDecoder(s, d);
    DictStream stream;
    bool located = false;
    rc = locateRecord(s, form.wordNumber, d, stream, located);
    if (rc == kRcOk && located) rc = writeRecord(stream, q, form, l.wa, l.reply);
    if (rc == kRcFault) recordFault(l.ctx, d.fault, kModule);
  }
  return rc;
}

}  // namespace qvx::lex::syn
