// What an .aff file says about forms: flags, affix classes and their rules, special flags.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "condition.h"

namespace qvx::hunspell {

using FlagId = std::uint32_t;
inline constexpr FlagId kNoFlag = ~FlagId{0};

enum class FlagType { Char, Long, Num, Utf8 };

// A sorted flag list.
using FlagList = std::vector<FlagId>;
bool hasFlag(const FlagList& flags, FlagId flag);

struct AffixRule {
  std::u32string strip;
  std::u32string add;
  Condition condition;
  FlagList continuation;
  bool prefix = false;
  bool cross = false;  // its class may combine with a class of the other side
  std::size_t line = 0;
};

struct AffixClass {
  bool prefix = false;
  bool cross = false;  // may combine with a class of the other side
  std::vector<AffixRule> rules;
};

struct AffixData {
  FlagType flagType = FlagType::Char;
  std::string charset;
  std::vector<AffixClass> classes;
  // Per flag: the index of its prefix or suffix class, -1 for none.
  std::vector<int> prefixClass;
  std::vector<int> suffixClass;
  // Per flag: named by a class or by a directive, so a word may carry it.
  std::vector<bool> defined;
  // AF: flag lists that words and rules name by number (1-based).
  std::vector<FlagList> aliases;
  FlagId needAffix = kNoFlag;
  FlagId onlyInCompound = kNoFlag;
  FlagId forbidden = kNoFlag;
  FlagId circumfix = kNoFlag;
  bool fullStrip = false;  // a rule may strip a whole word

  // The id of a flag named by its text, made on first use.
  FlagId intern(const std::string& name);
  const std::string& nameOf(FlagId flag) const { return names_[flag]; }
  std::size_t flagCount() const { return names_.size(); }
  // Flags as the FLAG type reads them. Throws std::invalid_argument naming
  // what is wrong.
  FlagList parseFlags(std::string_view text);
  // A flag field of a word or rule: an alias number when the file has AF
  // lines, else flags.
  FlagList parseFlagField(std::string_view text);
  FlagId parseOneFlag(std::string_view text);

 private:
  std::unordered_map<std::string, FlagId> ids_;
  std::vector<std::string> names_;
};

}  // namespace qvx::hunspell
