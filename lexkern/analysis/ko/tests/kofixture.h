// Korean words for the analyser's tests: UTF-8 in the test, Johab for the
// analyser (through glibc iconv, independent of the analyser's own code), and
// a context whose seam answers from hand-tagged stems.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "analysis/ko/korean.h"
#include "kojohab.h"
#include "analysis/state.h"
#include "fakeengine.h"
#include "lexfixture.h"

namespace qvx::lex::test {

// Categories of the tag table by name, for hand-tagged stems.
enum Cat : uint16_t {
  NN = 1, DIV = 2, AVA = 4, VIV = 5, AJJ = 9, NMN = 12, AJ_RBJ = 13, SEV = 15, VT_RLV = 20,
  AJ_RHJ = 22, VT_RBV = 37, VI_RDV = 36, VT_RSV = 29, VI_RRV = 43, VT_RGV = 32, PP = 18
};

class KoreanTest : public LexTest {
 protected:
  void SetUp() override {
    LexTest::SetUp();
    handle_ = startContext();
    ctx_ = findContext(handle_);
    ASSERT_NE(ctx_, nullptr);
    fake::resetFakeEngine();
    fake::useFakes(*ctx_);
    std::memset(&result_, 0, sizeof result_);
  }
  void TearDown() override {
    NlpKoFreeResult(*ctx_, result_);
    fake::resetFakeEngine();
    LexTest::TearDown();
  }
  // A stem of the fake dictionary (token 1) with one hit per category.
  void stem(const std::string& utf8, std::initializer_list<uint16_t> categories, uint8_t wordClass = 2) {
    auto& hits = fake::fakeEngine().dictionaries[kToken][jo(utf8)];
    for (uint16_t c : categories) {
      LookupHit h{c, {}, static_cast<uint16_t>(100 + c), wordClass};
      std::snprintf(h.tag, sizeof h.tag, "T%u", c);
      hits.push_back(h);
    }
  }
  uint16_t analyse(const std::string& johab, int mode = 1, int depth = 3) {
    result_.count = 0;
    result_.wordLength = 0;
    return NlpKoreanAnalyse(*ctx_, &kToken, 1, mode, depth,
                            reinterpret_cast<const unsigned char*>(johab.data()), johab.size(), result_);
  }
  uint16_t analyseUtf8(const std::string& utf8, int mode = 1, int depth = 3) { return analyse(jo(utf8), mode, depth); }
  const KoAnalysis& block(int i) const { return *result_.blocks[i]; }
  // Block i as "base|category|rule|suffix|particle|ending|preFinal" in UTF-8.
  std::string show(int i) const {
    const KoAnalysis& a = block(i);
    return un(a.base) + "|" + std::to_string(a.category) + "|" + std::to_string(a.rule) + "|" + un(a.suffix) +
           "|" + un(a.particle) + "|" + un(a.ending) + "|" + un(a.preFinal);
  }
  std::vector<std::string> shows() const {
    std::vector<std::string> all;
    for (int i = 0; i < result_.count; ++i) all.push_back(show(i));
    return all;
  }

  static inline const uint8_t kToken = 1;
  LX_HNLPSERV handle_ = 0;
  Context* ctx_ = nullptr;
  KoResult result_;
};

}  // namespace qvx::lex::test
