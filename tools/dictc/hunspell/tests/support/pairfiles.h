// Test support: .aff/.dic pairs written to a fresh folder, and lemma lists as maps.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "qvx/hunspell/lemmas.h"
#include "tempdir.h"

namespace hunspelltest {

using qvx::test::TempDir;

// Names of the files in a folder, sorted.
std::vector<std::string> namesIn(const TempDir& dir);

// Writes test.aff and test.dic and reads them.
qvx::hunspell::LemmaList readPair(const TempDir& dir, const std::string& aff, const std::string& dic);

// lemma (with "/category" when it has one) -> its forms.
std::map<std::string, std::vector<std::string>> byLemma(const qvx::hunspell::LemmaList& list);
// form -> the lemmas it belongs to, sorted.
std::map<std::string, std::vector<std::string>> lemmasOfForms(const qvx::hunspell::LemmaList& list);

std::string readFile(const std::string& path);

}  // namespace hunspelltest
