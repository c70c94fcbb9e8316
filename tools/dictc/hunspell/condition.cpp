// The condition of an affix rule: what the word must begin or end with.
#include "condition.h"

#include <stdexcept>

namespace qvx::hunspell {

// The inequality flips the lookup for a negated set: with [^ab], 'c' is not found, so false !=
// true gives a match, while 'a' gives true != true.
bool Condition::Element::matches(char32_t c) const {
  if (any) return true;
  return (chars.find(c) != std::u32string::npos) != negated;
}

Condition Condition::parse(std::u32string_view text) {
  Condition condition;
  // A lone dot becomes no elements at all, which matches even the empty word; ".." becomes two and
  // needs two characters.
  if (text == U".") return condition;
  std::size_t i = 0;
  while (i < text.size()) {
    Element element;
    if (text[i] == U'.') {
      element.any = true;
      ++i;
    } else if (text[i] == U'[') {
      // In "[^ab]y" the bracket closes at 4, the set is "ab" once the caret is gone, and i moves
      // to 5 for the y.
      const std::size_t close = text.find(U']', i + 1);
      if (close == std::u32string_view::npos) throw std::invalid_argument("condition has an unclosed [");
      std::u32string_view set = text.substr(i + 1, close - i - 1);
      if (!set.empty() && set[0] == U'^') {
        element.negated = true;
        set.remove_prefix(1);
      }
      if (set.empty()) throw std::invalid_argument("condition has an empty set []");
      element.chars = std::u32string(set.begin(), set.end());
      i = close + 1;
    } else if (text[i] == U']') {
      throw std::invalid_argument("condition has a ] without [");
    } else {
      element.chars.assign(1, text[i]);
      ++i;
    }
    condition.elements_.push_back(std::move(element));
  }
  return condition;
}

bool Condition::matchesEnd(std::u32string_view word) const {
  if (word.size() < elements_.size()) return false;
  // The size check above keeps this subtraction from wrapping. With two elements and "happy", base
  // is 3, so they are tested on the last "p" and the "y".
  const std::size_t base = word.size() - elements_.size();
  for (std::size_t i = 0; i < elements_.size(); ++i)
    if (!elements_[i].matches(word[base + i])) return false;
  return true;
}

bool Condition::matchesStart(std::u32string_view word) const {
  if (word.size() < elements_.size()) return false;
  for (std::size_t i = 0; i < elements_.size(); ++i)
    if (!elements_[i].matches(word[i])) return false;
  return true;
}

}  // namespace qvx::hunspell
