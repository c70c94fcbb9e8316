// Writing a binary add or stop-word list (a file of its own, or the list a
// main dictionary holds) out as a text word list. Every position and count
// read from the list is checked against what was read: damage answers 9.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "context/context.h"
#include "dict/dict.h"
#include "qvx/dict/dictformat.h"
#include "qvx/lexkern/fileserv.h"
#include "qvx/lexkern/status.h"
#include "qvx/os.h"
#include "dict/user/wordlist.h"

namespace qvx::lex {
namespace {

using namespace dictfmt;

constexpr uint16_t kRcEmptyList = 65;
constexpr uint32_t kMaxListBlock = 512;
constexpr uint8_t kBuiltinAlphabetLanguage = 15;
constexpr char kBuiltinAlphabet[] = " abcdefghijklmnopqrstuvwxyz'-";  // 29 characters
constexpr char kBreakMarks[4] = {'_', '=', '+', ','};
constexpr size_t kMaxLetters = 1024;  // a longer word is damage

// List header fields (its own header, in the layout of block 0).
enum ListField : uint16_t {
  kListWords = 4, kListDirectory = 6, kListDataBlocks = 8,
};

// A nibble reader over one data block.
struct Nibbles {
  const uint8_t* bytes;
  size_t count;  // nibbles
  size_t at = 0;
  bool ok = true;
  int next() {
    if (at >= count) {
      ok = false;
      return 0;
    }
    uint8_t b = bytes[at / 2];
    return (at++ & 1) ? b & 15 : b >> 4;
  }
  int peek() const { return at < count ? ((at & 1) ? bytes[at / 2] & 15 : bytes[at / 2] >> 4) : -1; }
  // A count: 0-7 itself, 8-15 the same with the flag; 7 goes on with
  // further nibbles, each 15 adding 15 and the first other adding its value.
  size_t count3(bool& flag) {
    int n = next();
    flag = n >= 8;
    size_t value = static_cast<size_t>(n & 7);
    if ((n & 7) == 7) {
      for (;;) {
        int m = next();
        if (!ok) break;
        value += static_cast<size_t>(m);
        if (m != 15) break;
      }
    }
    return value;
  }
};

struct Extraction {
  const Context* ctx;
  uint8_t header[kHeaderProbeSize];
  uint32_t listStart = 0;  // file byte offset of the list
  uint32_t blockSize = 0;
  uint8_t reverse[256];
  bool builtinAlphabet = false;
  std::string out;
  uint8_t letters[kMaxLetters];
  size_t length = 0;  // letters of the previous word
  bool leftOut = false;
};

// The header of the list: the file's own, or the one at block 104 of a main
// dictionary.
uint16_t readListHeader(int fd, Extraction& x) {
  uint16_t rc = readFileAt(fd, 0, x.header, sizeof x.header);
  if (rc != kRcOk) return rc;
  if (uint32_t block = get16(x.header + kStopListBlock)) {
    uint32_t outer = get16(x.header + kBlockSize);
    if (outer < kMinBlockSize || outer > kMaxBlockSize) return kRcUnknownForm;
    x.listStart = block * outer;
    if ((rc = readFileAt(fd, x.listStart, x.header, sizeof x.header)) != kRcOk) return rc;
  }
  uint8_t language = x.header[kLanguageIndexByte];
  if (language == 24 || language == 25) return kRcNullArgument;
  x.builtinAlphabet = language == kBuiltinAlphabetLanguage;
  x.blockSize = get16(x.header + kBlockSize);
  if (x.blockSize > kMaxListBlock || x.blockSize < kMinBlockSize) return kRcUnknownForm;
  if (!get16(x.header + kListWords) && !get16(x.header + kListDirectory)) return kRcEmptyList;
  return kRcOk;
}

// The character of one letter value, or 0 when the page has none for it.
uint8_t characterOf(const Extraction& x, uint8_t value, bool& damaged) {
  if (x.builtinAlphabet) {
    if (value >= sizeof kBuiltinAlphabet - 1) return damaged = true, 0;
    return static_cast<uint8_t>(kBuiltinAlphabet[value]);
  }
  return value ? x.reverse[value] : 0;
}

// Decodes one entry into `x.letters` and appends its line; false at the
// block's end marker. Damage sets `damaged`.
bool decodeEntry(Extraction& x, Nibbles& n, bool& damaged) {
  bool marked = false, unused = false;
  size_t taken = n.count3(marked);
  size_t own = n.count3(unused);
  if (!n.ok || (!taken && !own && !marked)) return false;
  if (marked)
    while (n.peek() == 15) n.next();  // filler before the break data
  size_t breaks = marked ? n.count3(unused) : 0;
  std::vector<size_t> positions(breaks);
  for (size_t& p : positions) p = n.count3(unused);
  std::vector<uint8_t> marks(breaks);
  for (size_t i = 0; i < breaks; i += 2) {
    int nibble = n.next();
    marks[i] = static_cast<uint8_t>(nibble >> 2);
    if (i + 1 < breaks) marks[i + 1] = static_cast<uint8_t>(nibble & 3);
  }
  if (taken > x.length || taken + own > kMaxLetters) return damaged = true, false;
  for (size_t i = 0; i < own; ++i) {
    int high = n.next(), low = n.next();
    x.letters[taken + i] = static_cast<uint8_t>(high << 4 | low);
  }
  if (!n.ok) return damaged = true, false;
  x.length = taken + own;
  // A word the writer's buffer cannot hold, or one the page cannot show, is
  // left out; the answer tells the caller so.
  if (x.length > kExtractWordLetters || x.length == 0) return x.leftOut = true, true;
  std::string line;
  size_t b = 0;
  for (size_t i = 0; i < x.length; ++i) {
    uint8_t c = characterOf(x, x.letters[i], damaged);
    if (damaged) return false;
    if (!c) return x.leftOut = true, true;
    line += static_cast<char>(c);
    for (; b < breaks && positions[b] <= i + 1; ++b)
      if (positions[b] == i + 1 && c != '-') line += kBreakMarks[marks[b]];
  }
  x.out += line;
  x.out += '\n';
  return true;
}

uint16_t decodeBlocks(int fd, Extraction& x) {
  uint32_t directory = get16(x.header + kListDirectory);
  uint32_t dataBlocks = get16(x.header + kListDataBlocks);
  if (!directory) return kRcUnknownForm;
  std::vector<uint8_t> dir(size_t{dataBlocks} * 2);
  uint16_t rc = readFileAt(fd, x.listStart + uint64_t{directory} * x.blockSize, dir.data(), dir.size());
  if (rc != kRcOk) return rc;
  std::vector<uint8_t> block(x.blockSize);
  for (uint32_t i = 0; i < dataBlocks; ++i) {
    uint32_t number = get16(dir.data() + 2 * i);
    if (!number) return kRcUnknownForm;
    if ((rc = readFileAt(fd, x.listStart + uint64_t{number} * x.blockSize, block.data(), block.size())) != kRcOk)
      return rc;
    Nibbles n{block.data(), block.size() * 2};
    bool damaged = false;
    while (decodeEntry(x, n, damaged)) {
    }
    if (damaged) return kRcUnknownForm;
  }
  return kRcOk;
}

// The target: the source name with the kind's extension.
bool targetName(const Context& ctx, const char* path, uint8_t kind, std::string& target) {
  const char* extension = nullptr;
  for (const ExtensionSlot& e : ctx.extensions)
    if (e.text && e.kind == kind) {
      extension = e.text;
      break;
    }
  const char* dot = std::strrchr(path, '.');
  const char* slash = std::strrchr(path, '/');
  if (!extension || !dot || (slash && dot < slash)) return false;
  target.assign(path, static_cast<size_t>(dot - path));
  target += '.';
  target += extension;
  return true;
}

// The source (which may carry the target's name) is replaced only by a
// complete list, and a failed write leaves nothing behind.
uint16_t writeList(const std::string& target, const std::string& text) {
  const os::Replaced done = os::replaceFile(target.c_str(), 0666, [&](FILE* file) {
    return os::writeStream(text.data(), text.size(), file) == text.size();
  });
  return done ? kRcOk : kRcTooManyFiles;
}

}  // namespace

uint16_t NlpExtractWordList(const Context& ctx, char* path, size_t pathSize, uint8_t kind) {
  std::string target;
  if (!targetName(ctx, path, kind, target) || target.size() >= pathSize) return kRcTooManyFiles;
  uint16_t rc = kRcOk;
  int fd = NlpFileOpen(path, 1, &rc);
  if (fd < 0) return rc;
  Extraction x;
  x.ctx = &ctx;
  reverseOfChars(currentPageChars(ctx), x.reverse);
  rc = readListHeader(fd, x);
  if (rc == kRcOk) rc = decodeBlocks(fd, x);
  NlpFileClose(fd);
  if (rc != kRcOk) return rc;
  uint8_t line[kWordListLine + 1];
  size_t n = wordListHeaderLine(ctx, kind, x.header[kLevelByte], languageOfIndex(x.header[kLanguageIndexByte]), line);
  std::string text(reinterpret_cast<const char*>(line), n);
  text += '\n';
  text += x.out;
  if ((rc = writeList(target, text)) != kRcOk) return rc;
  std::memcpy(path, target.c_str(), target.size() + 1);
  return x.leftOut ? kRcSomeLeftOut : kRcOk;
}

}  // namespace qvx::lex
