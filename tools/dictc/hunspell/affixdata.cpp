// What an .aff file says about forms: flags, affix classes and their rules, special flags.
#include "affixdata.h"

#include <algorithm>
#include <stdexcept>

#include "encoding.h"

namespace qvx::hunspell {

namespace {

// Sorting is what lets hasFlag use a binary search; every list parseFlags returns passes through
// here.
FlagList sorted(FlagList flags) {
  std::sort(flags.begin(), flags.end());
  flags.erase(std::unique(flags.begin(), flags.end()), flags.end());
  return flags;
}

// A decimal flag number 1-65535, without leading zeros.
std::string numericFlag(std::string_view digits) {
  // Five digits at most keep the number well within what stoul can read.
  if (digits.empty() || digits.size() > 5 ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    throw std::invalid_argument("\"" + std::string(digits) + "\" is not a numeric flag");
  const unsigned long value = std::stoul(std::string(digits));
  if (value == 0 || value > 65535)
    throw std::invalid_argument("numeric flag " + std::string(digits) + " is outside 1-65535");
  // Writing the number anew makes "007" and "7" the same name, and so the same flag id.
  return std::to_string(value);
}

}  // namespace

bool hasFlag(const FlagList& flags, FlagId flag) {
  return flag != kNoFlag && std::binary_search(flags.begin(), flags.end(), flag);
}

// An id is the flag's position in names_ and in the three arrays beside it, so all four must grow
// together. A new flag belongs to no prefix or suffix class (-1) until one is set.
FlagId AffixData::intern(const std::string& name) {
  const auto found = ids_.find(name);
  if (found != ids_.end()) return found->second;
  const auto id = static_cast<FlagId>(names_.size());
  ids_.emplace(name, id);
  names_.push_back(name);
  prefixClass.push_back(-1);
  suffixClass.push_back(-1);
  defined.push_back(false);
  return id;
}

FlagList AffixData::parseFlags(std::string_view text) {
  FlagList flags;
  if (flagType == FlagType::Num) {
    std::size_t start = 0;
    // `<=` lets an empty piece through at the end, so "12," and an empty text are rejected by
    // numericFlag and not silently accepted.
    while (start <= text.size()) {
      const std::size_t comma = std::min(text.find(',', start), text.size());
      flags.push_back(intern(numericFlag(text.substr(start, comma - start))));
      start = comma + 1;
    }
    return sorted(std::move(flags));
  }
  const std::u32string chars = toCodePoints(text);
  // The width counts characters, not bytes: as long flags "AaBb" is Aa and Bb, otherwise four
  // flags.
  const std::size_t width = flagType == FlagType::Long ? 2 : 1;
  if (chars.size() % width != 0)
    throw std::invalid_argument("long flags \"" + std::string(text) + "\" have an odd number of characters");
  for (std::size_t i = 0; i < chars.size(); i += width)
    flags.push_back(intern(toUtf8(std::u32string_view(chars).substr(i, width))));
  return sorted(std::move(flags));
}

FlagList AffixData::parseFlagField(std::string_view text) {
  // Once there are AF lists, a field is only ever a number into them, counted from 1. Nine digits
  // at most keep stoul in range.
  if (aliases.empty()) return parseFlags(text);
  const bool digits = !text.empty() && text.size() <= 9 &&
                      std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  const std::size_t number = digits ? std::stoul(std::string(text)) : 0;
  if (number == 0 || number > aliases.size())
    throw std::invalid_argument("\"" + std::string(text) + "\" names no AF flag list (1-" +
                                std::to_string(aliases.size()) + ")");
  return aliases[number - 1];
}

FlagId AffixData::parseOneFlag(std::string_view text) {
  const FlagList flags = parseFlags(text);
  // Duplicates are already merged, so "AA" passes as the one flag A when flags are single
  // characters.
  if (flags.size() != 1) throw std::invalid_argument("\"" + std::string(text) + "\" is not one flag");
  return flags[0];
}

}  // namespace qvx::hunspell
