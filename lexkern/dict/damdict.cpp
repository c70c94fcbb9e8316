// User dictionaries through the outside access module: the work copies they
// live in, the text word lists read into them and their closing.
#include "damdict.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "context/accessmodule.h"
#include "context/context.h"
#include "dict.h"
#include "qvx/lexkern/fileserv.h"
#include "qvx/lexkern/lettercode.h"
#include "qvx/lexkern/status.h"
#include "qvx/os.h"
#include "services/lexalloc.h"
#include "wordlist.h"

namespace qvx::lex {
namespace {

constexpr int kWorkNameAttempts = 100;
constexpr uint32_t kFaultOpen = 1337;
constexpr uint32_t kFaultLoad = 1661;
constexpr uint32_t kFaultClose = 373;
// Bytes moved per read, both when a dictionary is copied and when a word list is read whole.
constexpr size_t kCopyChunk = 65536;

// A fresh name in the runtime's temporary folder, different in each call
// and each process.
bool nextWorkName(char* name) {
  // Seeded from the clock once per process, then advanced atomically, so threads calling together
  // draw different values.
  static std::atomic<uint64_t> counter{static_cast<uint64_t>(
      std::chrono::steady_clock::now().time_since_epoch().count())};
  const char* dir = std::getenv("TMPDIR");
  if (!dir || !*dir) dir = "/tmp";
  // The step is odd, so the low 24 bits that reach the name take all 16,777,216 values before one
  // comes back in the same process. Another process may still hold the same name, which is why
  // createWorkFile tries again.
  uint64_t n = counter.fetch_add(0x9E3779B97F4A7C15ull) ^ (static_cast<uint64_t>(getpid()) << 20);
  int length = std::snprintf(name, kWorkNameSize, "%s/lxq%06llx", dir,
                             static_cast<unsigned long long>(n & 0xFFFFFF));
  // snprintf returns the length it wanted to write, so a result of kWorkNameSize or more means the
  // folder's path was too long and the name was cut.
  return length > 0 && static_cast<size_t>(length) < kWorkNameSize;
}

// Creates a new work file under a fresh name: its descriptor, or -1 (50)
// when no name can be had within the attempts.
int createWorkFile(char* name) {
  for (int attempt = 0; attempt < kWorkNameAttempts; ++attempt) {
    if (!nextWorkName(name)) break;
    uint16_t rc = kRcOk;
    int fd = NlpFileCreate(name, 1, &rc);
    if (fd >= 0) return fd;
    // Only a clash or a refusal is worth another name; any other error would meet the next name as
    // well.
    if (rc != kRcExists && rc != kRcAccessDenied) break;
  }
  // An empty name tells the callers' cleanup that there is no file to remove.
  name[0] = '\0';
  return -1;
}

// Copies from the current position of `from` to its end; both descriptors stay open for the caller
// to close.
uint16_t copyInto(int from, int to) {
  std::vector<uint8_t> buffer(kCopyChunk);
  for (;;) {
    size_t got = 0;
    uint16_t rc = NlpFileRead(from, buffer.data(), buffer.size(), &got);
    if (rc != kRcOk) return rc;
    if (got == 0) return kRcOk;
    if ((rc = NlpFileWrite(to, buffer.data(), got)) != kRcOk) return rc;
  }
}

uint16_t ensureModule(Context& ctx) { return ctx.dam.module ? kRcOk : loadAccessModule(ctx); }

// The record must come zeroed: when the source file can't be opened, workName is never written,
// yet NlpOpenDamDict tests its first byte before removing the file.
UserDict* newUserDict(const DictRecord& r) {
  auto* u = static_cast<UserDict*>(lexCalloc(sizeof(UserDict)));
  if (!u) return nullptr;
  u->header[0] = kindNumber(r.kind);
  u->header[1] = r.level;
  u->header[2] = r.content;
  u->header[3] = r.languageIndex;
  return u;
}

uint16_t closeInModule(const Context& ctx, uint32_t value) {
  return damEntry<NlpCloseDamFn>(ctx.dam, kDamClose)(ctx.dam.value, value);
}

// One entry's letter codes (cut at 63); false when a character has none.
bool entryCodes(const uint8_t* line, size_t length, const uint16_t* chars, std::vector<uint8_t>& codes) {
  codes.clear();
  for (size_t i = 0; i < length; ++i) {
    uint16_t v = chars[line[i]];
    // Break marks are dropped from the entry and don't make it fail.
    if (isWordListBreakMark(v)) continue;
    if (v == 0 || v >= 256 || v == kLetterInvalid) return false;
    // Letters past the limit are dropped but still checked: an entry of 70 letters whose 68th has
    // no code is refused, not shortened.
    if (codes.size() < kMaxListEntry) codes.push_back(static_cast<uint8_t>(v));
  }
  return true;
}

// Reads the whole list file.
uint16_t readList(const char* path, std::vector<uint8_t>& bytes) {
  uint16_t rc = kRcOk;
  int fd = NlpFileOpen(path, 1, &rc);
  if (fd < 0) return kRcTooManyFiles;
  std::vector<uint8_t> chunk(kCopyChunk);
  for (;;) {
    size_t got = 0;
    rc = NlpFileRead(fd, chunk.data(), chunk.size(), &got);
    if (rc != kRcOk || got == 0) break;
    bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + static_cast<long>(got));
  }
  NlpFileClose(fd);
  // On a read error `bytes` may hold the part read so far; callers must go by the status.
  return rc == kRcOk ? kRcOk : kRcFileError;
}

// Inserts every entry after the first line: 73, 37 when some were left
// out, 58 or 86 when the module fails.
uint16_t readEntries(Context& ctx, uint32_t value, const std::vector<uint8_t>& bytes, size_t from) {
  auto insert = damEntry<NlpInsEntryDamFn>(ctx.dam, kDamInsEntry);
  const uint16_t* chars = currentPageChars(ctx);
  bool leftOut = false;
  std::vector<uint8_t> codes;
  while (from < bytes.size()) {
    const uint8_t* line = bytes.data() + from;
    const void* end = std::memchr(line, '\n', bytes.size() - from);
    size_t length = end ? static_cast<size_t>(static_cast<const uint8_t*>(end) - line) : bytes.size() - from;
    // Steps over the line and its newline, so it must use the length before carriage returns are
    // trimmed. A last line without a newline, say 2 bytes at offset 10 of 12, moves `from` to 13
    // and ends the loop.
    from += length + 1;
    while (length > 0 && line[length - 1] == '\r') --length;
    if (length == 0) continue;
    // A line of nothing but break marks gives no codes and counts as left out too.
    if (!entryCodes(line, length, chars, codes) || codes.empty()) {
      leftOut = true;
      continue;
    }
    uint16_t flags = 0;
    uint16_t answer = insert(ctx.dam.value, value, codes.data(), static_cast<uint16_t>(codes.size()), nullptr,
                             0, &flags);
    if (answer == kQvxDamTermThere) continue;  // the same word twice
    // The first module failure ends the reading; the caller then closes and removes the
    // half-filled work dictionary.
    if (answer == kQvxDamFailed || answer == kQvxDamNotSaved) return kRcFileError;
    if (answer != kQvxDamOk) return answer == kQvxDamNoMemory ? kRcNoMemory : kRcUnexpected;
  }
  return leftOut ? kRcSomeLeftOut : kRcOk;
}

}  // namespace

// The module opens a private copy, never the user's own file. On success the UserDict belongs to
// r.impl until NlpCloseUserDict frees it; on failure r.impl is left untouched.
uint16_t NlpOpenDamDict(Context& ctx, DictRecord& r) {
  uint16_t rc = ensureModule(ctx);
  if (rc != kRcOk) return rc;
  UserDict* u = newUserDict(r);
  if (!u) return kRcNoMemory;
  int from = NlpFileOpen(r.path, 1, &rc);
  int to = from < 0 ? -1 : createWorkFile(u->workName);
  if (from >= 0 && to >= 0) rc = copyInto(from, to);
  if (from >= 0) NlpFileClose(from);
  // Closing can report a write that failed late, so it counts as a failed copy, but it doesn't
  // replace an earlier error.
  if (to >= 0 && NlpFileClose(to) != kRcOk && rc == kRcOk) rc = kRcFileError;
  // Comes last so that a missing descriptor decides the status, whatever the file calls reported.
  if (from < 0 || to < 0) rc = kRcTooManyFiles;
  if (rc == kRcOk) {
    uint32_t value = 0;
    uint16_t answer = damEntry<NlpOpenDamFn>(ctx.dam, kDamOpen)(ctx.dam.value, u->workName, 0, 0, &value, nullptr,
                                                                nullptr, nullptr, nullptr, nullptr, nullptr);
    if (answer == kQvxDamOk) {
      u->value = value;
      r.impl = u;
      return kRcOk;
    }
    if (answer == kQvxDamFailed || answer == kQvxDamBadFile) rc = kRcTooManyFiles;
    else if (answer == kQvxDamNoMemory) rc = kRcNoMemory;
    else {
      recordFault(ctx, kFaultOpen, "LXUDOPEN");
      rc = kRcUnexpected;
    }
  }
  // A failed activation leaves no work copy behind.
  if (u->workName[0]) os::removeFile(u->workName);
  lexFree(u);
  return rc;
}

// Builds an empty work dictionary through the module and fills it from the list's lines. The text
// file itself is only read.
uint16_t NlpLoadUserWordList(Context& ctx, DictRecord& r) {
  uint16_t rc = ensureModule(ctx);
  if (rc != kRcOk) return rc;
  std::vector<uint8_t> bytes;
  if ((rc = readList(r.path, bytes)) != kRcOk) return rc;
  if (bytes.empty()) return kRcFileError;  // no first line
  const void* lineEnd = std::memchr(bytes.data(), '\n', bytes.size());
  ProbeResult list;
  // Only the status matters here; the findings for the record were stored at activation.
  if ((rc = NlpProbeWordList(ctx, r.path, list)) != kRcOk) return rc;
  UserDict* u = newUserDict(r);
  if (!u) return kRcNoMemory;
  // The work dictionary is made under a fresh name the module creates.
  int probe = createWorkFile(u->workName);
  if (probe < 0) {
    lexFree(u);
    return kRcTooManyFiles;
  }
  NlpFileClose(probe);
  // Creating the file proved the name could be had; it is removed again because the module makes
  // the file itself.
  os::removeFile(u->workName);
  uint16_t further = 0;
  uint32_t value = 0;
  uint16_t answer = damEntry<NlpBuildDamFn>(ctx.dam, kDamBuild)(ctx.dam.value, u->workName, 0, 0, &further, &value);
  if (answer == kQvxDamOk) {
    // Entries begin after the first newline: with it at offset 3, reading starts at 4. A list of
    // one line starts at its end and gives an empty dictionary, which still loads.
    size_t first = lineEnd ? static_cast<size_t>(static_cast<const uint8_t*>(lineEnd) - bytes.data()) + 1 : bytes.size();
    rc = readEntries(ctx, value, bytes, first);
    // Words left out don't undo the load: the dictionary stays open and the caller gets 37.
    if (rc == kRcOk || rc == kRcSomeLeftOut) {
      u->value = value;
      r.impl = u;
      return rc;
    }
    // The module must let go of the dictionary before its file is removed below.
    closeInModule(ctx, value);
  } else if (answer == kQvxDamFailed || answer == kQvxDamNotSaved || answer == kQvxDamExists ||
             answer == kQvxDamBadFile) {
    rc = kRcTooManyFiles;
  } else if (answer == kQvxDamNoMemory) {
    rc = kRcNoMemory;
  } else {
    recordFault(ctx, kFaultLoad, "LXUDLOAD");
    rc = kRcUnexpected;
  }
  os::removeFile(u->workName);
  lexFree(u);
  return rc;
}

uint16_t NlpCloseUserDict(Context& ctx, DictRecord& r) {
  auto* u = static_cast<UserDict*>(r.impl);
  // Cleared first, so a second close finds nothing and answers kRcUnexpected instead of freeing
  // the record twice.
  r.impl = nullptr;
  if (!u) return kRcUnexpected;
  uint16_t answer = ctx.dam.module ? closeInModule(ctx, u->value) : uint16_t{0xFFFF};
  uint16_t rc = kRcOk;
  // A failed or unsaved close still answers kRcOk, since the work copy is thrown away anyway.
  if (answer != kQvxDamOk && answer != kQvxDamFailed && answer != kQvxDamNotSaved) {
    recordFault(ctx, kFaultClose, "LXDEACT");
    rc = kRcUnexpected;
  }
  // The work copy is the library's own: it goes even when the module
  // refused, rather than stay behind in the temporary folder.
  os::removeFile(u->workName);
  lexFree(u);
  return rc;
}

}  // namespace qvx::lex
