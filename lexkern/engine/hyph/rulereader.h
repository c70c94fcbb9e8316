// The rule reader of the algorithmic hyphenation part: pages a letter's
// rule group from the dictionary file into a buffer of 8160 bytes, with a
// table of at most 48 group descriptors.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/wordform/wordform.h"

namespace qvx::lex::engine::hyph {

inline constexpr size_t kRuleBufferSize = 8160;
inline constexpr size_t kMaxGroups = 48;  // 21-byte descriptors in 1024 bytes

// Reads `count` bytes at `offset` of the part's rule data: false on a
// read failure (or past the part).
using RuleFetch = bool (*)(void* source, uint64_t offset, uint8_t* buffer, size_t count);

// The part's head and directory (in memory) and where its rules come from.
struct RulePart {
  const uint8_t* directory = nullptr;  // the 40-byte head and the directory
  size_t directorySize = 0;
  uint64_t size = 0;                   // bytes of the part (its rule data ends there)
  RuleFetch fetch = nullptr;
  void* source = nullptr;
};

class PagedRules : public RuleSource {
 public:
  explicit PagedRules(const RulePart& part) : part_(part) {}
  bool first(uint8_t letter, const uint8_t*& rule, const uint8_t*& end) override;
  bool next(const uint8_t*& rule, const uint8_t*& end) override;
  // For tests: the loads so far and the descriptors of the last.
  unsigned loads() const { return loads_; }
  size_t groupsHeld() const { return groupCount_; }

 private:
  struct Group {
    uint32_t start = 0;    // in the buffer
    uint32_t current = 0;
    uint32_t end = 0;
    uint64_t fileOffset = 0;  // in the part, of the group's bytes not yet read
    uint32_t left = 0;        // bytes of the group still in the file
    uint8_t letter = 0;
    bool moved = false;       // its first rules are no longer in the buffer
  };
  bool reload(uint8_t letter);
  bool entryOf(size_t i, uint8_t& letter, uint32_t& offset) const;
  bool whole(uint32_t at, uint32_t end) const;
  bool refill(Group& g, uint32_t at);
  bool answer(const Group& g, const uint8_t*& rule, const uint8_t*& end);

  const RulePart& part_;
  uint8_t buffer_[kRuleBufferSize] = {};
  Group groups_[kMaxGroups];
  size_t groupCount_ = 0;
  int selected_ = -1;
  int lowest_ = 256, highest_ = -1;
  unsigned loads_ = 0;
};

}  // namespace qvx::lex::engine::hyph
