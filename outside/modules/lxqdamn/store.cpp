// The module values and dictionaries the access module stand-in holds, and
// its dictionary files read and written whole.
#include "store.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>

#include "qvx/os.h"

namespace qvx::dam {
namespace {

struct ModuleValue {
  std::map<uint32_t, std::unique_ptr<Dictionary>> dictionaries;
  uint32_t next = 1;
};

// Module values may be opened by several contexts on several threads.
std::mutex gMutex;
std::map<uint16_t, ModuleValue> gValues;

}  // namespace

uint16_t openModuleValue(uint16_t& value) {
  std::lock_guard lock(gMutex);
  for (uint32_t v = 1; v <= 0xFFFF; ++v) {
    if (gValues.count(static_cast<uint16_t>(v))) continue;
    gValues[static_cast<uint16_t>(v)];
    value = static_cast<uint16_t>(v);
    return 0;
  }
  return 11;
}

void closeModuleValue(uint16_t value) {
  std::lock_guard lock(gMutex);
  gValues.erase(value);
}

uint16_t addDictionary(uint16_t value, std::unique_ptr<Dictionary> dictionary, uint32_t& number) {
  std::lock_guard lock(gMutex);
  auto found = gValues.find(value);
  if (found == gValues.end()) return 4;
  ModuleValue& m = found->second;
  while (m.next == 0 || m.dictionaries.count(m.next)) ++m.next;  // 0 names no dictionary
  number = m.next++;
  m.dictionaries[number] = std::move(dictionary);
  return 0;
}

Dictionary* findDictionary(uint16_t value, uint32_t number) {
  std::lock_guard lock(gMutex);
  auto found = gValues.find(value);
  if (found == gValues.end()) return nullptr;
  auto d = found->second.dictionaries.find(number);
  return d == found->second.dictionaries.end() ? nullptr : d->second.get();
}

void removeDictionary(uint16_t value, uint32_t number) {
  std::lock_guard lock(gMutex);
  auto found = gValues.find(value);
  if (found != gValues.end()) found->second.dictionaries.erase(number);
}

uint16_t loadFile(const std::string& path, Dictionary& dictionary) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return 4;
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return 4;
  if (!userdict::read(bytes.data(), bytes.size(), dictionary.header, dictionary.entries)) return 13;
  dictionary.path = path;
  return 0;
}

uint16_t saveFile(const Dictionary& dictionary) {
  std::vector<uint8_t> bytes;
  if (!userdict::write(dictionary.header, dictionary.entries, bytes)) return 5;
  // A new file beside the old one replaces it only when it is complete.
  const qvx::os::Replaced done = qvx::os::replaceFile(dictionary.path.c_str(), 0666, [&](FILE* file) {
    return qvx::os::writeStream(bytes.data(), bytes.size(), file) == bytes.size();
  });
  return done ? 0 : 5;
}

}  // namespace qvx::dam
