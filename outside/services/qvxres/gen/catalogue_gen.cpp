// Build-time generator of the message catalogue: the sorted table of texts and the header of named numbers.
//   catalogue_gen <output.cpp> [--numbers <numbers.h>] <file.txt>...
// Reads the catalogue files (docs/messages.md) and writes a C++ source
// holding one sorted table; with --numbers also the header that names every
// number after its text and lists the statuses by their role ("#: role"
// lines). Any fault in a file (a bad line, an empty text, a number given
// twice, an unknown role) stops the build with the file and line.
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Text {
  std::string bytes;
  std::string where;  // file:line
  std::vector<std::string> roles;  // of the "#: role" line above it
};

// Roles a status number can have (docs/messages.md).
const std::set<std::string> kRoles = {"stage", "progress", "end"};

bool fail(const std::string& where, const std::string& what) {
  std::cerr << where << ": " << what << "\n";
  return false;
}

bool parseNumber(const std::string& digits, unsigned& number) {
  if (digits.empty() || digits.size() > 5) return false;
  unsigned value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value == 0 || value > 65535) return false;
  number = value;
  return true;
}

bool readFile(const std::string& path, std::map<unsigned, Text>& catalogue) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail(path, "cannot be read");
  std::string line;
  std::vector<std::string> roles;  // until the next role line or the file's end
  for (int lineNo = 1; std::getline(in, line); ++lineNo) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string where = path + ":" + std::to_string(lineNo);
    if (line.rfind("#:", 0) == 0) {
      std::istringstream words(line.substr(2));
      roles.clear();
      for (std::string role; words >> role; roles.push_back(role))
        if (!kRoles.count(role)) return fail(where, "unknown role " + role);
      continue;
    }
    if (line.empty() || line[0] == '#') continue;
    size_t tab = line.find('\t');
    unsigned number = 0;
    if (tab == std::string::npos || !parseNumber(line.substr(0, tab), number))
      return fail(where, "expected number<TAB>text");
    std::string text = line.substr(tab + 1);
    if (text.empty()) return fail(where, "empty text");
    auto [it, added] = catalogue.emplace(number, Text{text, where, roles});
    if (!added) return fail(where, "number " + std::to_string(number) + " already at " + it->second.where);
  }
  return true;
}

// A C string literal; every byte that is not plain printable ASCII becomes an
// octal escape (never more than three digits, so a following digit is safe).
std::string literal(const std::string& bytes) {
  std::string out = "\"";
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\' && c != '?') {
      out += static_cast<char>(c);
    } else {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\%03o", c);
      out += esc;
    }
  }
  return out + "\"";
}

// The name a text gives its number: "k" and the words of its first
// sentence in camel case (inserts, articles and punctuation dropped; at
// most eight words), e.g. "The book build has started." kBookBuildHasStarted.
std::string nameOf(const std::string& text) {
  std::string name = "k";
  int words = 0;
  std::string word;
  auto take = [&] {
    bool article = word == "the" || word == "The" || word == "a" || word == "A" ||
                   word == "an" || word == "An";
    if (!word.empty() && !article && words < 8) {
      word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
      name += word;
      ++words;
    }
    word.clear();
  };
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '%' && i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1]))) {
      take();
      ++i;  // an insert names nothing
    } else if (c < 0x80 && std::isalnum(c)) {
      word += static_cast<char>(c);
    } else if (c == '\'' && !word.empty()) {
      continue;  // "book's" is one word
    } else {
      take();
      if (c == '.' && (i + 1 == text.size() || text[i + 1] == ' ')) break;  // the first sentence
    }
  }
  take();
  return name;
}

std::string list(const std::map<unsigned, Text>& catalogue, const std::string& role) {
  std::string out;
  for (const auto& [number, text] : catalogue)
    for (const std::string& r : text.roles)
      if (r == role) out += (out.empty() ? "" : ", ") + std::to_string(number);
  return out;
}

// The header of named numbers. A name two texts share goes to the lower
// number; the others add their number to it.
std::string numbersHeader(const std::map<unsigned, Text>& catalogue) {
  std::ostringstream h;
  h << "// Generated at build time from outside/services/qvxres/messages/*.txt; do not edit.\n"
    << "// Every message and status number, named after its text, and the statuses\n"
    << "// by their role. A number the code writes is named here, so it has a text.\n"
    << "#pragma once\n\n"
    << "namespace qvx::msgno {\n\n";
  std::set<std::string> taken;
  for (const auto& [number, text] : catalogue) {
    std::string name = nameOf(text.bytes);
    if (name == "k" || !taken.insert(name).second) {
      name += std::to_string(number);
      taken.insert(name);
    }
    h << "inline constexpr int " << name << " = " << number << ";\n";
  }
  h << "\n// Statuses a stage sends as it starts (SendStatus).\n"
    << "inline constexpr int kStageStatuses[] = {" << list(catalogue, "stage") << "};\n"
    << "// Statuses whose first insert is the percentage (the bar moves to it).\n"
    << "inline constexpr int kProgressStatuses[] = {" << list(catalogue, "progress") << "};\n"
    << "// The end statuses of a build.\n"
    << "inline constexpr int kEndStatuses[] = {" << list(catalogue, "end") << "};\n"
    << "// Every number of the catalogue, ascending.\n"
    << "inline constexpr int kAllNumbers[] = {";
  bool first = true;
  for (const auto& entry : catalogue) {
    h << (first ? "" : ", ") << entry.first;
    first = false;
  }
  h << "};\n\n"
    << "template <typename List>\n"
    << "constexpr bool listed(const List& list, int number) {\n"
    << "  for (int n : list)\n"
    << "    if (n == number) return true;\n"
    << "  return false;\n"
    << "}\n\n"
    << "}  // namespace qvx::msgno\n";
  return h.str();
}

bool writeText(const char* path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (out.flush()) return true;
  std::cerr << path << ": cannot be written\n";
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: catalogue_gen <output.cpp> [--numbers <numbers.h>] <file.txt>...\n";
    return 2;
  }
  int first = 2;
  const char* numbersPath = nullptr;
  if (std::string(argv[2]) == "--numbers" && argc > 4) {
    numbersPath = argv[3];
    first = 4;
  }
  std::map<unsigned, Text> catalogue;
  for (int i = first; i < argc; ++i) {
    if (!readFile(argv[i], catalogue)) return 1;
  }
  if (numbersPath != nullptr && !writeText(numbersPath, numbersHeader(catalogue))) return 1;
  std::ostringstream src;
  src << "// Generated at build time from outside/services/qvxres/messages/*.txt; do not edit.\n"
      << "#include \"catalogue.h\"\n\n"
      << "namespace qvx::res {\n\n"
      << "const CatalogueEntry kCatalogue[] = {\n";
  for (const auto& [number, text] : catalogue) {
    src << "    {" << number << ", " << text.bytes.size() << ", " << literal(text.bytes) << "},\n";
  }
  src << "};\n\n"
      << "const int kCatalogueSize = " << catalogue.size() << ";\n\n"
      << "}  // namespace qvx::res\n";
  return writeText(argv[1], src.str()) ? 0 : 1;
}
