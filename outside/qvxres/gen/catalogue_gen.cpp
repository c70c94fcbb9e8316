// Build-time generator of the message catalogue: reads the catalogue files
// (docs/messages.md) and writes a C++ source holding one sorted table.
//   catalogue_gen <output.cpp> <file.txt>...
// Any fault in a file (a bad line, an empty text, a number given twice)
// stops the build with the file and line.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

namespace {

struct Text {
  std::string bytes;
  std::string where;  // file:line
};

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
  for (int lineNo = 1; std::getline(in, line); ++lineNo) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::string where = path + ":" + std::to_string(lineNo);
    size_t tab = line.find('\t');
    unsigned number = 0;
    if (tab == std::string::npos || !parseNumber(line.substr(0, tab), number))
      return fail(where, "expected number<TAB>text");
    std::string text = line.substr(tab + 1);
    if (text.empty()) return fail(where, "empty text");
    auto [it, added] = catalogue.emplace(number, Text{text, where});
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

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: catalogue_gen <output.cpp> <file.txt>...\n";
    return 2;
  }
  std::map<unsigned, Text> catalogue;
  for (int i = 2; i < argc; ++i) {
    if (!readFile(argv[i], catalogue)) return 1;
  }
  std::ostringstream src;
  src << "// Generated at build time from outside/qvxres/messages/*.txt; do not edit.\n"
      << "#include \"catalogue.h\"\n\n"
      << "namespace qvx::res {\n\n"
      << "const CatalogueEntry kCatalogue[] = {\n";
  for (const auto& [number, text] : catalogue) {
    src << "    {" << number << ", " << text.bytes.size() << ", " << literal(text.bytes) << "},\n";
  }
  src << "};\n\n"
      << "const int kCatalogueSize = " << catalogue.size() << ";\n\n"
      << "}  // namespace qvx::res\n";
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out << src.str();
  if (!out.flush()) {
    std::cerr << argv[1] << ": cannot be written\n";
    return 1;
  }
  return 0;
}
