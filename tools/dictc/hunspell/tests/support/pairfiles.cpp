// Test support: .aff/.dic pairs written to a fresh folder, and lemma lists as maps.
#include "pairfiles.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace hunspelltest {

// Helps the tests set up input and compare results. readPair writes both files before reading
// them, and the two map builders turn the resulting list into ordered maps that can be held
// against hand-written ones. Folder listings are sorted because directory_iterator promises no
// order.
std::vector<std::string> namesIn(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

qvx::hunspell::LemmaList readPair(const TempDir& dir, const std::string& aff, const std::string& dic) {
  return qvx::hunspell::readHunspell(dir.write("test.aff", aff), dir.write("test.dic", dic));
}

// Entries of one key would overwrite each other; readHunspell merges equal lemma and category, so
// its entries do not collide.
std::map<std::string, std::vector<std::string>> byLemma(const qvx::hunspell::LemmaList& list) {
  std::map<std::string, std::vector<std::string>> out;
  for (const auto& entry : list.entries)
    out[entry.category.empty() ? entry.lemma : entry.lemma + "/" + entry.category] = entry.forms;
  return out;
}

std::map<std::string, std::vector<std::string>> lemmasOfForms(const qvx::hunspell::LemmaList& list) {
  std::map<std::string, std::vector<std::string>> out;
  // A lemma listed under two categories appears twice for a form both entries hold.
  for (const auto& entry : list.entries)
    for (const auto& form : entry.forms) out[form].push_back(entry.lemma);
  for (auto& [form, lemmas] : out) std::sort(lemmas.begin(), lemmas.end());
  return out;
}

std::string readFile(const std::string& path) {
  // Binary mode keeps the bytes as they are. A file that cannot be opened reads as an empty
  // string.
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace hunspelltest
