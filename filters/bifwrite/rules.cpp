// The rules of a conversion: the caller's rules record, read in place
// through its address when this process registered it, else the rules file
// named in the options, read with the rules library.
#include <charconv>

#include "converter.h"
#include "qvx/filt/options.h"
#include "qvx/j7jaddr.h"
#include "qvx/buildcmn/oswrap.h"
#include "qvx/rulesio.h"
#include "state/warnings.h"

namespace qvx::bifw {

using namespace qvx::filt;

namespace {

constexpr uint32_t kWindowsLatin1 = 1252;
constexpr uint32_t kLatin1 = 819;

// An address as the options carry it: unsigned decimal; 0 when it is none.
uint64_t ParseAddress(const std::string& text) {
  uint64_t address = 0;
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, address);
  return error == std::errc{} && stop == end ? address : 0;
}

RULESDATA* ReadRulesFile(WriterState& w, const std::string& path) {
  auto* rules = static_cast<RULESDATA*>(_Q7Calloc(1, sizeof(RULESDATA)));
  if (!rules) {
    ReportWarning(w, kMsgRulesFile, "%s %d", path.c_str(), int{QVX_RULES_MEMORY});
    return nullptr;
  }
  InitRULESDATA(rules);
  uint16_t result = GetRulesFileData(path.c_str(), rules, 0);
  if (result == QVX_RULES_LEVEL) {
    // Rules files of the older level are converted as they are read.
    FreeRULESDATA(rules);
    rules = static_cast<RULESDATA*>(_Q7Calloc(1, sizeof(RULESDATA)));
    if (!rules) {
      ReportWarning(w, kMsgRulesFile, "%s %d", path.c_str(), int{QVX_RULES_MEMORY});
      return nullptr;
    }
    InitRULESDATA(rules);
    result = ReadOldRulesData(path.c_str(), rules);
  }
  if (result != QVX_RULES_OK) {
    FreeRULESDATA(rules);
    ReportWarning(w, kMsgRulesFile, "%s %d", path.c_str(), int{result});
    return nullptr;
  }
  return rules;
}

}  // namespace

void LoadRule(WriterState& w, const std::string& handleText) {
  uint64_t address = ParseAddress(handleText);
  if (address != 0 && J7JAddressRegistered(address, J7J_ADDR_RULES)) {
    w.Rules = reinterpret_cast<const RULESDATA*>(static_cast<uintptr_t>(address));
  } else if (!Options().rulesFile.empty()) {
    w.OwnRules.reset(ReadRulesFile(w, Options().rulesFile));
    w.Rules = w.OwnRules.get();
  }
  if (w.Rules)
    w.RulesCodePage = w.Rules->ulCodePage == kWindowsLatin1 ? kLatin1 : w.Rules->ulCodePage;
}

}  // namespace qvx::bifw
