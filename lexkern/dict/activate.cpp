// Dictionary activation and deactivation (functions 9 and 10): name
// resolution, the header probe and the slots of a context.
#include <strings.h>

#include <cstring>

#include "context/accessmodule.h"
#include "context/context.h"
#include "dict/dict.h"
#include "dict/wordcache.h"
#include "dict/japanese/jadict.h"
#include "qvx/dict/dictformat.h"
#include "qvx/lexkern/fileserv.h"
#include "qvx/lexkern/status.h"
#include "services/lexalloc.h"
#include "dict/user/wordlist.h"
#include "engine/lexdata/langdata.h"

namespace qvx::lex {
namespace {

using namespace dictfmt;

constexpr uint16_t kRcNoSlot = 90;
constexpr uint16_t kRcReplySize = 93;
constexpr uint16_t kRcFound100 = 100;

bool loadSucceeded(uint16_t rc) { return rc == kRcOk || rc == kRcFound100 || rc == kRcSomeLeftOut; }

// The stop-word retry: the same name with the main dictionary's extension.
bool stopListRetryName(const Context& ctx, const char* name, char* out, size_t size) {
  const char* dot = std::strrchr(name, '.');
  const char* main = dictExtensionOfKind(ctx, mainDictKind());
  if (!dot || !main) return false;
  bool stopList = false;
  for (const ExtensionSlot& e : ctx.extensions)
    if (e.text && e.kind == stopListKind() && strcasecmp(e.text, dot + 1) == 0) stopList = true;
  size_t stem = static_cast<size_t>(dot - name);
  if (!stopList || stem + 1 + std::strlen(main) >= size) return false;
  std::memcpy(out, name, stem);
  out[stem] = '.';
  std::strcpy(out + stem + 1, main);
  return true;
}

void store(DictRecord& r, const char* path, const ProbeResult& probe, const DictKindOps& ops) {
  std::memcpy(r.path, path, std::strlen(path) + 1);  // the finder kept it within the name size
  r.ops = &ops;
  r.kind = ops.kind;
  r.level = probe.level;
  r.content = probe.content;
  r.language = probe.language;
  r.languageIndex = NlpLangIndex(probe.language);
}

DictRecord* recordOf(Context& ctx, int slot) { return static_cast<DictRecord*>(ctx.dicts[slot].dictionary); }

void writeReply(LX_ACTIVATE_REPLY& reply, int slot, const DictRecord& r, const LoadAnswer& a) {
  bool binary = r.ops->loaderReply;
  reply.dict_token = static_cast<LX_UCHAR>(slot + 1);
  reply.dict_type = binary ? a.kind : kindNumber(r.kind);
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
      const DictKindOps* ops = dictKindOps(ctx, found.kind);
      found.content = ops && ops->module && ops->noContent ? 0 : dictContentByLanguage(found.language);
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
  const DictKindOps* ops = dictKindOps(ctx, found.kind);
  switch (ops ? ops->header : HeaderForm::None) {
    case HeaderForm::List:
      return extracted(ctx, path, pathSize, found.kind);
    case HeaderForm::Dictionary:
      if (!retried) {
        result = found;
        return kRcOk;
      }
      // A stop-word list asked for under the main dictionary's name: the
      // main dictionary may hold one.
      return get16(h + kStopListBlock) ? extracted(ctx, path, pathSize, stopListKind()) : kRcNotFound;
    case HeaderForm::Japanese:
      result = found;
      result.language = kJapanese;
      return kRcOk;
    case HeaderForm::None:
      break;
  }
  return kRcUnknownForm;
}

}  // namespace

const char* dictExtensionOfKind(const Context& ctx, uint16_t kind) {
  for (const ExtensionSlot& e : ctx.extensions)
    if (e.text && e.kind == kind) return e.text;
  return nullptr;
}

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
  // A kind that loads nothing must not occupy a slot.
  const DictKindOps* ops = dictKindOps(ctx, probe.kind);
  if (!ops) return kRcUnknownForm;
  auto* r = static_cast<DictRecord*>(lexCalloc(sizeof(DictRecord)));
  if (!r) return kRcNoMemory;
  store(*r, path, probe, *ops);
  LoadAnswer answer;
  rc = ops->open(ctx, *r, cb.lx_alg_hyph_f, answer);
  if (!loadSucceeded(rc)) {
    lexFree(r);
    return rc;
  }
  // A dictionary whose language's rules are damaged would answer wrongly
  // without a word: it is refused (the rules' reader named the file).
  if (!ops->noContent && !engine::languageData(ctx, dictContent(*r)).fault.empty()) {
    ops->close(ctx, *r);
    lexFree(r);
    return kRcFileError;
  }
  ctx.dicts[freeSlot].dictionary = r;
  ctx.dicts[freeSlot].active = 1;
  writeReply(reply, freeSlot, *r, answer);
  if (rc == kRcOk && ops->activated) rc = ops->activated(ctx, *r, cb.lx_alg_hyph_f);
  return rc;
}

uint16_t deactivateDictSlot(Context& ctx, int slot) {
  DictRecord* r = recordOf(ctx, slot);
  uint16_t rc = kRcOk;
  if (r) {
    freeMorphCache(*r);
    rc = r->ops ? r->ops->close(ctx, *r) : kRcUnexpected;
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
