// Reading the engine's per-language data files.
#include "langdata.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>

#include "context/context.h"
#include "qvx/lexkern/lettercode.h"
#include "qvx/module.h"
#include "qvx/msgnumbers.h"
#include "qvx/os.h"
#include "qvx/qvxerror.h"

namespace qvx::lex::engine {
namespace {

// What was read, by folder and language index: a file is read once per
// process, and a damaged one is reported once.
std::mutex gMutex;
std::map<std::pair<std::string, uint8_t>, std::unique_ptr<LanguageData>> gData;

// The folder of the context's table, or lexdata beside the library.
std::string dataDir(const Context& ctx) {
  const char* dir = ctx.ops->folders.languageData;
  if (dir && *dir) return dir;
  static const int anchor = 0;
  return plat::folderOf(&anchor) + "/lexdata";
}

// A word item: ASCII letters (small or capital) and the apostrophe, or
// <n> for letter code n.
bool parseItem(const std::string& item, Codes& codes) {
  codes.clear();
  for (size_t i = 0; i < item.size(); ++i) {
    char c = item[i];
    if (c >= 'a' && c <= 'z') codes.push_back(static_cast<uint8_t>(c - 'a' + 1));
    else if (c >= 'A' && c <= 'Z') codes.push_back(static_cast<uint8_t>(c - 'A' + 129));
    else if (c == '\'') codes.push_back(kLetterWordMark);
    else if (c == '<') {
      size_t end = item.find('>', i);
      if (end == std::string::npos || end == i + 1 || end - i > 4) return false;
      int n = 0;
      for (size_t k = i + 1; k < end; ++k) {
        if (item[k] < '0' || item[k] > '9') return false;
        n = n * 10 + (item[k] - '0');
      }
      if (n < 1 || n > 255) return false;
      codes.push_back(static_cast<uint8_t>(n));
      i = end;
    } else {
      return false;
    }
  }
  return !codes.empty() && codes.size() <= 64;
}

bool parsePairs(std::istringstream& in, uint8_t* map) {
  std::string item;
  while (in >> item) {
    size_t gt = item.find('=');
    Codes from, to;
    if (gt == std::string::npos || !parseItem(item.substr(0, gt), from) ||
        !parseItem(item.substr(gt + 1), to) || from.size() != 1 || to.size() != 1)
      return false;
    map[from[0]] = to[0];
  }
  return true;
}

bool parseList(std::istringstream& in, std::vector<Codes>& list) {
  std::string item;
  Codes codes;
  while (in >> item) {
    if (!parseItem(item, codes)) return false;
    for (uint8_t& c : codes) c = kSmallMap[c];
    list.push_back(codes);
  }
  return true;
}

// The whole file through the file seam; false when it cannot be read.
bool readText(const std::string& path, std::string& text) {
  FILE* file = qvx::os::openStream(path.c_str(), "rb");
  if (file == nullptr) return false;
  char buffer[4096];
  size_t got;
  while ((got = qvx::os::readStream(buffer, sizeof buffer, file)) > 0) text.append(buffer, got);
  const bool ok = std::ferror(file) == 0;
  qvx::os::closeStream(file);
  return ok;
}

void sortByLength(std::vector<Codes>& list) {
  std::sort(list.begin(), list.end(), [](const Codes& a, const Codes& b) {
    return a.size() != b.size() ? a.size() < b.size() : a < b;
  });
}

}  // namespace

LanguageData::LanguageData() {
  for (int c = 0; c < 256; ++c) substitute[c] = accent[c] = static_cast<uint8_t>(c);
}

bool listed(const std::vector<Codes>& list, const uint8_t* word, size_t length) {
  for (const Codes& c : list)
    if (c.size() == length && std::equal(c.begin(), c.end(), word)) return true;
  return false;
}

bool readLanguageData(const std::string& path, LanguageData& out, std::string& error) {
  std::string text;
  if (!readText(path, text)) return error = path + ": cannot be read", false;
  std::istringstream file(text);
  std::string line;
  for (int number = 1; std::getline(file, line); ++number) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream in(line);
    std::string key;
    in >> key;
    bool ok = true;
    if (key == "substitute") ok = parsePairs(in, out.substitute);
    else if (key == "accent") ok = parsePairs(in, out.accent);
    else if (key == "prefix") ok = parseList(in, out.prefixes);
    else if (key == "exception") ok = parseList(in, out.exceptions);
    else if (key == "clitic") ok = parseList(in, out.clitics);
    else if (key == "short") ok = parseList(in, out.shortWords);
    else if (key == "after") {
      std::vector<Codes> letters;
      ok = parseList(in, letters);
      for (const Codes& l : letters) ok = ok && l.size() == 1, out.after.push_back(l[0]);
    } else if (!key.empty()) {
      ok = false;
    }
    if (!ok) return error = path + ":" + std::to_string(number) + ": not understood", false;
  }
  sortByLength(out.clitics);
  sortByLength(out.shortWords);
  out.present = true;
  return true;
}

const LanguageData& languageData(const Context& ctx, uint8_t content) {
  std::pair<std::string, uint8_t> key(dataDir(ctx), content);
  std::lock_guard<std::mutex> lock(gMutex);
  auto found = gData.find(key);
  if (found != gData.end()) return *found->second;
  auto data = std::make_unique<LanguageData>();
  char name[16];
  std::snprintf(name, sizeof name, "/lang%02u.txt", static_cast<unsigned>(content));
  std::string path = key.first + name, error;
  // No file: the language has no rules of its own. A damaged one is
  // refused, once, with a message naming it: its rules are not applied
  // (not half of them), and the dictionaries of the language are refused.
  struct stat status{};
  const bool absent = qvx::os::fileStatus(path.c_str(), &status) != 0 && errno == ENOENT;
  if (!absent && !readLanguageData(path, *data, error)) {
    *data = LanguageData();
    data->fault = error;
    WriteErrorMsg(0, -msgno::kLanguageDataFileIsDamaged, "LXQ", "%s", error.c_str());
  }
  return *(gData[key] = std::move(data));
}

}  // namespace qvx::lex::engine
