// Fuzz target: the Japanese segmenter over token runs cut from arbitrary
// bytes (double-byte runs, half-width and single bytes, blanks as trail
// counts), with an indexed dictionary of the tests' grammar whose words
// are taken from the input too; the list must stay whole and its text
// unchanged.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/ja/japanese.h"
#include "context/engineservices.h"
#include "analysis/state.h"
#include "analysis/tokens/tokens.h"
#include "context/rows.h"
#include "fuzzcontext.h"
#include "grammar.h"
#include "jsfile.h"
#include "qvx/lexkern/lxcb.h"

namespace {

using namespace qvx::lex;
using namespace qvx::lex::tok;

bool lead(unsigned char c) { return c >= 0x81 && !(c >= 0xA0 && c < 0xE0); }

void cut(Context& ctx, std::vector<unsigned char>& text) {
  TokenRecord* last = nullptr;
  for (size_t i = 0; i < text.size();) {
    if (text[i] == ' ') {
      if (last && last->trail < 0xFFFF) ++last->trail;
      ++i;
      continue;
    }
    size_t n = 0;
    bool two = lead(text[i]);
    if (two)
      while (i + n + 1 < text.size() && lead(text[i + n]) && n < 40) n += 2;
    if (n == 0) n = 1, two = false;
    TokenRecord* t = NlpNewToken(ctx, kTypeText, 0, two ? kFlagTwoByte : 0, text.data() + i, static_cast<uint16_t>(n), 0);
    if (!t) return;
    NlpAppendToken(ctx, t);
    last = t;
    i += n;
  }
}

std::string listText(Context& ctx, bool& whole) {
  std::string out;
  TokenRecord* head = NlpListHead(ctx);
  TokenRecord* at = head;
  whole = false;
  for (uint32_t steps = 0; steps <= kMaxWalk; ++steps) {
    TokenRecord* next = tokenAt(ctx, at->next);
    if (!next || tokenAt(ctx, next->prev) != at) return out;
    if (next == head) {
      whole = true;
      return out;
    }
    unsigned char buffer[4096];
    NlpTokenText(ctx, *next, buffer, sizeof buffer, 255);
    // Blanks a join takes into a token are not compared.
    for (const unsigned char* b = buffer; *b; ++b)
      if (*b != ' ') out += static_cast<char>(*b);
    at = next;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  Context* ctx = qvx::lex::fuzz::fuzzContext();
  if (!ctx || !ctx->analysis) return 0;
  // The first 16 bytes name up to eight two-character words of the
  // dictionary, each with the category of its first byte.
  qvx::lex::test::JsFileWriter words;
  size_t head = size < 17 ? size / 2 : 16;
  for (size_t i = 0; i + 3 < head; i += 4) {
    std::string w(reinterpret_cast<const char*>(data + i), 4);
    w[0] = static_cast<char>(0x88 | (data[i] & 0x07));
    words.add(w, 0x80000000u >> (data[i] % 3));
  }
  qvx::lex::test::JsFileOptions o;
  o.tables = qvx::lex::test::grammarTables();
  std::vector<uint8_t> file = words.write(o);
  std::string path = qvx::fuzz::writeInput("seg.dic", file.data(), file.size());
  LX_CB cb;
  std::memset(&cb, 0, sizeof cb);
  cb.lx_func_code = 9;
  cb.lx_serv_area_p = ctx->handle;
  cb.lx_num_cpg = 850;
  cb.lx_dict_names_p = path.data();
  LX_ACTIVATE_REPLY reply{};
  cb.lx_reply_p = &reply;
  cb.lx_reply_size = sizeof reply;
  NlpEntry(&cb);
  if (cb.lx_rc != 73) return 0;
  uint8_t token = reply.dict_token;
  realEngineOps().engine.selectCodePage(*ctx, 932);

  std::vector<unsigned char> text(data + head, data + size);
  for (unsigned char& c : text) c = c ? c : 1;  // the comparison reads texts up to a NUL
  std::vector<unsigned char> pool(0xFFF8);
  NlpSetTokenPool(ctx->handle, pool.data(), static_cast<uint32_t>(pool.size()), 5);
  if (NlpStartTokenList(*ctx) == 73) {
    cut(*ctx, text);
    bool whole = false;
    const std::string before = listText(*ctx, whole);
    TokenRecord* h = NlpListHead(*ctx);
    TokenRecord* first = tokenAt(*ctx, h->next);
    TokenRecord* last = tokenAt(*ctx, h->prev);
    if (first != h) {
      NlpJapaneseHandler(*ctx, first, last, 1, &token);
      if (listText(*ctx, whole) != before || !whole) __builtin_trap();
    }
  }
  NlpSetTokenPool(ctx->handle, nullptr, 0, 5);
  LX_CB off = cb;
  off.lx_func_code = 10;
  off.lx_dict_tkns_ct = 1;
  off.lx_dict_tkns[0] = token;
  off.lx_reply_p = nullptr;
  off.lx_reply_size = 0;
  NlpEntry(&off);
  return 0;
}
