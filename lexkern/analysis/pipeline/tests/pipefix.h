// A context whose analysis requests (768, 769) run through NlpEntry over the
// real iterator and code page 850, with the fakes' dictionary, base forms
// and verifier; the output read back through the exported queries.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/pipeline/analysis.h"
#include "tokfix.h"

namespace qvx::lex::test {

using namespace qvx::lex::pipe;

// One result record as the caller reads it.
struct Rec {
  uint16_t id = 0;
  std::string text;
  uint32_t position = 0;
  uint8_t structure = 0, wordClass = 0, typeCode = 0;
  uint32_t number = 0;  // 0x400B
};

struct Out {
  uint16_t type = 0;
  std::string text;
  std::vector<Rec> recs;
  const Rec* first(uint16_t id) const {
    for (const Rec& r : recs)
      if (r.id == id) return &r;
    return nullptr;
  }
};

// A function-17 reply: the word, then readings of (part-of-speech code, base
// forms), no descriptors.
inline std::vector<uint8_t> morphReply(const std::string& word,
                                       const std::vector<std::pair<uint8_t, std::vector<std::string>>>& readings) {
  std::vector<uint8_t> r;
  r.push_back(static_cast<uint8_t>(word.size()));
  r.insert(r.end(), word.begin(), word.end());
  r.push_back(static_cast<uint8_t>(readings.size()));
  for (auto& [pos, forms] : readings) {
    uint8_t head[13] = {};
    head[7] = pos;
    head[12] = static_cast<uint8_t>(forms.size());
    r.insert(r.end(), head, head + sizeof head);
    for (const std::string& f : forms) {
      r.push_back(static_cast<uint8_t>(f.size()));
      r.insert(r.end(), f.begin(), f.end());
    }
    r.push_back(0);
  }
  return r;
}

// A function-8 reply: a count, then each decomposition's head and its
// parts (start, type, dictionary slot, counted text).
inline std::vector<uint8_t> decompositionReply(const std::vector<std::vector<std::string>>& groups) {
  std::vector<uint8_t> r = {static_cast<uint8_t>(groups.size()), 0};
  for (const auto& parts : groups) {
    r.insert(r.end(), {0x29, 0x18, static_cast<uint8_t>(parts.size())});
    uint8_t start = 0;
    for (const std::string& text : parts) {
      r.insert(r.end(), {start, 3, 0, static_cast<uint8_t>(text.size())});
      r.insert(r.end(), text.begin(), text.end());
      start = static_cast<uint8_t>(start + text.size());
    }
  }
  return r;
}

// A token made by hand, as a segmenter or handler would leave it.
struct HandToken {
  uint16_t type = 1;
  std::string text;
  uint16_t trail = 1;
  std::vector<std::pair<uint16_t, uintptr_t>> props;
  std::string altText;  // a 0x300A record over a copy in the pool
  bool pooled = false;  // the token's own text is a copy in the pool
};

// The hand-made tokens the fake tokenizer delivers, in one batch.
inline std::vector<HandToken>& handTokens() {
  static std::vector<HandToken> tokens;
  return tokens;
}

// A tokenizer that builds handTokens() in the pool the pipeline names.
inline uint16_t handTokenizer(LX_CB&, Context& ctx, void*& first, bool& more) {
  using namespace qvx::lex::tok;
  more = false;
  first = nullptr;
  if (NlpStartTokenList(ctx) != 73) return 93;
  for (HandToken& h : handTokens()) {
    auto* text = reinterpret_cast<unsigned char*>(h.text.data());
    if (h.pooled) {
      text = NlpAllocText(ctx, h.text.size());
      if (!text) return 93;
      std::memcpy(text, h.text.data(), h.text.size());
    }
    TokenRecord* t = NlpNewToken(ctx, h.type, h.trail, 0, text, static_cast<uint16_t>(h.text.size()), 0);
    if (!t) return 93;
    NlpAppendToken(ctx, t);
    for (auto& [id, value] : h.props) NlpAddProperty(ctx, t, id, value, 0);
    if (!h.altText.empty()) {
      unsigned char* copy = NlpAllocText(ctx, h.altText.size());
      unsigned char* rec = NlpAllocText(ctx, 10);
      std::memcpy(copy, h.altText.data(), h.altText.size());
      auto length = static_cast<uint16_t>(h.altText.size());
      std::memcpy(rec, &copy, 8);
      std::memcpy(rec + 8, &length, 2);
      NlpAddProperty(ctx, t, 0x300A, reinterpret_cast<uintptr_t>(rec), 0);
    }
    if (!first) first = t;
  }
  return 45;
}

class PipeFixture : public TokFixture {
 protected:
  void SetUp() override {
    TokFixture::SetUp();
    EngineOps& e = ownOps(*ctx_);
    const EngineOps& f = fake::fakeEngineOps();
    e.userdict.lookupWords = f.userdict.lookupWords;
    e.words.verify = f.words.verify;
    e.morph.analyse = f.morph.analyse;
    e.engine.dictInfo = f.engine.dictInfo;
    e.morph.generate = f.morph.generate;
    e.syn.termLookup = f.syn.termLookup;
    e.words.decompose = f.words.decompose;
    e.engine.sentenceBaseForms = f.engine.sentenceBaseForms;
    e.engine.phoneticForm = f.engine.phoneticForm;
    fake::fakeEngine().capabilities[1] = 32;
  }
  void TearDown() override {
    handTokens().clear();
    TokFixture::TearDown();
  }
  // The hand-made tokens stand in for the token road.
  void byHand(std::vector<HandToken> tokens) {
    handTokens() = std::move(tokens);
    ownOps(*ctx_).analysis.tokenize = handTokenizer;
    addText("unused");
  }
  void known(const std::string& word, uint8_t pos, const std::string& base) {
    fake::fakeEngine().morphReplies[word] = morphReply(word, {{pos, {base}}});
  }
  LX_CB analyse(uint16_t function = kAnalyse) {
    LX_CB cb = req(function);
    cb.lx_dict_tkns_ct = 1;
    cb.lx_dict_tkns[0] = 1;
    return cb;
  }
  std::vector<Out> output(const LX_CB& cb) {
    std::vector<Out> out;
    for (const Tok& k : tokens(cb)) {
      Out o;
      o.type = k.type;
      o.text = k.text;
      for (auto& [id, value] : k.props) o.recs.push_back(record(id, value));
      out.push_back(o);
    }
    return out;
  }
  static std::string textOf(const unsigned char* text, uint8_t length) {
    return text ? std::string(reinterpret_cast<const char*>(text), length) : "";
  }
  static Rec record(uint16_t id, uintptr_t value) {
    Rec r;
    r.id = id;
    switch (id) {
      case kPropWord: {
        auto* w = reinterpret_cast<const WordRecord*>(value);
        r.text = textOf(w->text, w->length);
        r.position = w->position;
        r.structure = w->structure;
        r.wordClass = w->wordClass;
        r.typeCode = w->typeCode;
        break;
      }
      case kPropBase: {
        auto* b = reinterpret_cast<const BaseRecord*>(value);
        r.text = textOf(b->text, b->length);
        r.wordClass = b->wordClass;
        r.typeCode = b->typeCode;
        break;
      }
      case kPropSentence: r.number = reinterpret_cast<const SentenceRecord*>(value)->number; break;
      case kPropWordForm:
      case kPropPhonetic: {
        auto* f = reinterpret_cast<const FormRecord*>(value);
        r.text = textOf(f->text, f->length);
        r.typeCode = f->typeCode;
        break;
      }
      case kPropSynonym: {
        auto* y = reinterpret_cast<const SynonymRecord*>(value);
        r.text = textOf(y->text, y->length);
        r.wordClass = y->wordClass;
        r.typeCode = y->typeCode;
        break;
      }
      default: break;
    }
    return r;
  }
  // The output in short: words as "text:class", base forms "=base",
  // generated forms "+form", synonyms "~synonym:class", phonetic forms
  // "#form", a sentence token "|n".
  std::string shownOut(const std::vector<Out>& out) {
    std::string s;
    for (const Out& o : out) {
      for (const Rec& r : o.recs) {
        if (!s.empty()) s += ' ';
        if (r.id == kPropSentence) s += "|" + std::to_string(r.number);
        else if (r.id == kPropWord) s += r.text + ":" + std::to_string(r.wordClass);
        else if (r.id == kPropBase) s += "=" + r.text;
        else if (r.id == kPropWordForm) s += "+" + r.text;
        else if (r.id == kPropSynonym) s += "~" + r.text + ":" + std::to_string(r.wordClass);
        else if (r.id == kPropPhonetic) s += "#" + r.text;
        else s += "?" + std::to_string(r.id);
      }
    }
    return s;
  }
};

}  // namespace qvx::lex::test
