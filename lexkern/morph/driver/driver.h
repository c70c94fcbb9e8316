// The steps functions 17 and 18 share.
#pragma once
#include <cstdint>

#include "morph/morph.h"
#include "qvx/lexkern/lettercode.h"

namespace qvx::lex {

struct MorphWord {
  CodedWord search;  // what the dictionaries are searched for (the alias when one is given)
  CodedWord shown;   // the caller's word, as the reply shows it
  bool alias = false;
  uint8_t sentenceBegin = 0;
};

// The checks every morphology request starts with: 73 or the refusal.
uint16_t checkMorphRequest(const LX_CB& cb);
// Codes the word and the alias and settles the sentence-begin flag.
uint16_t prepareMorphWord(LX_CB& cb, Context& ctx, uint8_t sentenceBegin, MorphWord& w);
DictRecord* morphDict(Context& ctx, uint8_t token);
bool searchable(const DictRecord& r);
// Searches one dictionary: 73 when found (hit filled), 87, or a code.
// `searched` is the word the dictionary matched (trailing codes cut).
uint16_t NlpMorphSearch(Context& ctx, uint8_t token, const DictRecord& r, const CodedWord& word,
                        MorphHit& hit, CodedWord& searched);
const uint8_t* outputMapOf(const Context& ctx);

// Writes the reply of the dictionary that found the word.
using MorphReplyWriter = uint16_t (*)(LX_CB& cb, Context& ctx, DictRecord& r, const MorphWord& word,
                                      const CodedWord& searched, const MorphHit& hit);
// Checks, codes and walks the listed dictionaries until one knows the word;
// with useCache the word result cache serves and keeps replies.
uint16_t runMorphRequest(LX_CB& cb, Context& ctx, uint8_t sentenceBegin, MorphReplyWriter write,
                         bool useCache);

}  // namespace qvx::lex
