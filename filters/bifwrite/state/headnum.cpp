// Heading numbers: the first two words of a heading are matched against the
// rule's number and keyword templates to find the heading's number, which
// is written as an attribute and taken out of the heading's text.
#include <cstring>

#include "state/output.h"
#include "qvx/filt/spill.h"
#include "tags/tags.h"

namespace qvx::bifw {

using namespace qvx::filt;

namespace {

// Every digit counts as a placeholder, though in ACharacterMatchesNumberTemplate only '1' stands
// for other digits; '0' or '2' match just themselves.
bool IsPlaceholder(int c) {
  return (c >= '0' && c <= '9') || c == 'i' || c == 'I' || c == 'a' || c == 'A';
}

bool OnlyZeros(std::string_view rest) {
  return !rest.empty() && rest.find_first_not_of('0') == std::string_view::npos;
}

}  // namespace

bool ACharacterMatchesNumberTemplate(int c, int placeholder) {
  switch (placeholder) {
    case '1': return c >= '0' && c <= '9';
    // strchr also finds the string's closing zero, so a zero byte is turned away first. 'i' takes
    // roman digits of either case, 'I' capitals alone.
    case 'i': return c != 0 && std::strchr("ivxlcdmIVXLCDM", c) != nullptr;
    case 'I': return c != 0 && std::strchr("IVXLCDM", c) != nullptr;
    case 'a': return c >= 'a' && c <= 'z';
    case 'A': return c >= 'A' && c <= 'Z';
    default: return placeholder >= '0' && placeholder <= '9' && c == placeholder;
  }
}

// A placeholder takes a run of at least one character; a separator of the
// template must stand in the word as it is.
bool MatchNumberTemplate(std::string_view word, std::string_view numberTemplate) {
  if (word.empty() || numberTemplate.empty()) return false;
  size_t w = 0, t = 0, taken = 0;
  const size_t n = numberTemplate.size();
  // With template "1.1" and word "12.3", the first placeholder takes 12, the point moves both
  // sides on, the second takes 3, and the word ends on the last placeholder: a match.
  for (;;) {
    if (t < n && !IsPlaceholder(numberTemplate[t])) {
      if (w < word.size() && word[w] == numberTemplate[t]) {
        ++w;
        ++t;
        taken = 0;
        continue;
      }
      return false;
    }
    // A template ending in a separator still accepts zeros after it: "1." matches "4." and "4.0".
    if (t >= n) return w == word.size() || OnlyZeros(word.substr(w));
    if (w == word.size()) {
      if (taken == 0) return false;
      // One closing '0' of the template may go unused, so "10" matches "3".
      return t + 1 == n || (t + 2 == n && numberTemplate[t + 1] == '0');
    }
    int c = static_cast<unsigned char>(word[w]);
    if (ACharacterMatchesNumberTemplate(c, numberTemplate[t])) {
      ++w;
      ++taken;
      continue;
    }
    if (taken > 0 && t + 1 < n && !IsPlaceholder(numberTemplate[t + 1]) &&
        numberTemplate[t + 1] == word[w]) {
      ++w;
      t += 2;
      taken = 0;
      continue;
    }
    // Zeros may follow what the last placeholder took: template "A" matches "B00".
    return taken > 0 && t + 1 == n && OnlyZeros(word.substr(w));
  }
}

// Case is forgiven one way: word "CHAPTER" matches template "chapter", but "chapter" does not
// match "CHAPTER".
bool MatchKeywordTemplate(std::string_view word, std::string_view keywordTemplate) {
  if (word.empty() || keywordTemplate.empty() || word.size() != keywordTemplate.size())
    return false;
  for (size_t i = 0; i < word.size(); ++i) {
    char c = word[i];
    char k = keywordTemplate[i];
    bool capitalOfSmall = c >= 'A' && c <= 'Z' && c - 'A' + 'a' == k;
    if (c != k && !capitalOfSmall) return false;
  }
  return true;
}

// The result says which words form the number: 1 the first, 2 the second, 3 both, 0 neither.
// "Chapter 3" with templates "1" and "chapter" gives 3. A keyword without a number counts only as
// the first word.
int TemplateMatch(std::string_view first, std::string_view second,
                  std::string_view numberTemplate, std::string_view keywordTemplate) {
  if (first.empty()) return 0;
  if (MatchNumberTemplate(first, numberTemplate))
    return MatchKeywordTemplate(second, keywordTemplate) ? 3 : 1;
  if (MatchNumberTemplate(second, numberTemplate))
    return MatchKeywordTemplate(first, keywordTemplate) ? 3 : 2;
  if (MatchKeywordTemplate(first, keywordTemplate)) return 1;
  return 0;
}

// Reads from the front of the paragraph until the chosen words are used up, holding back tags and
// whatever lies between. For "Chapter 3 Intro" and kind 3 it looks for "Chapter3"; the space
// between the words is put back, so two spaces stand before "Intro".
void ClipFirstWords(WriterState& w, int kind, std::string_view first, std::string_view second) {
  StateType* state = CurrentState(w);
  if (!state) return;
  std::string word;
  if (kind == 1 || kind == 3) word += first;
  if (kind == 2 || kind == 3) word += second;
  const int paragraph = state->ParagraphBuffer;
  std::string kept;
  size_t matched = 0;
  bool inTag = false;
  while (matched < word.size()) {
    int c = bufget(paragraph);
    if (c == -1) break;
    if (inTag || c == '<') {
      inTag = c != '>';
      kept.push_back(static_cast<char>(c));
    } else if (static_cast<char>(c) == word[matched]) {
      ++matched;
    } else {
      kept.push_back(static_cast<char>(c));
    }
  }
  // Back in front of the rest, in their order.
  for (auto it = kept.rbegin(); it != kept.rend(); ++it)
    bufunget(static_cast<unsigned char>(*it), paragraph);
}

}  // namespace qvx::bifw
