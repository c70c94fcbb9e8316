// The readable lemma list front end.
#include "qvx/dictc/dictc.h"

namespace qvx::dictc {
namespace {

std::vector<std::string> splitTabs(const std::string& line) {
  std::vector<std::string> fields;
  size_t at = 0;
  for (;;) {
    // Without another tab, `tab - at` wraps to a huge count and substr stops at the end of the
    // line, so the last field needs no separate case. Even an empty line gives one field, which
    // makes f[0] valid for the caller.
    size_t tab = line.find('\t', at);
    fields.push_back(line.substr(at, tab - at));
    if (tab == std::string::npos) return fields;
    at = tab + 1;
  }
}

}  // namespace

bool readLemmaList(std::istream& in, std::vector<LemmaEntry>& out, std::string& error,
                   std::map<std::string, std::vector<std::string>>* descriptors) {
  std::string line;
  // The number counts blank and comment lines too, so that messages name the line as an editor
  // shows it.
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> f = splitTabs(line);
    while (f.size() > 2 && f.back().empty()) f.pop_back();
    if (f[0] == "@descriptors") {
      if (!descriptors || f.size() < 2 || f[1].empty()) {
        error = "line " + std::to_string(number) + ": expected @descriptors<TAB>category<TAB>descriptor...";
        return false;
      }
      (*descriptors)[f[1]].assign(f.begin() + 2, f.end());
      continue;
    }
    // Trailing empty fields are gone by now, but never the first two, so an empty lemma or
    // category still shows here.
    if (f.size() < 2 || f[0].empty() || f[1].empty()) {
      error = "line " + std::to_string(number) + ": expected lemma<TAB>category<TAB>form...";
      return false;
    }
    // "!lemma": the lemma is no word of its own, only the base form of its
    // forms (its spelling reads as another lemma's form).
    const bool word = f[0][0] != '!';
    LemmaEntry e{word ? f[0] : f[0].substr(1), f[1], {}, word};
    if (e.lemma.empty()) {
      error = "line " + std::to_string(number) + ": expected a lemma after \"!\"";
      return false;
    }
    // Empty forms between others stay in as empty strings, so the later ones keep their positions.
    e.forms.assign(f.begin() + 2, f.end());
    out.push_back(std::move(e));
  }
  return true;
}

}  // namespace qvx::dictc
