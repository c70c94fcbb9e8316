// Fuzz target: arbitrary bytes as a settings key file: every value read,
// one looked up, and one set (which writes the file back).
#include <memory>
#include <vector>

#include "fuzzfile.h"
#include "qvx/settingsstore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using qvx::plat::SettingsKey;
  const std::string path = qvx::fuzz::writeInput("settings.ini", data, size);
  std::unique_ptr<SettingsKey> key;
  if (SettingsKey::open(path, key) != 0) return 0;
  std::vector<qvx::plat::StoredValue> values;
  key->values(values);
  qvx::plat::StoredValue value;
  key->query("BookDir", value);
  key->set("WorkDir", qvx::plat::ValueType::String, "/tmp/work");
  return 0;
}
