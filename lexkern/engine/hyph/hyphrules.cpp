// Rule-based marking: the word runs through the passes of the first listed
// dictionary's algorithmic hyphenation part, whose rules the paging reader
// fetches; hyphens the passes insert are the word's points.
#include "hyphrules.h"

#include "context/context.h"
#include "dict/dict.h"
#include "engine/engineint.h"
#include "qvx/dict/hyphformat.h"
#include "qvx/lexkern/lettercode.h"
#include "qvx/lexkern/status.h"
#include "rulereader.h"

namespace qvx::lex::engine::hyph {
namespace {

constexpr size_t kMarkedCapacity = 256;

struct FileSource {
  int fd;
  uint64_t at;
  uint64_t limit;
};

bool fetch(void* source, uint64_t offset, uint8_t* buffer, size_t count) {
  const FileSource& f = *static_cast<const FileSource*>(source);
  if (offset > f.limit || count > f.limit - offset) return false;
  return readFileAt(f.fd, f.at + offset, buffer, count) == kRcOk;
}

const LoadedDict* firstRulePart(Engine& e) {
  for (uint8_t i = 0; i < e.dictCount; ++i) {
    DictRecord* r = recordOf(*e.ctx, e.tokens[i]);
    const LoadedDict* d = r && (r->flags & kFlagAlgHyph) ? loadedDict(*r) : nullptr;
    if (d && d->hyphPart) return d;
  }
  return nullptr;
}

// Hyphens of the marked form where the word has none are points.
void alignPoints(const uint8_t* marked, Marked& m) {
  size_t i = 0;
  for (size_t j = 0; marked[j] && i < m.length; ++j) {
    uint8_t letter = kSmallMap[m.letters[i]];
    if (marked[j] == hyphfmt::kMarkHyphen && letter != hyphfmt::kMarkHyphen) {
      if (i > 0 && !m.marks[i]) m.marks[i] = hyphfmt::kMarkPoint;
      continue;
    }
    ++i;
  }
}

}  // namespace

bool markByRules(Engine& e, Marked& m) {
  const LoadedDict* d = firstRulePart(e);
  if (!d) return false;
  FileSource file{d->fd, d->hyphPartAt, d->hyphPartLimit};
  return markWithPart({d->hyphPart, d->hyphPartSize, d->hyphPartLimit, fetch, &file}, m);
}

bool markWithPart(const RulePart& part, Marked& m) {
  PagedRules rules(part);
  uint8_t word[kMaxCodes + 1] = {};
  for (size_t i = 0; i < m.length; ++i) word[i] = kSmallMap[m.letters[i]];
  uint8_t marked[kMarkedCapacity];
  NlpRunFormPasses(part.directory, part.directorySize, rules, word, marked, sizeof marked);
  if (!marked[0]) return false;
  alignPoints(marked, m);
  return true;
}

}  // namespace qvx::lex::engine::hyph
