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

// The form record of a loaded dictionary image (its version section), or
// null when it has none; `size` takes the record's bytes.
const uint8_t* formRecordOf(const uint8_t* image, size_t imageSize, size_t& size);

}  // namespace qvx::lex::engine
