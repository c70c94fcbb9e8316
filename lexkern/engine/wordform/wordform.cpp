// The word-form rules: up to four passes of context-sensitive rewrite rules
// from a dictionary's form record, every field checked against the record.
#include "wordform.h"

#include <cstring>

#include "qvx/dict/dictformat.h"
#include "qvx/dict/formrecord.h"

namespace qvx::lex::engine {
namespace {

using namespace formfmt;
using dictfmt::get16;

// A rewritten word never needs more than this; larger buffers are used up
// to it (the aid's candidates hold 70 bytes).
constexpr size_t kMaxForm = 256;

// The record as a bounded byte view: every read outside it fails.
struct Record {
  const uint8_t* bytes;
  size_t size;
  bool has(size_t at, size_t count) const { return at <= size && count <= size - at; }
};

// A word being read: its letters and length.
struct Word {
  const uint8_t* letters;
  size_t length;
};

// The parts of one rule, each checked to lie within the rule.
struct Rule {
  uint8_t state = 0;
  int8_t newState = -1;
  uint8_t before = 0, after = 0;
  const uint8_t* match = nullptr;
  size_t matchLength = 0;
  const uint8_t* right = nullptr;  // count byte, then elements
  const uint8_t* left = nullptr;
  const uint8_t* replacement = nullptr;
  size_t replacementLength = 0;
  const uint8_t* end = nullptr;  // first byte after the rule
};

// The record's own rules: a letter's range of the record, read in place.
class RecordRules : public RuleSource {
 public:
  explicit RecordRules(const Record& r) : r_(r) {}
  bool first(uint8_t letter, const uint8_t*& rule, const uint8_t*& end) override {
    size_t count = r_.bytes[kIndexCount];
    size_t index = get16(r_.bytes + kLetterIndex);
    for (size_t i = 0; i < count; ++i) {
      const uint8_t* entry = r_.bytes + index + i * kIndexEntry;
      if (entry[0] != letter) continue;
      const uint8_t* next = entry + kIndexEntry;
      size_t from = size_t{entry[1]} << 16 | size_t{entry[2]} << 8 | entry[3];
      size_t to = size_t{next[1]} << 16 | size_t{next[2]} << 8 | next[3];
      if (to < from || to > r_.size) return false;
      rule = r_.bytes + from;
      end = r_.bytes + to;
      return from < to;
    }
    return false;
  }
  bool next(const uint8_t*& rule, const uint8_t*& end) override {
    rule += 1 + size_t{*rule};
    return rule < end && size_t{*rule} < static_cast<size_t>(end - rule);
  }

 private:
  const Record& r_;
};

// Skips one pattern element at `p` (before `end`): the byte after it, or
// null when it runs out of the rule.
const uint8_t* skipElement(const uint8_t* p, const uint8_t* end) {
  if (p >= end) return nullptr;
  if (*p != kClassMark) return p + 1;
  return end - p >= 2 ? p + 2 : nullptr;
}

// Skips a context (count byte and elements): the byte after it or null.
const uint8_t* skipContext(const uint8_t* p, const uint8_t* end) {
  if (p >= end) return nullptr;
  size_t count = *p++;
  for (size_t i = 0; i < count && p; ++i) p = skipElement(p, end);
  return p;
}

// Reads the rule whose length byte is at `at` (its bytes before `to`):
// false when its length or a part runs out (the rule is then not applied).
bool readRule(const uint8_t* at, const uint8_t* to, Rule& rule) {
  if (at >= to) return false;
  size_t length = *at;
  if (length > static_cast<size_t>(to - at) - 1) return false;
  const uint8_t* p = at + 1;
  const uint8_t* end = p + length;
  if (end - p < 4) return false;
  rule.state = p[0];
  rule.newState = static_cast<int8_t>(p[1]);
  rule.before = p[2] >> 4;
  rule.after = p[2] & 0x0F;
  rule.matchLength = p[3];
  p += 4;
  if (static_cast<size_t>(end - p) < rule.matchLength) return false;
  rule.match = p;
  p += rule.matchLength;
  rule.right = p;
  if (!(p = skipContext(p, end))) return false;
  rule.left = p;
  if (!(p = skipContext(p, end))) return false;
  if (p >= end) return false;
  rule.replacementLength = *p++;
  if (static_cast<size_t>(end - p) < rule.replacementLength) return false;
  rule.replacement = p;
  rule.end = end;
  return true;
}

bool isSeparator(uint8_t c) {
  return std::memchr(kSeparatorCodes, c, sizeof kSeparatorCodes) != nullptr;
}

// A class of the class table: its flag, single letters and strings, or
// false when the class lies outside the record.
struct Class {
  bool optional = false;
  const uint8_t* letters = nullptr;
  size_t letterCount = 0;
  const uint8_t* strings = nullptr;  // count-prefixed strings
  size_t stringCount = 0;
  const uint8_t* end = nullptr;
};

bool classOf(const Record& r, uint8_t number, Class& c) {
  if (number == 0) return false;
  size_t table = get16(r.bytes + kClassTable);
  size_t slot = table + 2 * (size_t{number} - 1);
  if (!table || !r.has(slot, 2)) return false;
  size_t at = get16(r.bytes + slot);
  if (!r.has(at, 2)) return false;
  c.optional = r.bytes[at] & kClassOptional;
  c.letterCount = r.bytes[at + 1];
  if (!r.has(at + 2, c.letterCount + 1)) return false;
  c.letters = r.bytes + at + 2;
  c.stringCount = c.letters[c.letterCount];
  c.strings = c.letters + c.letterCount + 1;
  const uint8_t* p = c.strings;
  const uint8_t* end = r.bytes + r.size;
  for (size_t i = 0; i < c.stringCount; ++i) {
    if (p >= end || static_cast<size_t>(end - p) < size_t{*p} + 1) return false;
    p += 1 + *p;
  }
  c.end = p;
  return true;
}

// Matches a class at `pos` going forwards (or backwards, the letters before
// `pos`): the letters it takes, or -1 when it does not match.
long matchClass(const Class& c, const Word& w, size_t pos, bool backwards) {
  for (const uint8_t* s = c.strings; s < c.end; s += 1 + *s) {
    size_t n = *s;
    if (n == 0) continue;
    if (backwards ? n <= pos && std::memcmp(w.letters + pos - n, s + 1, n) == 0
                  : n <= w.length - pos && std::memcmp(w.letters + pos, s + 1, n) == 0)
      return static_cast<long>(n);
  }
  bool room = backwards ? pos > 0 : pos < w.length;
  if (room) {
    uint8_t letter = backwards ? w.letters[pos - 1] : w.letters[pos];
    if (std::memchr(c.letters, letter, c.letterCount)) return 1;
  }
  return c.optional ? 0 : -1;
}

// Matches a context's elements from `pos`: forwards for a right context,
// backwards (over the letters before `pos`) for a left one.
bool matchContext(const Record& r, const uint8_t* p, const uint8_t* end, const Word& w, size_t pos,
                  bool backwards) {
  size_t count = *p++;
  for (size_t i = 0; i < count; ++i) {
    uint8_t element = *p;
    bool atEdge = backwards ? pos == 0 : pos == w.length;
    long taken = -1;
    if (element == kClassMark) {
      Class c;
      if (!classOf(r, p[1], c)) return false;
      taken = matchClass(c, w, pos, backwards);
    } else if (element == kEdge) {
      taken = atEdge ? 0 : -1;
    } else if (atEdge) {
      taken = element == kSeparator ? 0 : -1;
    } else {
      uint8_t letter = backwards ? w.letters[pos - 1] : w.letters[pos];
      bool ok = element == kAnyLetter || (element == kSeparator ? isSeparator(letter) : letter == element);
      taken = ok ? 1 : -1;
    }
    if (taken < 0) return false;
    pos = backwards ? pos - static_cast<size_t>(taken) : pos + static_cast<size_t>(taken);
    p = skipElement(p, end);
  }
  return true;
}

bool stateMatches(uint8_t ruleState, int current) {
  if (current > kLowStates) return ruleState == current;
  return ruleState == 0 || ruleState == current;
}

bool applies(const Record& r, const Rule& rule, const Word& w, size_t pos, int state) {
  if (!stateMatches(rule.state, state)) return false;
  if (pos < rule.before || w.length - pos < rule.after) return false;
  size_t after = pos + 1;
  if (rule.matchLength > w.length - after || std::memcmp(w.letters + after, rule.match, rule.matchLength) != 0)
    return false;
  return matchContext(r, rule.right, rule.end, w, after + rule.matchLength, false) &&
         matchContext(r, rule.left, rule.end, w, pos, true);
}

// One pass from `in` into `out` (capacity bytes): false when the output
// would pass the capacity.
bool runPass(const Record& r, RuleSource& rules, int state, const Word& in, uint8_t* out, size_t capacity) {
  size_t written = 0;
  auto put = [&](const uint8_t* bytes, size_t n) {
    if (n > capacity - 1 - written) return false;
    std::memcpy(out + written, bytes, n);
    written += n;
    return true;
  };
  for (size_t pos = 0; pos < in.length;) {
    const uint8_t* at = nullptr;
    const uint8_t* to = nullptr;
    bool applied = false;
    for (bool more = rules.first(in.letters[pos], at, to); more && !applied; more = !applied && rules.next(at, to)) {
      Rule rule;
      if (!readRule(at, to, rule) || !applies(r, rule, in, pos, state)) continue;
      if (!put(rule.replacement, rule.replacementLength)) return false;
      pos += 1 + rule.matchLength;
      if (rule.newState != -1) state = rule.newState;
      applied = true;
    }
    if (!applied) {
      if (!put(in.letters + pos, 1)) return false;
      ++pos;
    }
  }
  out[written] = 0;
  return true;
}

// The header's tables lie in the record.
bool wellFormed(const Record& r) {
  if (!r.bytes || r.size < kHeadSize || std::memcmp(r.bytes, kTag, kTagSize) != 0) return false;
  size_t index = get16(r.bytes + kLetterIndex);
  return index >= kHeadSize && r.has(index, (size_t{r.bytes[kIndexCount]} + 1) * kIndexEntry);
}

size_t boundedLength(const uint8_t* word, size_t limit) {
  const void* end = std::memchr(word, 0, limit);
  return end ? static_cast<size_t>(static_cast<const uint8_t*>(end) - word) : limit;
}

}  // namespace

void NlpRunFormPasses(const uint8_t* record, size_t recordSize, RuleSource& rules, const uint8_t* input,
                      uint8_t* output, size_t capacity) {
  if (!output || capacity == 0) return;
  output[0] = 0;
  Record r{record, recordSize};
  if (!input || !wellFormed(r)) return;
  if (capacity > kMaxForm) capacity = kMaxForm;
  size_t length = boundedLength(input, kMaxForm);
  if (length >= capacity) return;
  if (!runPass(r, rules, static_cast<int8_t>(record[kStartStates]), {input, length}, output, capacity)) {
    output[0] = 0;
    return;
  }
  uint8_t work[kMaxForm];
  for (int pass = 1; pass < kPasses; ++pass) {
    int state = static_cast<int8_t>(record[kStartStates + pass]);
    if (state == -1) break;
    length = std::strlen(reinterpret_cast<const char*>(output));
    std::memcpy(work, output, length + 1);
    if (!runPass(r, rules, state, {work, length}, output, capacity)) {
      output[0] = 0;
      return;
    }
  }
}

void NlpBuildWordForm(const uint8_t* record, size_t recordSize, const uint8_t* input, uint8_t* output,
                      size_t capacity) {
  Record r{record, recordSize};
  RecordRules rules(r);
  NlpRunFormPasses(record, recordSize, rules, input, output, capacity);
}

const uint8_t* formRecordOf(const uint8_t* image, size_t imageSize, size_t& size) {
  size = 0;
  if (!image || imageSize < dictfmt::kHeadSize + dictfmt::kHeaderSize) return nullptr;
  const uint8_t* header = image + dictfmt::kHeadSize;
  if (!(header[dictfmt::kContentByte] & kContentFormFlag)) return nullptr;
  size_t at = dictfmt::get32(image + 4 * dictfmt::kHeadVersion);
  if (!at || at + 6 > imageSize) return nullptr;
  size_t bytes = size_t{get16(image + at + 4)} * get16(header + dictfmt::kBlockSize);
  if (bytes > imageSize - at) return nullptr;
  size = bytes;
  return image + at;
}

}  // namespace qvx::lex::engine
