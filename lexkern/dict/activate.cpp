// Dictionary activation and deactivation (functions 9 and 10): name
// resolution, the header probe and the slots of a context.
#include <strings.h>

#include <cstring>

#include "context/accessmodule.h"
#include "context/context.h"
#include "damdict.h"
#include "dict.h"
#include "jadict.h"
#include "morph/morph.h"
#include "qvx/lexkern/dictformat.h"
#include "qvx/lexkern/fileserv.h"
#include "qvx/lexkern/status.h"
#include "services/lexalloc.h"
#include "wordlist.h"

namespace qvx::lex {
namespace {

using namespace dictfmt;

constexpr uint16_t kRcNoSlot = 90;
constexpr uint16_t kRcReplySize = 93;
constexpr uint16_t kRcFound100 = 100;

bool loadSucceeded(uint16_t rc) { return rc == kRcOk || rc == kRcFound100 || rc == kRcSomeLeftOut; }

const char* extensionOfKind(const Context& ctx, uint16_t kind) {
  for (const ExtensionSlot& e : ctx.extensions)
    if (e.text && e.kind == kind) return e.text;
  return nullptr;
}

// The stop-word retry: the same name with the main dictionary's extension.
bool stopListRetryName(const Context& ctx, const char* name, char* out, size_t size) {
  const char* dot = std::strrchr(name, '.');
  const char* main = extensionOfKind(ctx, 0);
  if (!dot || !main) return false;
  bool stopList = false;
  for (const ExtensionSlot& e : ctx.extensions)
    if (e.text && e.kind == 5 && strcasecmp(e.text, dot + 1) == 0) stopList = true;
  size_t stem = static_cast<size_t>(dot - name);
  if (!stopList || stem + 1 + std::strlen(main) >= size) return false;
  std::memcpy(out, name, stem);
  out[stem] = '.';
  std::strcpy(out + stem + 1, main);
  return true;
}

void store(DictRecord& r, const char* path, const ProbeResult& probe) {
  std::memcpy(r.path, path, std::strlen(path) + 1);  // the finder kept it within the name size
  r.kind = probe.kind;
  r.level = probe.level;
  r.content = probe.content;
  r.language = probe.language;
  r.languageIndex = NlpLangIndex(probe.language);
}

DictRecord* recordOf(Context& ctx, int slot) { return static_cast<DictRecord*>(ctx.dicts[slot].dictionary); }

// The companion of an English main dictionary: the ".def" file beside it,
// kept only when both carry the same build date. Its own failures change
// nothing; only no memory for its record answers 60.
uint16_t loadCompanion(Context& ctx, DictRecord& r, bool algHyph) {
  char path[kMaxDictName + 8];
  std::strcpy(path, r.path);
  char* dot = std::strrchr(path, '.');
  if (!dot) return kRcOk;
  std::strcpy(dot + 1, "def");
  LoadedDict companion;
  LoadAnswer answer;
  if (NlpLoadDict(path, algHyph, companion, answer, &ctx) != kRcOk) return kRcOk;
  if (std::memcmp(companion.image + kHeadSize + kBuildDate, r.dict.image + kHeadSize + kBuildDate,
                  kDateSize) != 0) {
    NlpUnloadDict(companion);
    return kRcOk;
  }
  r.companion = static_cast<LoadedDict*>(lexCalloc(sizeof(LoadedDict)));
  if (!r.companion) {
    NlpUnloadDict(companion);
    return kRcNoMemory;
  }
  *r.companion = companion;
  return kRcOk;
}

uint16_t loadByKind(Context& ctx, DictRecord& r, bool algHyph, LoadAnswer& answer) {
  switch (r.kind) {
    case 0: case 1: case 2: {
      uint16_t rc = NlpLoadDict(r.path, algHyph, r.dict, answer, &ctx);
      if (rc == kRcOk) r.flags = answer.flags;
      return rc;
    }
    case 4: case 5: case 10:
      r.flags = static_cast<uint16_t>(kFlagIndexBlocks | r.content);
      return NlpLoadUserWordList(ctx, r);
    case 8: case 9: case 11:
      return NlpOpenDamDict(ctx, r);
    case 6: case 7: {
      JaReport report;
      uint16_t rc = r.kind == 6 ? NlpOpenJsDict(ctx, r.path, r.js, report)
                                : NlpOpenJuDict(ctx, r.path, r.ju, report);
      answer.kind = report.kind;
      answer.level = report.level;
      answer.language = report.language;
      return rc;
    }
    default:
      // A kind that loads nothing must not occupy a slot.
      return kRcUnknownForm;
  }
}

void writeReply(LX_ACTIVATE_REPLY& reply, int slot, const DictRecord& r, const LoadAnswer& a) {
  // The binary and Japanese dictionaries report what their loader read.
  bool binary = r.kind <= 2 || r.kind == 6 || r.kind == 7;
  reply.dict_token = static_cast<LX_UCHAR>(slot + 1);
  reply.dict_type = binary ? a.kind : r.kind;
  reply.dict_content = r.content;
  reply.dict_version = binary ? a.level : r.level;
  reply.lang_code = binary ? a.language : r.language;
  reply.dict_name = r.path;
}

}  // namespace

namespace {

// A file that is no binary dictionary: the access module's own, or a text
// word list.
uint16_t probeUserList(const Context& ctx, const char* path, ProbeResult& result) {
  result = {};
  if (ctx.dam.module) {
    uint16_t answer = 0;
    ProbeResult found;
    auto validate = damEntry<NlpValidateDamFn>(ctx.dam, kDamValidate);
    if (validate(path, &answer, &found.kind, &found.level, &found.language) == 0 && answer == 1) {
      found.content = found.kind == 11 || found.kind == 9 ? 0 : dictContentByLanguage(found.language);
      result = found;
      return kRcOk;
    }
  }
  return NlpProbeWordList(ctx, path, result);
}

// Extracts a binary list; a written list is probed under its new name.
uint16_t extracted(const Context& ctx, char* path, size_t pathSize, uint8_t kind) {
  uint16_t rc = NlpExtractWordList(ctx, path, pathSize, kind);
  return loadSucceeded(rc) ? kRcUnknownForm : rc;
}

uint16_t probeHeader(const Context& ctx, char* path, size_t pathSize, bool retried, ProbeResult& result) {
  uint16_t rc = kRcOk;
  int fd = NlpFileOpen(path, 1, &rc);
  if (fd < 0) return kRcNotFound;
  uint8_t h[kHeaderSize];
  size_t got = 0;
  rc = NlpFileRead(fd, h, sizeof h, &got);
  NlpFileClose(fd);
  // Every field the probe and the loader read lies in the header: a shorter
  // file is no binary dictionary.
  if (rc != kRcOk || got < kHeaderSize) return kRcUnknownForm;
  ProbeResult found;
  found.kind = h[kKindByte] & 0x0F;
  found.content = h[kContentByte];
  found.level = h[kLevelByte];
  found.language = languageOfIndex(h[kLanguageIndexByte]);
  if (found.level < 21 || found.level > 23) return kRcUnknownForm;
  if (found.kind == 4 || found.kind == 5) return extracted(ctx, path, pathSize, found.kind);
  if (found.kind <= 2) {
    if (!retried) {
      result = found;
      return kRcOk;
    }
    // A stop-word list asked for under the main dictionary's name: the main
    // dictionary may hold one.
    return get16(h + kStopListBlock) ? extracted(ctx, path, pathSize, 5) : kRcNotFound;
  }
  if (found.kind == 6) {
    result = found;
    result.language = 10564;
    return kRcOk;
  }
  return kRcUnknownForm;
}

}  // namespace

uint16_t NlpProbeDict(const Context& ctx, char* path, size_t pathSize, bool retried, ProbeResult& result) {
  result = {};
  uint16_t rc = probeHeader(ctx, path, pathSize, retried, result);
  return rc == kRcUnknownForm ? probeUserList(ctx, path, result) : rc;
}

uint16_t NlpResolveDictName(Context& ctx, const char* name, char* fullPath, ProbeResult& result) {
  result = {};
  size_t length = std::strlen(name);
  if (length == 0 || length > kMaxDictName) return kRcBadName;
  uint16_t rc = NlpFindFile(ctx.searchPath, name, fullPath, kMaxDictName + 1);
  bool retried = false;
  if (rc == kRcNotFound) {
    char other[kMaxDictName + 1];
    if (!stopListRetryName(ctx, name, other, sizeof other)) return rc;
    rc = NlpFindFile(ctx.searchPath, other, fullPath, kMaxDictName + 1);
    retried = true;
  }
  if (rc != kRcOk) return rc;
  return NlpProbeDict(ctx, fullPath, kMaxDictName + 1, retried, result);
}

uint16_t NlpActivateDicts(LX_CB& cb, Context& ctx) {
  cb.lx_reply_used = 0;
  if (!cb.lx_reply_p) return kRcNoReplyArea;
  if (cb.lx_reply_size < 10) return kRcReplySize;
  if (!cb.lx_dict_names_p || !*cb.lx_dict_names_p) return kRcBadName;
  cb.lx_reply_used = 10;
  auto& reply = *static_cast<LX_ACTIVATE_REPLY*>(cb.lx_reply_p);
  char path[kMaxDictName + 1] = {};
  ProbeResult probe;
  uint16_t rc = NlpResolveDictName(ctx, cb.lx_dict_names_p, path, probe);
  if (rc != kRcOk) return rc;
  int freeSlot = -1;
  for (int s = 0; s < kDictSlots; ++s) {
    DictRecord* r = recordOf(ctx, s);
    if (ctx.dicts[s].active && r && std::strcmp(r->path, path) == 0) return kRcExists;
    if (!ctx.dicts[s].active && freeSlot < 0) freeSlot = s;
  }
  if (freeSlot < 0) return kRcNoSlot;
  auto* r = static_cast<DictRecord*>(lexCalloc(sizeof(DictRecord)));
  if (!r) return kRcNoMemory;
  store(*r, path, probe);
  LoadAnswer answer;
  rc = loadByKind(ctx, *r, cb.lx_alg_hyph_f, answer);
  if (!loadSucceeded(rc)) {
    lexFree(r);
    return rc;
  }
  ctx.dicts[freeSlot].dictionary = r;
  ctx.dicts[freeSlot].active = 1;
  writeReply(reply, freeSlot, *r, answer);
  if (rc == kRcOk && r->kind == 0 && r->level == 23 && (r->language == 5997 || r->language == 6011)) {
    rc = loadCompanion(ctx, *r, cb.lx_alg_hyph_f);
  }
  return rc;
}

uint16_t deactivateDictSlot(Context& ctx, int slot) {
  DictRecord* r = recordOf(ctx, slot);
  uint16_t rc = kRcOk;
  if (r) freeMorphCache(*r);
  if (r && r->kind <= 2) {
    if (r->companion) {
      NlpUnloadDict(*r->companion);
      lexFree(r->companion);
    }
    rc = NlpUnloadDict(r->dict);
  } else if (r && r->user) {
    rc = NlpCloseUserDict(ctx, *r);
  } else if (r && r->kind == 6) {
    rc = NlpCloseJsDict(r->js);
  } else if (r && r->kind == 7) {
    rc = NlpCloseJuDict(r->ju);
  } else if (r) {
    rc = kRcUnexpected;
  }
  // The slot is cleared whatever the close answered: its memory is gone.
  lexFree(r);
  ctx.dicts[slot] = {};
  return rc;
}

uint16_t NlpDeactivateDicts(LX_CB& cb, Context& ctx) {
  if (cb.lx_dict_tkns_ct != 1) return kRcTokenCount;
  int token = cb.lx_dict_tkns[0];
  if (token < 1 || token > kDictSlots || !ctx.dicts[token - 1].active) return kRcTokenNotOpen;
  return deactivateDictSlot(ctx, token - 1);
}

}  // namespace qvx::lex
