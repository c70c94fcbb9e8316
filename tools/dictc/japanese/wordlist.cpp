// The Japanese writers' input: "word<TAB>categories" lines in UTF-8, the
// words converted to page 932 (through iconv's IBM943, the neighbour the
// engine's page 932 comes from).
#include <iconv.h>

#include <cerrno>
#include <map>
#include <string>

#include "qvx/dictc/japanese.h"

namespace qvx::dictc::ja {
namespace {

// The word in page 932, or empty when a character has no form there.
std::string toPage932(const std::string& utf8) {
  iconv_t cd = iconv_open("IBM943", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  std::string in = utf8, out(utf8.size() * 2 + 4, '\0');
  char* src = in.data();
  char* dst = out.data();
  size_t left = in.size(), room = out.size();
  size_t rc = iconv(cd, &src, &left, &dst, &room);
  iconv_close(cd);
  if (rc == static_cast<size_t>(-1) || left) return {};
  out.resize(out.size() - room);
  return out;
}

bool doubleByteOnly(const std::string& bytes) {
  if (bytes.empty() || bytes.size() % 2) return false;
  for (size_t i = 0; i < bytes.size(); i += 2)
    if (static_cast<uint8_t>(bytes[i]) < 0x81 || (static_cast<uint8_t>(bytes[i]) >= 0xA0 && static_cast<uint8_t>(bytes[i]) < 0xE0))
      return false;
  return true;
}

}  // namespace

bool readJaWordList(std::istream& in, int maxCategory, std::vector<JaWord>& words, size_t& skipped,
                    std::string& error) {
  std::map<std::string, size_t> seen;  // word -> its entry
  skipped = 0;
  size_t number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    size_t tab = line.find('\t');
    if (tab == std::string::npos) return error = "line " + std::to_string(number) + ": no category", false;
    JaWord w;
    for (size_t from = tab + 1; from <= line.size();) {
      size_t comma = line.find(',', from);
      std::string name = line.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
      int c = categoryNumber(name);
      if (c == 0 || c > maxCategory)
        return error = "line " + std::to_string(number) + ": no category \"" + name + "\"", false;
      w.categories |= uint64_t{1} << (c - 1);
      if (comma == std::string::npos) break;
      from = comma + 1;
    }
    w.bytes = toPage932(line.substr(0, tab));
    if (!doubleByteOnly(w.bytes)) {
      ++skipped;
      continue;
    }
    auto [at, added] = seen.emplace(w.bytes, words.size());
    if (added) words.push_back(w);
    else words[at->second].categories = w.categories;
  }
  return true;
}

}  // namespace qvx::dictc::ja
