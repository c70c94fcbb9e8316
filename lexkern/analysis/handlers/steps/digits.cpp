// The American steps on digits and delimiters: digit groups (dates and
// ranges), clock times, dotted groups and mixed fractions
// (docs/token-properties.md gives the properties of each).
#include <algorithm>
#include <vector>

#include "steps.h"

namespace qvx::lex::hand {

namespace {

// Nine digits reach at most 999,999,999, which a uint32_t holds; a tenth could take the value past
// 4,294,967,295.
constexpr size_t kMaxGroupDigits = 9;

struct Group {
  uint32_t value = 0;
  uint32_t digits = 0;
};

// The token's text cut at every separator; false when a group is empty,
// too long or holds anything but digits, or the separators differ from the
// ones the caller allows.
bool groupsOf(const std::u16string& codes, std::vector<Group>& groups, std::u16string& seps) {
  // Starting with one empty group makes a leading separator fail below. seps is only appended to,
  // so the caller passes it empty.
  groups.assign(1, Group{});
  for (char16_t c : codes) {
    if (isDigitCode(c)) {
      Group& g = groups.back();
      if (++g.digits > kMaxGroupDigits) return false;
      g.value = g.value * 10 + (c - code::kDigit0);
      continue;
    }
    // Any code that isn't a digit counts as a separator, so callers test seps themselves; a
    // doubled one, as in "1//2", meets an empty group and fails.
    if (groups.back().digits == 0) return false;
    seps += c;
    groups.emplace_back();
  }
  // A trailing separator or empty text leaves the last group empty. On success seps is one shorter
  // than groups, so checking the group count first makes seps[0] valid.
  return groups.back().digits > 0;
}

bool allSame(const std::u16string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [&](char16_t c) { return c == s[0]; });
}

// Month, day and (when there is one) a year of 2 or 4 digits.
bool readsAsDate(const std::vector<Group>& g) {
  // The month comes first: "12/31" passes, "31/12" doesn't. Needs at least two groups.
  bool md = g[0].value >= 1 && g[0].value <= 12 && g[1].value >= 1 && g[1].value <= 31;
  return md && (g.size() == 2 || g[2].digits == 2 || g[2].digits == 4);
}

using Props = std::vector<std::pair<uint16_t, uintptr_t>>;

uint16_t mark(Frame& f, const Props& props) {
  tok::PoolMark m = tok::markPool(f.ctx, tok::kPool1);
  // Room for all the properties is reserved before the first is added, so a full pool returns with
  // the token unmarked.
  if (!reserveRecords(f.ctx, m, 0, static_cast<uint32_t>(props.size()))) return tok::kRcPoolFull;
  for (auto [id, value] : props) addOnce(f, f.current, id, value);
  return kChanged;
}

bool read(Frame& f, std::vector<Group>& groups, std::u16string& seps) {
  return plainText(f.current) && groupsOf(codesOf(f, *f.current), groups, seps);
}

}  // namespace

uint16_t stepDigitGroups(Frame& f) {
  std::vector<Group> g;
  std::u16string seps;
  if (!read(f, g, seps) || g.size() < 2 || g.size() > 3 || !allSame(seps)) return kNothing;
  bool slash = isSlashCode(seps[0]);
  if (!slash && !isHyphenCode(seps[0])) return kNothing;
  // For "3/14/2024": values 3 and 14, digit counts 1 and 2, separator 1, group count 3, then value
  // 2024 with digit count 4.
  Props p = {{0x301F, g[0].value}, {0x3020, g[1].value}, {0x3039, g[0].digits},
             {0x303A, g[1].digits}, {0x300D, slash ? 1u : 2u}, {0x300E, g.size()}};
  if (g.size() == 3) p.insert(p.end(), {{0x3021, g[2].value}, {0x303B, g[2].digits}});
  if (readsAsDate(g)) {
    p.emplace_back(0x300F, 0);
    if (g.size() == 3) p.emplace_back(0x3010, g[2].value);
  }
  return mark(f, p);
}

uint16_t stepPattern2(Frame& f) {
  std::vector<Group> g;
  std::u16string seps;
  if (!read(f, g, seps) || g.size() != 2 || seps[0] != code::kFullStop) return kNothing;
  // "9.30" passes; "9.5" fails because the second group needs exactly two digits.
  if (g[0].digits > 2 || g[0].value > 23 || g[1].digits != 2 || g[1].value > 59) return kNothing;
  return mark(f, {{0x302D, g[0].value}, {0x302E, g[1].value}});
}

uint16_t stepPattern3(Frame& f) {
  std::vector<Group> g;
  std::u16string seps;
  if (!read(f, g, seps) || g.size() < 3 || g.size() > 5 || !allSame(seps) || seps[0] != code::kFullStop)
    return kNothing;
  Props p = {{0x3013, g.size()}};
  uint32_t largest = 0, digits = 0;
  bool bytes = g.size() == 4;
  for (size_t i = 0; i < g.size(); ++i) {
    p.emplace_back(static_cast<uint16_t>(0x3014 + i), g[i].value);
    if (i < 3) p.emplace_back(static_cast<uint16_t>(0x301B + i), g[i].digits);
    largest = std::max(largest, g[i].value);
    digits += g[i].digits;
    bytes = bytes && g[i].value <= 255;
  }
  if (g.size() == 3 && readsAsDate(g)) p.emplace_back(0x3032, 0);
  if (bytes) p.emplace_back(0x3033, 0);
  p.insert(p.end(), {{0x3034, largest}, {0x3036, digits}});
  return mark(f, p);
}

uint16_t stepPattern4(Frame& f) {
  std::vector<Group> g;
  std::u16string seps;
  // "3-1/2" gives 3, 1 and 2; a zero after the slash is refused.
  if (!read(f, g, seps) || g.size() != 3 || !isHyphenCode(seps[0]) || !isSlashCode(seps[1]) ||
      g[2].value == 0)
    return kNothing;
  return mark(f, {{0x3011, g[0].value}, {0x301E, g[1].value}, {0x3038, g[2].value}});
}

}  // namespace qvx::lex::hand
