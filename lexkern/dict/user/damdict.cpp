// User dictionaries through the outside access module: the work copies they
// live in, the text word lists read into them and their closing.
#include "dict/user/damdict.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "context/accessmodule.h"
#include "context/context.h"
#include "dict/dict.h"
#include "qvx/lexkern/fileserv.h"
#include "qvx/lexkern/lettercode.h"
#include "qvx/lexkern/status.h"
#include "qvx/os.h"
#include "services/lexalloc.h"
#include "dict/user/wordlist.h"

namespace qvx::lex {
namespace {

// Opens user dictionaries through the access module on a private work copy in the temporary
// folder, so the user's own file is only read. NlpOpenDamDict copies a binary dictionary and opens
// the copy; NlpLoadUserWordList has the module build an empty one and fills it from a text list.
// Both bind the module first and, on success alone, hand a UserDict with the module's value and
// the work name to the record's impl. NlpCloseUserDict takes it back, closes it in the module,
// deletes the copy and frees the memory.
constexpr int kWorkNameAttempts = 100;
constexpr uint32_t kFaultOpen = 1337;
constexpr uint32_t kFaultLoad = 1661;
constexpr uint32_t kFaultClose = 373;
constexpr size_t kCopyChunk = 65536;

// A new work file from mkstemp in the runtime's temporary folder: its
// descriptor, or -1 (50) when none can be made or its name would pass 65
// characters.
int createWorkFile(char* name) {
  const char* dir = std::getenv("TMPDIR");
  if (!dir || !*dir) dir = "/tmp";
  for (int attempt = 0; attempt < kWorkNameAttempts; ++attempt) {
    // Written anew on each attempt, because mkstemp replaces the X's in the buffer.
    int length = std::snprintf(name, kWorkNameSize, "%s/lxqXXXXXX", dir);
    // snprintf returns the length the full name needs, so a value of kWorkNameSize or more means
    // it was cut. Another attempt would be just as long, hence the break.
    if (length <= 0 || static_cast<size_t>(length) >= kWorkNameSize) break;
    int fd = os::makeTempFile(name);
    if (fd >= 0) return fd;
    uint16_t rc = NlpErrnoCode(errno);
    // Only a taken name or a denied access is worth another attempt; other errors end the loop.
    if (rc != kRcExists && rc != kRcAccessDenied) break;
  }
  // An empty name tells the cleanup in NlpOpenDamDict that there is no file to remove.
  name[0] = '\0';
  return -1;
}

// Copies until a read returns 0 bytes and leaves both descriptors open for the caller. With full
// reads, 70,000 bytes go over as 65,536 and 4,464.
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

UserDict* newUserDict(const DictRecord& r) {
  // The memory must start zeroed: if the source cannot be opened, workName is never written, and
  // the cleanup tests its first character.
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

}  // namespace

// Appends to the vector, so callers pass an empty one. An empty file answers kRcOk with no bytes,
// and after a read error the vector may hold a part of the file.
uint16_t readWholeFile(const char* path, std::vector<uint8_t>& bytes) {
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
  return rc == kRcOk ? kRcOk : kRcFileError;
}

uint16_t NlpOpenDamDict(Context& ctx, DictRecord& r) {
  uint16_t rc = ensureModule(ctx);
  if (rc != kRcOk) return rc;
  UserDict* u = newUserDict(r);
  if (!u) return kRcNoMemory;
  int from = NlpFileOpen(r.path, 1, &rc);
  // The work file is made only once the source is open, so a missing source creates nothing.
  int to = from < 0 ? -1 : createWorkFile(u->workName);
  if (from >= 0 && to >= 0) rc = copyInto(from, to);
  if (from >= 0) NlpFileClose(from);
  // A write error may surface only at the close, so a failed close spoils the copy, but it does
  // not replace an earlier error.
  if (to >= 0 && NlpFileClose(to) != kRcOk && rc == kRcOk) rc = kRcFileError;
  // Comes last because a missing descriptor outranks whatever rc holds by then; createWorkFile
  // itself sets no code.
  if (from < 0 || to < 0) rc = kRcTooManyFiles;
  if (rc == kRcOk) {
    uint32_t value = 0;
    uint16_t answer = damEntry<NlpOpenDamFn>(ctx.dam, kDamOpen)(ctx.dam.value, u->workName, 0, 0, &value, nullptr,
                                                                nullptr, nullptr, nullptr, nullptr, nullptr);
    if (answer == kQvxDamOk) {
      u->value = value;
      // From here the record owns the UserDict, and NlpCloseUserDict frees it.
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

uint16_t NlpLoadUserWordList(Context& ctx, DictRecord& r) {
  uint16_t rc = ensureModule(ctx);
  if (rc != kRcOk) return rc;
  std::vector<uint8_t> bytes;
  if ((rc = readWholeFile(r.path, bytes)) != kRcOk) return rc;
  if (bytes.empty()) return kRcFileError;  // no first line
  // Points into bytes, so the vector must not grow before the offset is worked out below.
  const void* lineEnd = std::memchr(bytes.data(), '\n', bytes.size());
  ProbeResult list;
  if ((rc = NlpProbeWordList(ctx, r.path, list)) != kRcOk) return rc;
  UserDict* u = newUserDict(r);
  if (!u) return kRcNoMemory;
  // The work dictionary is made under a fresh name the module creates.
  int probe = createWorkFile(u->workName);
  if (probe < 0) {
    lexFree(u);
    return kRcTooManyFiles;
  }
  // The file served only to find an unused name. It is closed and removed because the module
  // creates the dictionary under that name itself.
  NlpFileClose(probe);
  os::removeFile(u->workName);
  uint16_t further = 0;
  uint32_t value = 0;
  uint16_t answer = damEntry<NlpBuildDamFn>(ctx.dam, kDamBuild)(ctx.dam.value, u->workName, 0, 0, &further, &value);
  if (answer == kQvxDamOk) {
    // Entries begin after the first newline. For "QVXWL1.0 K5", the separator and "US" the newline
    // is at index 14, so reading starts at 15; without a newline it starts at the end and finds no
    // entries.
    size_t first = lineEnd ? static_cast<size_t>(static_cast<const uint8_t*>(lineEnd) - bytes.data()) + 1 : bytes.size();
    // NlpReadListEntries gets the UserDict itself, so the module's value has to be in it before
    // the call.
    u->value = value;
    rc = NlpReadListEntries(ctx, r, *u, list.language, bytes, first);
    // A list with some words left out still counts as loaded: the record gets its dictionary and
    // the caller gets the code.
    if (rc == kRcOk || rc == kRcSomeLeftOut) {
      u->value = value;
      r.impl = u;
      return rc;
    }
    // The module has to let go of the dictionary before its file is removed below. Its answer is
    // dropped so that the reading error is the one returned.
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
  // Cleared before anything else, so a second close finds null and answers kRcUnexpected instead
  // of freeing twice.
  r.impl = nullptr;
  if (!u) return kRcUnexpected;
  // With no module bound there is nothing to ask, and 0xFFFF takes the place of its answer.
  uint16_t answer = ctx.dam.module ? closeInModule(ctx, u->value) : uint16_t{0xFFFF};
  uint16_t rc = kRcOk;
  // A dictionary that could not be saved is no fault here, since its work copy is deleted next
  // anyway.
  if (answer != kQvxDamOk && answer != kQvxDamFailed && answer != kQvxDamNotSaved) {
    recordFault(ctx, kFaultClose, "LXDEACT");
    rc = kRcUnexpected;
  }
  // The work copy is the library's own: it goes even when the module
  // refused, rather than stay behind in the temporary folder.
  os::removeFile(u->workName);
  // Freed only after the removal, which still reads workName from it.
  lexFree(u);
  return rc;
}

}  // namespace qvx::lex
