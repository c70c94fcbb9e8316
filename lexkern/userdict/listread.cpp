// The entries of a text word list read into the access module's work
// dictionary at its activation (dict/user/damdict.cpp makes the dictionary
// and calls this): each entry's lines parsed, passed through its language's
// character table and inserted as a term.
#include <cstring>
#include <vector>

#include "chartable.h"
#include "dict/dict.h"
#include "dict/user/damdict.h"
#include "qvx/lexkern/status.h"
#include "qvx/lxqdamn.h"
#include "textentry.h"
#include "userdict.h"

namespace qvx::lex {
namespace {

// The lines of the list after the first, each without its line end.
std::vector<std::vector<uint8_t>> splitLines(const std::vector<uint8_t>& bytes, size_t from) {
  std::vector<std::vector<uint8_t>> lines;
  while (from < bytes.size()) {
    const uint8_t* line = bytes.data() + from;
    const void* end = std::memchr(line, '\n', bytes.size() - from);
    size_t length = end ? static_cast<size_t>(static_cast<const uint8_t*>(end) - line) : bytes.size() - from;
    from += length + 1;
    while (length > 0 && line[length - 1] == '\r') --length;
    lines.emplace_back(line, line + length);
  }
  return lines;
}

}  // namespace

uint16_t NlpReadListEntries(Context& ctx, DictRecord& r, UserDict& u, uint16_t language,
                            const std::vector<uint8_t>& bytes, size_t from) {
  const userdict::Slot slot{&r, &u};
  std::vector<std::vector<uint8_t>> lines = splitLines(bytes, from);
  bool leftOut = false;
  for (size_t i = 0; i < lines.size();) {
    if (lines[i].empty()) {
      ++i;
      continue;
    }
    size_t next = i + 1;
    while (next < lines.size() && userdict::continuesEntry(ctx, lines[next].data(), lines[next].size())) ++next;
    std::vector<std::vector<uint8_t>> entryLines(lines.begin() + static_cast<long>(i),
                                                 lines.begin() + static_cast<long>(next));
    i = next;
    userdict::Entry entry;
    if (!userdict::parseEntry(ctx, entryLines, kMaxListEntry, entry) || !userdict::convertEntry(language, entry)) {
      leftOut = true;
      continue;
    }
    uint16_t answer = userdict::insertTerm(ctx, slot, entry.term, entry.info);
    if (answer == kQvxDamTermThere) continue;  // the same word twice
    if (answer == kQvxDamFailed || answer == kQvxDamNotSaved) return kRcFileError;
    if (answer != kQvxDamOk) return answer == kQvxDamNoMemory ? kRcNoMemory : kRcUnexpected;
  }
  return leftOut ? kRcSomeLeftOut : kRcOk;
}

}  // namespace qvx::lex
