// The five sorting rules: their key parts, edits and special characters.
#include "qvx/sortkey/sortkey.h"
#include "weights.h"

#include <initializer_list>

namespace qvx::sortkey {
namespace {

// Code page 500 letters that start the pairs sorting as one letter.
constexpr unsigned char kLowerA = 0x81, kUpperA = 0xC1;
constexpr unsigned char kLowerC = 0x83, kUpperC = 0xC3;
constexpr unsigned char kLowerL = 0x93, kUpperL = 0xD3;

// Parts 1 and 2 differ by rule; the case and special parts never do. The
// Nordic rules' alphabet runs three letters further.
constexpr TabNProcs makeRule(const char* name, const unsigned char* ak, const unsigned char* dk,
                             unsigned char maxAk, EditProc edit) {
  return TabNProcs{name,
                   {{"AK", false, false, false, 120, maxAk, ak},
                    {"DK", true, false, false, 96, 114, dk},
                    {"CK", false, false, false, 67, 80, kStdCK},
                    {"SK", false, true, true, 1, 255, kStdSK}},
                   "500",
                   edit,
                   0,
                   {}};
}

TabNProcs withSpecials(TabNProcs rule, std::initializer_list<SpecialChar> specials) {
  for (const SpecialChar& s : specials) rule.Sph[rule.SphCount++] = s;
  return rule;
}

const TabNProcs kStd = makeRule("STD", kStdAK, kStdDK, 192, EditProc::StdEi);
const TabNProcs kDan = withSpecials(makeRule("DAN", kDanAK, kDanDK, 195, EditProc::SnfEi),
                                    {{kLowerA, SpecialProc::DoAa}, {kUpperA, SpecialProc::DoAa}});
const TabNProcs kNor = makeRule("NOR", kNorAK, kNorDK, 195, EditProc::SnfEi);
const TabNProcs kSnf = makeRule("SNF", kSnfAK, kSnfDK, 195, EditProc::SnfEi);
const TabNProcs kEsp = withSpecials(makeRule("ESP", kEspAK, kEspDK, 192, EditProc::StdEi),
                                    {{kLowerL, SpecialProc::DoLl},
                                     {kUpperL, SpecialProc::DoLl},
                                     {kLowerC, SpecialProc::DoCh},
                                     {kUpperC, SpecialProc::DoCh}});

}  // namespace

const TabNProcs& keyRule(Rule rule) {
  switch (rule) {
    case Rule::DAN: return kDan;
    case Rule::NOR: return kNor;
    case Rule::SNF: return kSnf;
    case Rule::ESP: return kEsp;
    case Rule::STD: break;
  }
  return kStd;
}

}  // namespace qvx::sortkey
