// Numbers and bullets of list items.
#include <cctype>
#include <cstdlib>
#include <vector>

#include "handler_services.h"
#include "pass0_lists.h"

namespace qvx::conv {

namespace {

// The entries of a style or bullet list.
std::vector<std::string> listEntries(const char* list) {
  // Apostrophes are skipped wherever they stand and blanks separate, so "'N. a)'" gives "N." and
  // "a)". Empty entries are not kept, so doubled blanks do not shift the levels.
  std::vector<std::string> entries;
  std::string entry;
  for (const char* p = list != nullptr ? list : ""; *p != '\0'; ++p) {
    if (*p == '\'') continue;
    if (*p == ' ') {
      if (!entry.empty()) entries.push_back(entry);
      entry.clear();
    } else {
      entry += *p;
    }
  }
  if (!entry.empty()) entries.push_back(entry);
  return entries;
}

// The entry of a level: levels beyond the entries wrap round.
std::string entryOfLevel(const char* list, int level) {
  const std::vector<std::string> entries = listEntries(list);
  if (entries.empty()) return "";
  const int count = static_cast<int>(entries.size());
  // With three entries, level 4 gives remainder 1 and the first entry. Level 3 gives 0, which is
  // raised to 3; a negative remainder is raised into range in the same way.
  int index = level % count;
  if (index <= 0) index += count;
  return entries[static_cast<size_t>(index - 1)];
}

}  // namespace

std::string createAlphaBullet(int number, bool upperCase) {
  const char first = upperCase ? 'A' : 'a';
  std::string letters;
  // There is no zero digit, hence the n - 1: 26 gives Z, and 27 gives A, then n becomes 1 and a
  // second A goes in front, AA. Zero or a negative number gives an empty string.
  for (long n = number; n > 0; n = (n - 1) / 26) letters.insert(letters.begin(), static_cast<char>(first + (n - 1) % 26));
  return letters;
}

std::string iToRoman(int16_t number, bool upperCase) {
  const char* digits = upperCase ? "IVXLCDMUZ-" : "ivxlcdmuz-";
  std::string roman;
  // Widened to int so that the lowest 16-bit value can be negated below.
  int value = number;
  if (value < 0) {
    roman += digits[9];
    value = -value;
  }
  // Each place: its one-letter, five-letter and the next one-letter.
  struct Place {
    int unit, one, five, next;
  };
  // The numbers index the digit string, and -1 marks a letter that does not exist. Ten thousands
  // have only their own letter, so they are repeated: 20000 is ZZ. 1994 gives M, CM, XC and IV.
  const Place places[] = {{10000, 8, -1, -1}, {1000, 6, 7, 8}, {100, 4, 5, 6}, {10, 2, 3, 4}, {1, 0, 1, 2}};
  for (const Place& p : places) {
    const int d = value / p.unit % 10;
    const char one = digits[p.one];
    if (d == 9 && p.next >= 0) {
      roman += one;
      roman += digits[p.next];
    } else if (d >= 5 && p.five >= 0) {
      roman += digits[p.five];
      roman.append(static_cast<size_t>(d - 5), one);
    } else if (d == 4 && p.five >= 0) {
      roman += one;
      roman += digits[p.five];
    } else {
      roman.append(static_cast<size_t>(d), one);
    }
  }
  return roman;
}

std::string getOLBullet(int level, int number, const char* styleList) {
  const std::string entry = entryOfLevel(styleList, level);
  if (entry.empty()) return "";
  std::string result;
  // The first character picks the kind of number and its case the letters' case. An unknown one
  // gives no number, but the second character is still added.
  switch (entry[0]) {
    case 'N':
    case 'n':
      result = std::to_string(number);
      break;
    case 'a':
    case 'A':
      result = createAlphaBullet(number, entry[0] == 'A');
      break;
    case 'r':
    case 'R':
      result = iToRoman(static_cast<int16_t>(number), entry[0] == 'R');
      break;
    default:
      break;
  }
  // Only the second character is used as punctuation: "N." with number 3 gives "3.", and anything
  // beyond it is ignored.
  if (entry.size() > 1) result += entry[1];
  return result;
}

std::string getULBullet(int level, uint16_t widthColumns, const char* bulletList) {
  const std::string bullet = entryOfLevel(bulletList, level);
  // Bullets are set flush right: "o" in 4 columns gets three blanks before it. One as wide as the
  // column or wider is returned uncut, which also keeps the subtraction below from wrapping.
  if (bullet.size() >= widthColumns) return bullet;
  return std::string(widthColumns - bullet.size(), ' ') + bullet;
}

// The value is compared with its apostrophes. Any other value, misspelt ones included, quietly
// means no break.
int16_t determineBreakType(const std::string& value) {
  if (equalsNoCase(value, "'ALL'")) return BREAK_ALL;
  if (equalsNoCase(value, "'FIT'")) return BREAK_FIT;
  return BREAK_NONE;
}

}  // namespace qvx::conv
