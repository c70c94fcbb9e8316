// The readable lemma list front end and the conversion of its text to
// letter codes.
#include <iconv.h>

#include "dictc.h"
#include "text/cptables.h"

namespace qvx::dictc {
namespace {

// Empty fields are kept, so n tabs give n + 1 fields and a form's position still tells its slot.
std::vector<std::string> splitTabs(const std::string& line) {
  std::vector<std::string> fields;
  size_t at = 0;
  for (;;) {
    size_t tab = line.find('\t', at);
    fields.push_back(line.substr(at, tab - at));
    if (tab == std::string::npos) return fields;
    at = tab + 1;
  }
}

}  // namespace

// Entries are appended to `out`, and those read before a bad line stay there when it returns
// false.
bool readLemmaList(std::istream& in, std::vector<LemmaEntry>& out, std::string& error,
                   std::map<std::string, std::vector<std::string>>* descriptors) {
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    // Empty fields at the end are then dropped, but inner ones stay: go, verb, empty, went, empty
    // leaves the forms empty and "went".
    std::vector<std::string> f = splitTabs(line);
    while (f.size() > 2 && f.back().empty()) f.pop_back();
    // A later line for the same category replaces its earlier descriptors.
    if (f[0] == "@descriptors") {
      if (!descriptors || f.size() < 2 || f[1].empty()) {
        error = "line " + std::to_string(number) + ": expected @descriptors<TAB>category<TAB>descriptor...";
        return false;
      }
      (*descriptors)[f[1]].assign(f.begin() + 2, f.end());
      continue;
    }
    if (f.size() < 2 || f[0].empty() || f[1].empty()) {
      error = "line " + std::to_string(number) + ": expected lemma<TAB>category<TAB>form...";
      return false;
    }
    LemmaEntry e{f[0], f[1], {}};
    e.forms.assign(f.begin() + 2, f.end());
    out.push_back(std::move(e));
  }
  return true;
}

// Goes from UTF-8 to page 500 bytes, then through the page's table to letter codes. After a
// failure `codes` may hold the letters before the refused one.
bool toLetterCodes(const std::string& text, std::vector<uint8_t>& codes) {
  codes.clear();
  iconv_t cd = iconv_open("IBM500", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  // Page 500 has one byte per character, so this is more than enough room.
  std::string bytes(text.size() * 4 + 4, '\0');
  char* in = const_cast<char*>(text.data());
  size_t inLeft = text.size();
  char* outp = bytes.data();
  size_t outLeft = bytes.size();
  size_t rc = iconv(cd, &in, &inLeft, &outp, &outLeft);
  iconv_close(cd);
  if (rc == static_cast<size_t>(-1) || inLeft) return false;
  bytes.resize(bytes.size() - outLeft);
  const lex::BuiltinPage* page = lex::findBuiltinPage(500);
  for (unsigned char b : bytes) {
    uint16_t code = page->chars[b];
    // A word holds letters, digits and the in-word marks, never the blank.
    if (code == 0 || code == 191) return false;
    // Must come before the cast, which would cut a larger value down to a byte that looks like a
    // letter code.
    if (code >= lex::kNoCharCode) return false;
    codes.push_back(static_cast<uint8_t>(code));
  }
  // Empty text counts as a failure, so callers that allow empty pieces test for them first.
  return !codes.empty();
}

}  // namespace qvx::dictc
