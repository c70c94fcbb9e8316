// The seam's stem look-up on the real engine, with a dictionary in the
// double-byte word form: every stem that begins the text, however long the
// text is.
#include <algorithm>

#include "context/engineservices.h"
#include "morphfixture.h"

namespace qvx::lex::test {
namespace {

class RealStemLookup : public MorphTest {};

TEST_F(RealStemLookup, FindsShortStemsAtTheStartOfALongText) {
  uint8_t token = activateWide("日\tnoun\n日本\tnoun\n日本語学校\tnoun\n", 4029, "zh.dic");
  Context& ctx = *findContext(handle_);
  const EngineServices& engine = realEngineOps().engine;
  struct Case {
    const char* text;
    std::vector<uint8_t> lengths;
  } cases[] = {
      {"日本", {2, 4}},
      {"日本語学校", {2, 4, 10}},
      // Twelve and sixteen characters: more lengths than one engine call tries.
      {"日本語学校日本語学校日本", {2, 4, 10}},
      {"日本語学校日本語学校日本語学校日", {2, 4, 10}},
      {"本日", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string text = sjis(c.text);
    StemHits hits;
    uint16_t rc = engine.stemLengths(ctx, token, reinterpret_cast<const unsigned char*>(text.data()),
                                     text.size(), hits);
    EXPECT_EQ(rc, c.lengths.empty() ? 87 : 73);
    std::vector<uint8_t> got(hits.lengths, hits.lengths + hits.count);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, c.lengths);
  }
}

}  // namespace
}  // namespace qvx::lex::test
