// Fuzz target: the Chinese segmenter over token lists cut from arbitrary
// bytes, on a page the input picks, with stems taken from the input; the
// list must stay whole and every cut token must lie inside the text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/state.h"
#include "analysis/tokenizer/tokenizer.h"
#include "analysis/tokens/tokens.h"
#include "analysis/zh/chinese.h"
#include "fakeengine.h"
#include "fuzzcontext.h"
#include "fuzztokens.h"
#include "text/codepage.h"

namespace {

using namespace qvx::lex;
using namespace qvx::lex::tok;

constexpr uint16_t kPages[] = {1381, 935, 948, 937, 850};

bool wide(unsigned char c) { return c >= 0x80; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  Context* ctx = qvx::lex::fuzz::fuzzContext();
  if (!ctx || !ctx->analysis) return 0;
  fake::useFakes(*ctx);
  fake::resetFakeEngine();
  // First byte: the page and the pool's size; second: the stem length taken
  // from the text at each of its even offsets (0: none).
  NlpSelectCodePage(ctx->handle, kPages[data[0] % 5]);
  uint32_t poolSize = kMinTokenPool + static_cast<uint32_t>(data[0] / 5) * 64;
  std::vector<unsigned char> text(data + 2, data + size);
  size_t stem = (data[1] % 8) * 2;
  for (size_t i = 0; stem && i + stem <= text.size(); i += 6)
    fake::fakeEngine().stems[1].insert(std::string(text.begin() + i, text.begin() + i + stem));
  static std::vector<unsigned char> pool;
  pool.assign(poolSize + 8, 0);
  auto* base = pool.data() + (8 - reinterpret_cast<uintptr_t>(pool.data()) % 8) % 8;
  if (NlpSetTokenPool(ctx->handle, base, poolSize, 5) != 73 || NlpStartTokenList(*ctx) != 73) return 0;
  if (NlpSetTokLanguage(*ctx, 4029) != 73 || !fuzz::cutTokens(*ctx, text, wide, kFlagTwoByte)) return 0;
  TokenRecord* head = NlpListHead(*ctx);
  TokenRecord* first = tokenAt(*ctx, head->next);
  TokenRecord* last = tokenAt(*ctx, head->prev);
  static const uint8_t dict[1] = {1};
  NlpChineseHandler(*ctx, first, last, 1, dict);
  if (!fuzz::listWhole(*ctx)) __builtin_trap();
  for (TokenRecord* t = tokenAt(*ctx, head->next); t && t != head; t = tokenAt(*ctx, t->next))
    if (!isCompound(*t) && t->text && (t->text < text.data() || t->text + t->length > text.data() + text.size()))
      __builtin_trap();
  return 0;
}
