// A context's dictionary file extensions and search path, set and read by
// handle.
#include <cstring>

#include "context.h"
#include "qvx/lexkern/status.h"
#include "services/lexalloc.h"

namespace qvx::lex {
namespace {

struct ExtensionDefault {
  uint16_t kind;
  uint16_t level;
};

constexpr ExtensionDefault kExtensionDefaults[kExtensionSlots] = {
    {0, 21}, {0, 23}, {1, 23}, {2, 23}, {2, 23}, {8, 16},
    {4, 16}, {9, 16}, {5, 16}, {11, 16}, {10, 16}};

// Copies text into an owned buffer, growing it to the exact size when it is
// too small. On failure the old text is gone and the buffer is null.
bool storeText(char*& buffer, uint16_t& size, const char* text) {
  size_t needed = std::strlen(text) + 1;
  if (needed > 0xFFFF) return false;
  if (needed > size) {
    lexFree(buffer);
    buffer = static_cast<char*>(lexCalloc(needed));
    size = buffer ? static_cast<uint16_t>(needed) : 0;
    if (!buffer) return false;
  }
  std::memcpy(buffer, text, needed);
  return true;
}

}  // namespace
}  // namespace qvx::lex

using namespace qvx::lex;

LX_API LX_USHORT NlpSetDictDef(LX_HNLPSERV handle, char* const* extensions) {
  Context* ctx = findContext(handle);
  if (!ctx) return kRcNoContext;
  if (!extensions) return kRcNullArgument;
  if (!ctx->extensions[0].text) {
    for (int i = 0; i < kExtensionSlots; ++i) {
      ctx->extensions[i].kind = kExtensionDefaults[i].kind;
      ctx->extensions[i].level = kExtensionDefaults[i].level;
    }
  }
  for (int i = 0; i < kExtensionSlots; ++i) {
    if (!extensions[i]) continue;
    ExtensionSlot& slot = ctx->extensions[i];
    if (!storeText(slot.text, slot.size, extensions[i])) return kRcNoMemory;
  }
  return kRcOk;
}

LX_API LX_USHORT NlpSetSearchPath(LX_HNLPSERV handle, const char* path) {
  Context* ctx = findContext(handle);
  if (!ctx) return kRcNoContext;
  if (!path) {
    if (ctx->searchPath) ctx->searchPath[0] = '\0';
    return kRcOk;
  }
  return storeText(ctx->searchPath, ctx->searchPathSize, path) ? kRcOk : kRcNoMemory;
}

LX_API LX_USHORT NlpQrySearchPath(LX_HNLPSERV handle, const char** result) {
  Context* ctx = findContext(handle);
  if (!ctx) return kRcNoContext;
  if (!result) return kRcNullArgument;
  *result = ctx->searchPath;
  return kRcOk;
}
