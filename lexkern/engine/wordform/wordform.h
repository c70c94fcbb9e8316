// Word-form rules: rewrites a word (letter codes, 0-ended) by a dictionary's
// form record, so that words written alike by its rules compare as close.
#pragma once
#include <cstddef>
#include <cstdint>

namespace qvx::lex::engine {

// Rewrites `input` into `output` (capacity bytes, the 0 included) by the
// form record of `recordSize` bytes. The output is empty when the record is
// missing, not tagged "V1.0" or damaged, or when a pass would pass the
// capacity. A rule that does not fit its record is not applied.
void NlpBuildWordForm(const uint8_t* record, size_t recordSize, const uint8_t* input, uint8_t* output,
                      size_t capacity);

// Where the passes take a letter's rules from: `rule` points at a rule's
// length byte and `end` past the bytes of its group that are at hand. The
// record's own index serves NlpBuildWordForm; a reader that pages the rules
// in from a file serves the rule-based hyphenation.
class RuleSource {
 public:
  virtual ~RuleSource() = default;
  // The letter's first rule: false when the letter has none.
  virtual bool first(uint8_t letter, const uint8_t*& rule, const uint8_t*& end) = 0;
  // The rule after `rule`: false when the group has no more.
  virtual bool next(const uint8_t*& rule, const uint8_t*& end) = 0;
};

// The passes of a record whose head, class table and first-letter index are
// `record`, with the rules from `rules`.
void NlpRunFormPasses(const uint8_t* record, size_t recordSize, RuleSource& rules, const uint8_t* input,
                      uint8_t* output, size_t capacity);

// The form record of a loaded dictionary image (its version section), or
// null when it has none; `size` takes the record's bytes.
const uint8_t* formRecordOf(const uint8_t* image, size_t imageSize, size_t& size);

}  // namespace qvx::lex::engine
