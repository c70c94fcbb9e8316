// The module's state: its open module values and their dictionaries.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "qvx/userdict/userdict.h"

namespace qvx::dam {

// An open dictionary: its file, its terms and the walk position. The
// position is a term and whether the walk stands on it; a step looks the
// neighbour up again, so inserting and deleting never invalidate it.
struct Dictionary {
  std::string path;
  userdict::Header header;
  userdict::Entries entries;
  userdict::Term cursor;
  bool onTerm = false;
  bool changed = false;
};

// 0 and a new module value; 11 when no value is left.
uint16_t openModuleValue(uint16_t& value);
void closeModuleValue(uint16_t value);
// A new dictionary of that module value; 0 and its value, 4 for an unknown
// module value.
uint16_t addDictionary(uint16_t value, std::unique_ptr<Dictionary> dictionary, uint32_t& number);
// The dictionary, or null for unknown values.
Dictionary* findDictionary(uint16_t value, uint32_t number);
void removeDictionary(uint16_t value, uint32_t number);

// Reads a whole file: 0, 4 (cannot be read) or 13 (not the module's, or
// damaged).
uint16_t loadFile(const std::string& path, Dictionary& dictionary);
// Writes the dictionary whole (a new file renamed into place): 0 or 5.
uint16_t saveFile(const Dictionary& dictionary);

}  // namespace qvx::dam
