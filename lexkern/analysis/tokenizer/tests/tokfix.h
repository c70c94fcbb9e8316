// A context with an element list of the test's texts, requests of the
// tokenizer sent through NlpEntry, and the delivered tokens read back through
// the exported queries.
#pragma once
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "analysis/state.h"
#include "analysis/tokenizer/tokenizer.h"
#include "fakeengine.h"
#include "lexfixture.h"

namespace qvx::lex::test {

// A delivered token as the queries show it.
struct Tok {
  uint16_t type = 0, trail = 0, content = 0, flags = 0;
  std::string text;
  std::vector<std::pair<uint16_t, uintptr_t>> props;  // after the components
  uint32_t components = 0;

  bool has(uint16_t id) const {
    for (auto& p : props)
      if (p.first == id) return true;
    return false;
  }
  uintptr_t value(uint16_t id) const {
    for (auto& p : props)
      if (p.first == id) return p.second;
    return ~uintptr_t{0};
  }
};

class TokFixture : public LexTest {
 protected:
  void SetUp() override {
    LexTest::SetUp();
    fake::resetFakeEngine();
    handle_ = startContext();
    ctx_ = findContext(handle_);
    ASSERT_NE(ctx_, nullptr);
  }
  void TearDown() override {
    fake::resetFakeEngine();
    LexTest::TearDown();
  }
  // The real engine's iterator and pages, the fakes' look-ups and verifier.
  void useFakeLookups() {
    EngineOps& e = ownOps(*ctx_);
    e.userdict.lookupWords = fake::fakeEngineOps().userdict.lookupWords;
    e.words.verify = fake::fakeEngineOps().words.verify;
  }
  void addText(const std::string& text) { add(1, text); }
  void add(uint8_t type, const std::string& text = "") {
    texts_.push_back(text);
    LX_ELEMENT e{};
    e.lx_data_p = reinterpret_cast<LX_UCHAR*>(texts_.back().data());
    e.lx_data_len = static_cast<LX_USHORT>(texts_.back().size());
    e.lx_type = type;
    elements_.push_back(e);
  }
  LX_CB req(uint16_t function, uint16_t language = 6011) {
    LX_CB cb = request(function, handle_);
    cb.lx_lang_code = language;
    cb.lx_elements_p = elements_.data();
    cb.lx_elements_ct = static_cast<LX_USHORT>(elements_.size());
    cb.lx_reply_p = reply_;
    cb.lx_reply_size = sizeof reply_;
    return cb;
  }
  LX_CB send(LX_CB cb) {
    NlpEntry(&cb);
    return cb;
  }
  // Continues a request as its caller would.
  LX_CB again(LX_CB cb) {
    cb.lx_rqst_type = 1;
    return send(cb);
  }
  std::vector<Tok> tokens(const LX_CB& cb) {
    std::vector<Tok> out;
    LX_HTOKEN t = cb.lx_hFirstToken;
    for (int guard = 0; t && guard < 2000; ++guard) {
      Tok k;
      EXPECT_EQ(NlpGetTokenType(handle_, t, &k.type), 73);
      NlpGetNumTrail(handle_, t, &k.trail);
      NlpGetContent(handle_, t, &k.content);
      NlpGetStringFlag(handle_, t, &k.flags);
      LX_UINT n = 0;
      NlpGetNumComponent(handle_, t, &n);
      k.components = n;
      char buffer[1024] = {};
      NlpGetString(handle_, t, buffer, sizeof buffer, 255);
      k.text = buffer;
      LX_HTOKEN p = 0;
      for (uint16_t rc = NlpGetFirstProperty(handle_, t, 0, &p); rc == 73;
           rc = NlpGetNextProperty(handle_, p, 0, &p)) {
        LX_USHORT id = 0;
        LX_UPTR value = 0;
        NlpGetPval(handle_, p, &id, &value);
        k.props.emplace_back(id, value);
      }
      out.push_back(k);
      LX_HTOKEN next = 0;
      if (NlpGetNextToken(handle_, t, &next) != 73) break;
      t = next;
    }
    return out;
  }
  // The tokens in short: a unit start "/" ("/~" when cut), element tokens
  // "#type", words as their text, "*" after an abbreviation mark.
  std::string shown(const LX_CB& cb) {
    std::string s;
    for (const Tok& k : tokens(cb)) {
      if (!s.empty()) s += ' ';
      if (k.type == kTypeUnitStart) s += k.has(kPropUnitCut) ? "/~" : "/";
      else if (k.type != 1) s += "#" + std::to_string(k.type);
      else s += k.text;
      if (k.has(kPropAbbreviation)) s += "*";
    }
    return s;
  }

  LX_HNLPSERV handle_ = 0;
  Context* ctx_ = nullptr;
  std::deque<std::string> texts_;
  std::vector<LX_ELEMENT> elements_;
  alignas(8) unsigned char reply_[16384] = {};
};

}  // namespace qvx::lex::test
