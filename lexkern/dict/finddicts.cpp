// NlpFindDicts: the dictionary files (or the folders holding them) along a
// context's search path that the header probe recognises.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "context/context.h"
#include "dict/dict.h"
#include "qvx/lexkern/status.h"
#include "qvx/findfile.h"
#include "qvx/path.h"

namespace qvx::lex {
namespace {

namespace finddicts { constexpr uint16_t kRcReplySize = 93; }
constexpr size_t kRecordHead = 5;  // kind, content, level, language (u16, unaligned)

struct Listing {
  uint8_t* buffer;
  uint32_t size;
  uint32_t* used;
  uint32_t* count;
};

// Appends bytes when they fit whole; an exact fit is a fit.
bool append(Listing& l, const void* bytes, size_t length) {
  if (uint64_t{*l.used} + length > l.size) return false;
  std::memcpy(l.buffer + *l.used, bytes, length);
  *l.used += static_cast<uint32_t>(length);
  return true;
}

std::vector<std::string> folders(const char* searchPath) {
  std::vector<std::string> out;
  std::string path = searchPath;
  size_t at = 0;
  while (at < path.size()) {
    size_t semi = path.find(';', at);
    if (semi == std::string::npos) semi = path.size();
    if (semi > at) out.push_back(path.substr(at, semi - at));
    at = semi + 1;
  }
  return out;
}

// Files of a folder whose extension is `ext` (regardless of case), sorted.
std::vector<std::string> filesWithExtension(const std::string& folder, const char* ext) {
  std::vector<std::string> names;
  // A folder that is not there holds nothing.
  plat::folderNames(folder, std::string("*.") + ext, plat::NameMatch::Wildcards, names);
  // ".dic" alone is a hidden file, not a dictionary with an empty name.
  std::erase_if(names, [](const std::string& name) { return name.rfind('.') == 0; });
  std::sort(names.begin(), names.end());
  return names;
}


// Probes a found file; a binary word list is extracted on the way and `path`
// then names the text list.
bool recognised(const Context& ctx, std::string& path, const ExtensionSlot& slot, ProbeResult& p) {
  char name[kMaxDictName + 1];
  if (path.size() > kMaxDictName) return false;
  std::memcpy(name, path.c_str(), path.size() + 1);
  if (NlpProbeDict(ctx, name, sizeof name, false, p) != kRcOk) return false;
  path = name;
  return p.kind == slot.kind && p.level == slot.level;
}

uint16_t listFiles(Context& ctx, const std::string& folder, Listing& l) {
  for (const ExtensionSlot& slot : ctx.extensions) {
    if (!slot.text) continue;
    for (const std::string& name : filesWithExtension(folder, slot.text)) {
      std::string path = joinPath(folder, name);
      ProbeResult p;
      if (!recognised(ctx, path, slot, p)) continue;
      uint8_t head[kRecordHead] = {p.kind, p.content, p.level};
      std::memcpy(head + 3, &p.language, 2);
      size_t total = kRecordHead + path.size() + 1;
      if (uint64_t{*l.used} + total > l.size) return finddicts::kRcReplySize;
      append(l, head, kRecordHead);
      append(l, path.c_str(), path.size() + 1);
      ++*l.count;
    }
  }
  return kRcOk;
}

uint16_t listFolder(Context& ctx, const std::string& folder, Listing& l) {
  for (const ExtensionSlot& slot : ctx.extensions) {
    if (!slot.text) continue;
    for (const std::string& name : filesWithExtension(folder, slot.text)) {
      ProbeResult p;
      std::string path = joinPath(folder, name);
      if (!recognised(ctx, path, slot, p)) continue;
      std::string text = joinPath(folder, ";");
      if (!append(l, text.data(), text.size())) return finddicts::kRcReplySize;
      ++*l.count;
      return kRcOk;
    }
  }
  return kRcOk;
}

}  // namespace
}  // namespace qvx::lex

using namespace qvx::lex;

LX_API LX_USHORT NlpFindDicts(LX_HNLPSERV handle, LX_UCHAR mode, void* buffer, LX_UINT bufferSize,
                              LX_UINT* used, LX_UINT* count) {
  if (!used || !count) return kRcNullArgument;
  *used = 0;
  *count = 0;
  Context* ctx = findContext(handle);
  if (!ctx) return kRcNoContext;
  if (!buffer) return kRcNoReplyArea;
  if (!ctx->searchPath || !*ctx->searchPath) return kRcUnexpected;
  Listing l{static_cast<uint8_t*>(buffer), bufferSize, used, count};
  for (const std::string& folder : folders(ctx->searchPath)) {
    uint16_t rc = mode == 1 ? listFolder(*ctx, folder, l) : listFiles(*ctx, folder, l);
    if (rc != kRcOk) {
      *count = 0;
      return rc;
    }
  }
  return kRcOk;
}
