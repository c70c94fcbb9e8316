// The condition of an affix rule: what the word must begin or end with.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace qvx::hunspell {

class Condition {
 public:
  // "." (anything) when empty. Throws std::invalid_argument for an unclosed
  // bracket or an empty set.
  static Condition parse(std::u32string_view text);

  bool matchesEnd(std::u32string_view word) const;
  bool matchesStart(std::u32string_view word) const;

 private:
  struct Element {
    bool any = false;
    bool negated = false;
    std::u32string chars;
    bool matches(char32_t c) const;
  };
  std::vector<Element> elements_;
};

}  // namespace qvx::hunspell
