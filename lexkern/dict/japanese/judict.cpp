// Opening and closing a Japanese word list (kind 7): its lines of
// double-byte words and category numbers read into a character tree.
#include <cstdio>
#include <cstring>

#include "context/context.h"
#include "dict/dict.h"
#include "dict/japanese/jadict.h"
#include "qvx/lexkern/status.h"
#include "qvx/os.h"
#include "services/lexalloc.h"

namespace qvx::lex {
namespace {

constexpr uint8_t kJuLevel = 16;

bool isLead(uint8_t b) { return b >= 0x81 && b <= 0xFC; }
bool isBlank(uint8_t b) { return b == ' ' || b == '\t'; }

// One accepted line: its word (double-byte codes) and category mask.
struct JuLine {
  uint16_t codes[kJuMaxLine / 2 + 1];
  size_t count = 0;
  uint8_t mask[5] = {};
};

// false: the line is refused (37); an empty or blank line gives count 0.
bool parseLine(const uint8_t* s, size_t n, JuLine& line) {
  size_t i = 0;
  while (i < n && isBlank(s[i])) ++i;
  if (i == n || s[i] == ';') return true;
  while (i < n && isLead(s[i])) {
    if (i + 1 >= n) return false;  // a lead byte without its trail byte
    line.codes[line.count++] = static_cast<uint16_t>(s[i] << 8 | s[i + 1]);
    i += 2;
  }
  if (line.count == 0) return false;
  if (i < n && s[i] != ';' && s[i] != ',' && !isBlank(s[i])) return false;
  while (i < n && s[i] != ';') {
    if (isBlank(s[i]) || s[i] == ',') {
      ++i;
      continue;
    }
    if (s[i] < '0' || s[i] > '9') return false;
    int number = 0;
    while (i < n && s[i] >= '0' && s[i] <= '9' && number <= kJuMaxCategory) number = number * 10 + (s[i++] - '0');
    if (number > kJuMaxCategory) return false;
    if (number > 0) line.mask[(number - 1) / 8] |= static_cast<uint8_t>(0x80 >> ((number - 1) % 8));
  }
  return true;
}

// A new node, growing the table by a chunk when every node is used; 0 when
// memory is short.
uint32_t newNode(JuDict& d, uint16_t code) {
  if (d.nextFree >= uint32_t{d.chunks} * kJuChunkNodes) {
    size_t nodes = (size_t{d.chunks} + 1) * kJuChunkNodes;
    auto* grown = static_cast<JuNode*>(lexCalloc(nodes * sizeof(JuNode)));
    if (!grown || d.chunks == 0xFFFF) {
      lexFree(grown);
      return 0;
    }
    std::memcpy(grown, d.nodes, size_t{d.chunks} * kJuChunkNodes * sizeof(JuNode));
    lexFree(d.nodes);
    d.nodes = grown;
    ++d.chunks;
  }
  uint32_t n = d.nextFree++;
  d.nodes[n].code = code;
  return n;
}

// The node of `code` among the siblings that `link` starts, made in code
// order when absent. `link` is re-read after every growth of the table.
uint32_t siblingNode(JuDict& d, uint32_t parent, uint16_t code) {
  auto linkOf = [&](uint32_t prev) -> uint32_t& {
    if (prev) return d.nodes[prev].sibling;
    return parent ? d.nodes[parent].child : d.root;
  };
  uint32_t prev = 0;
  uint32_t n = linkOf(0);
  while (n && d.nodes[n].code < code) {
    prev = n;
    n = d.nodes[n].sibling;
  }
  if (n && d.nodes[n].code == code) return n;
  uint32_t made = newNode(d, code);
  if (!made) return 0;
  d.nodes[made].sibling = n;
  linkOf(prev) = made;
  return made;
}

bool insertWord(JuDict& d, const JuLine& line) {
  uint32_t node = 0;
  for (size_t i = 0; i < line.count; ++i)
    if (!(node = siblingNode(d, node, line.codes[i]))) return false;
  d.nodes[node].wordMark = 1;
  std::memcpy(d.nodes[node].mask, line.mask, sizeof line.mask);
  return true;
}

// Reads the lines after the first: 73, 37, 9 or 60.
uint16_t readLines(JuDict& d, std::FILE* in) {
  uint16_t rc = kRcOk;
  static thread_local uint8_t buffer[kJuMaxLine + 1];
  bool first = true;
  for (;;) {
    size_t n = 0;
    int c = 0;
    while ((c = std::fgetc(in)) != EOF && c != '\n') {
      if (n >= kJuMaxLine - 1) return kRcUnknownForm;  // a line of 1023 characters or more
      buffer[n++] = static_cast<uint8_t>(c);
    }
    if (c == EOF && n == 0) break;
    while (n > 0 && buffer[n - 1] == '\r') --n;
    if (first) {
      first = false;
      continue;
    }
    JuLine line;
    if (!parseLine(buffer, n, line)) rc = kRcSomeLeftOut;
    else if (line.count && !insertWord(d, line)) return kRcNoMemory;
  }
  return std::ferror(in) ? kRcFileError : rc;
}

}  // namespace

uint16_t NlpOpenJuDict(Context&, const char* path, JuDict*& dict, JaReport& report) {
  dict = nullptr;
  report = {};
  if (!path) return kRcUnexpected;
  auto* d = static_cast<JuDict*>(lexCalloc(sizeof(JuDict)));
  if (!d) return kRcNoMemory;
  std::memcpy(d->tag, "JU", 3);
  d->nodes = static_cast<JuNode*>(lexCalloc(kJuChunkNodes * sizeof(JuNode)));
  if (!d->nodes) {
    NlpCloseJuDict(d);
    return kRcNoMemory;
  }
  d->chunks = 1;
  d->nextFree = 1;
  std::FILE* in = os::openStream(path, "r");
  if (!in) {
    NlpCloseJuDict(d);
    return kRcTooManyFiles;
  }
  uint16_t rc = readLines(*d, in);
  os::closeStream(in);
  if (rc != kRcOk && rc != kRcSomeLeftOut) {
    NlpCloseJuDict(d);
    return rc;
  }
  // The list reports itself without its first line being read for it; it
  // carries no kind byte (the row that opened it names its kind).
  report.level = kJuLevel;
  report.language = kJapanese;
  dict = d;
  return rc;
}

uint16_t NlpCloseJuDict(JuDict*& dict) {
  if (dict && std::memcmp(dict->tag, "JU", 3) != 0) return kRcUnknownForm;
  if (dict) lexFree(dict->nodes);
  lexFree(dict);
  dict = nullptr;
  return kRcOk;
}

uint32_t juFindWord(const JuDict& dict, const uint16_t* codes, size_t count) {
  uint32_t node = 0, link = dict.root;
  for (size_t i = 0; i < count; ++i) {
    node = link;
    while (node && dict.nodes[node].code < codes[i]) node = dict.nodes[node].sibling;
    if (!node || dict.nodes[node].code != codes[i]) return 0;
    link = dict.nodes[node].child;
  }
  return node && dict.nodes[node].wordMark ? node : 0;
}

}  // namespace qvx::lex
