// Test helpers: rules built in code, rules files built byte by byte (from
// the file layout, independently of the library's own writer), lists
// flattened for comparison, and a scratch folder for them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "qvx/buildcmn/rulesdata.h"
#include "qvx/rulesio.h"
#include "tempdir.h"

namespace rulestest {

using ByteVec = std::vector<unsigned char>;

// A style rule's member values.
struct Rule {
  uint16_t mode = 1;
  std::string name = {};
  uint16_t outline = 0;
  std::string keyword = {};
  std::string number = {};
  uint16_t flags = 0;
  bool operator==(const Rule&) const = default;
};

// A rules file, record by record, in the stored layout.
class FileBytes {
 public:
  FileBytes& head(std::string_view type = "BR", std::string_view kind = "20",
                  std::string_view level = "02", uint16_t reserved = 0);
  FileBytes& record(uint16_t type, const ByteVec& data);
  FileBytes& recordHead(uint16_t type, uint16_t length);  // without data
  FileBytes& codePage(uint32_t cp);
  FileBytes& group(uint16_t type, uint16_t number);
  FileBytes& rule(const Rule& r);                 // record 32, 277 bytes
  FileBytes& rule11(const Rule& r);               // record 32 (281) and 33 (18)
  FileBytes& name(std::string_view styleName);    // record 34, 41 bytes
  FileBytes& end();
  // Every group record of every current section, in order, no items.
  FileBytes& emptySections();
  FileBytes& raw(const ByteVec& bytes);

  static ByteVec ruleData(const Rule& r);  // the 277 packed bytes
  const ByteVec& bytes() const { return bytes_; }

 private:
  ByteVec bytes_;
};

// A scratch folder (removed with its contents when the test ends) that
// takes files of bytes.
class ScratchDir {
 public:
  std::string path(const std::string& name) const { return (dir_.path() / name).string(); }
  // A fresh file each time: truncating a file with data makes some file
  // systems flush it, which slows the fuzz loops down.
  std::string write(const std::string& name, const ByteVec& bytes) const;
  const std::filesystem::path& dir() const { return dir_.path(); }

 private:
  qvx::test::TempDir dir_;
};

ByteVec readFile(const std::string& path);

// An empty RULESDATA block (free with FreeRULESDATA).
RULESDATA* newRules(uint32_t codePage = 850);
// A RULESDATA block that frees itself.
struct RulesDeleter {
  void operator()(RULESDATA* r) const { FreeRULESDATA(r); }
};
using RulesPtr = std::unique_ptr<RULESDATA, RulesDeleter>;
void addRule(TOPICDATA** head, const Rule& r);
void addName(FIGUREDATA** head, std::string_view name);

// The lists as values, for comparison.
std::vector<Rule> rulesOf(const TOPICDATA* head);
std::vector<std::string> namesOf(const FIGUREDATA* head);

// Every list of rules checked for well-formed links and text that ends
// inside its field; false with a note on the first fault.
bool wellFormed(const RULESDATA& rules, std::string* fault = nullptr);

// Sets or clears an environment variable for the life of the object.
class EnvVar {
 public:
  EnvVar(const char* name, const char* value);  // null value: unset
  ~EnvVar();

 private:
  std::string name_;
  bool had_;
  std::string old_;
};

}  // namespace rulestest
