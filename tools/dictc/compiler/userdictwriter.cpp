// Writes a user dictionary of the access module (kinds 8, 9 and 11) from
// lemma entries: every lemma and form becomes a term in letter codes.
#include <string>

#include "qvx/dict/kinds.h"
#include "qvx/dictc/dictc.h"
#include "qvx/userdict/userdict.h"

namespace qvx::dictc {
namespace {

// Lemmas and forms go through the same check into one set of entries, which is written out in a
// single step at the end. The first word that cannot be coded or is too long ends the run with a
// message, before anything is written.
bool addTerm(const std::string& word, userdict::Entries& entries, std::string& error) {
  std::vector<uint8_t> codes;
  if (!toLetterCodes(word, codes) || codes.empty()) return error = "no letter codes for \"" + word + "\"", false;
  if (codes.size() > userdict::kMaxTerm) return error = "\"" + word + "\" is longer than 255 letters", false;
  // Indexing alone enters the term, so a form spelled like its lemma leads to the same key.
  entries[codes];
  return true;
}

}  // namespace

// The access module's own files.
bool isUserDictKind(uint8_t kind) { return lex::moduleFileKind(kind); }

bool compileUserDictionary(const std::vector<LemmaEntry>& lemmas, const CompileOptions& options,
                           std::vector<uint8_t>& out, std::string& error) {
  if (!isUserDictKind(options.kind)) return error = "a user dictionary is of kind 8, 9 or 11", false;
  userdict::Entries entries;
  for (const LemmaEntry& l : lemmas) {
    if (!addTerm(l.lemma, entries, error)) return false;
    for (const std::string& field : l.forms)
      for (size_t start = 0; start <= field.size();) {
        size_t bar = field.find('|', start);
        std::string form = field.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        // Empty pieces, as in "a||b", are passed over here, while an empty lemma is an error.
        if (!form.empty() && !addTerm(form, entries, error)) return false;
        // One past the end, because the loop still runs at field.size() and would otherwise never
        // stop.
        start = bar == std::string::npos ? field.size() + 1 : bar + 1;
      }
  }
  return userdict::write({options.kind, options.level, options.language}, entries, out) ||
         (error = "a term cannot be stored", false);
}

}  // namespace qvx::dictc
