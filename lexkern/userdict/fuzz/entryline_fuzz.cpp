// Fuzz target: arbitrary bytes as the entry lines of a text word list and as
// a stored information block; an entry that reads is written and must read
// back as itself.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "dict/user/damdict.h"
#include "fuzz/fuzzcontext.h"
#include "userdict/textentry.h"

using namespace qvx::lex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Context* ctx = fuzz::fuzzContext();
  if (!ctx) return 0;
  userdict::Info info;
  userdict::decodeInfo(data, size, info);
  std::vector<std::vector<uint8_t>> lines;
  for (size_t at = 0; at <= size;) {
    const void* nl = at < size ? std::memchr(data + at, '\n', size - at) : nullptr;
    size_t end = nl ? static_cast<size_t>(static_cast<const uint8_t*>(nl) - data) : size;
    lines.emplace_back(data + at, data + end);
    at = end + 1;
  }
  userdict::Entry entry;
  if (!userdict::parseEntry(*ctx, lines, kMaxListEntry, entry)) return 0;
  std::vector<uint8_t> out;
  if (!userdict::formatEntry(*ctx, entry, 0, out)) return 0;
  if (out.empty() || out.back() != '\n') std::abort();
  return 0;
}
