// Fuzz target: arbitrary bytes as a rules file, through the type query and
// the readers of the current and the older levels.
#include "fuzzfile.h"
#include "qvx/buildcmn/oswrap.h"
#include "qvx/rulesio.h"

namespace {

void readWith(const std::string& path, uint16_t (*reader)(const char*, RULESDATA*)) {
  auto* rules = static_cast<RULESDATA*>(_Q7Calloc(1, sizeof(RULESDATA)));
  InitRULESDATA(rules);
  rules->ulCodePage = 850;
  reader(path.c_str(), rules);
  FreeRULESDATA(rules);
}

uint16_t readCurrent(const char* path, RULESDATA* rules) { return GetRulesFileData(path, rules, 0); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = qvx::fuzz::writeInput("fuzz.rul", data, size);
  uint16_t kind = 0;
  QueryRulesFileType(path.c_str(), &kind, 0);
  readWith(path, readCurrent);
  readWith(path, ReadOldRulesData);
  return 0;
}
