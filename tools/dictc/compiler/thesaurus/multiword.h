// The writer of the multi-word section (docs/dictionary-format.md,
// "Multi-word section").
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "qvx/dictc/dictc.h"

namespace qvx::dictc {

// The section's blocks (head, word blocks, attribute index, attribute
// blocks), each `blockSize` bytes; false with a message when an entry
// cannot be represented.
bool buildMultiWordSection(const std::vector<MultiWordEntry>& entries, uint32_t blockSize,
                           std::vector<uint8_t>& out, std::string& error);

}  // namespace qvx::dictc
