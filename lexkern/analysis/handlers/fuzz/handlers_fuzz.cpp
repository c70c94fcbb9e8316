// Fuzz target: every row's language handler over token lists cut from
// arbitrary text, in pools of every size; the list must stay whole.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "analysis/handlers/handlers.h"
#include "analysis/state.h"
#include "analysis/tokens/tokens.h"
#include "fakeengine.h"
#include "fuzzcontext.h"
#include "fuzztokens.h"
#include "text/codepage.h"

namespace {

using namespace qvx::lex;
using namespace qvx::lex::tok;

bool wordByte(unsigned char c) { return std::isalnum(c) != 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  Context* ctx = qvx::lex::fuzz::fuzzContext();
  if (!ctx || !ctx->analysis) return 0;
  fake::useFakes(*ctx);
  fake::resetFakeEngine();
  // First byte: the pool's size; second: whether the verifier knows the
  // words the text joins across its line ends.
  uint32_t poolSize = kMinTokenPool + static_cast<uint32_t>(data[0]) * 32;
  std::vector<unsigned char> text(data + 2, data + size);
  if (data[1] & 1) {
    std::string all(text.begin(), text.end());
    for (size_t i = 0; i < all.size(); ++i)
      if (!wordByte(static_cast<unsigned char>(all[i]))) all[i] = ' ';
    std::string word;
    for (char c : all + " ") {
      if (c != ' ') word += c;
      else if (!word.empty()) fake::fakeEngine().knownWords.insert(std::exchange(word, {}));
    }
  }
  static const uint8_t dict[1] = {1};
  std::vector<unsigned char> pool(poolSize + 8);
  for (uint32_t row = 0; row < kHandlerRows; ++row) {
    std::vector<unsigned char> copy = text;
    NlpSetTokenPool(ctx->handle, pool.data(), poolSize, 5);
    if (NlpStartTokenList(*ctx) != kRcOk) return 0;
    if (!fuzz::cutTokens(*ctx, copy, wordByte, 0)) continue;
    TokenRecord* head = NlpListHead(*ctx);
    TokenRecord* first = tokenAt(*ctx, head->next);
    TokenRecord* last = tokenAt(*ctx, head->prev);
    ctx->analysis->language.handlerRow = row;
    NlpHandleLanguage(*ctx, first, last, 1, dict);
    if (!fuzz::listWhole(*ctx)) __builtin_trap();
  }
  NlpSetTokenPool(ctx->handle, nullptr, 0, 5);
  return 0;
}
