// The rows of the binary dictionaries (kinds 0, 1 and 2): loaded whole into
// memory, searched by the word matcher in their word section.
#include "binary.h"

#include <cstring>

#include "kinds.h"
#include "qvx/dict/dictformat.h"
#include "qvx/lexkern/status.h"
#include "rows.h"
#include "services/lexalloc.h"

namespace qvx::lex {
namespace {

using namespace dictfmt;

// Each row sends a slot's open, activation, close and search to the functions here. openBinary
// hangs a BinaryDict on r.impl, loadCompanion may then add a second dictionary to it, and
// closeBinary releases both. The accessors at the end serve callers that hold a record of unknown
// kind, so they check it before casting r.impl.
constexpr uint16_t kLanguageUk = 5997, kLanguageUs = 6011;
constexpr uint8_t kCompanionLevel = 23;

BinaryDict& binaryOf(DictRecord& r) { return *static_cast<BinaryDict*>(r.impl); }

uint16_t openBinary(Context& ctx, DictRecord& r, bool algHyph, LoadAnswer& answer) {
  // Zeroed memory leaves companion null, which closeBinary and companionDict read as "none".
  auto* b = static_cast<BinaryDict*>(lexCalloc(sizeof(BinaryDict)));
  if (!b) return kRcNoMemory;
  uint16_t rc = NlpLoadDict(r.path, algHyph, b->loaded, answer, &ctx);
  if (rc != kRcOk) {
    // A failed NlpLoadDict has already released what it loaded, so only the block itself is left
    // to free.
    lexFree(b);
    return rc;
  }
  r.flags = answer.flags;
  r.impl = b;
  return rc;
}

// The companion of an English main dictionary: the ".def" file beside it,
// kept only when both carry the same build date. Its own failures change
// nothing; only no memory for its record answers 60.
uint16_t loadCompanion(Context& ctx, DictRecord& r, bool algHyph) {
  if (r.level != kCompanionLevel || (r.language != kLanguageUk && r.language != kLanguageUs)) return kRcOk;
  // The spare bytes let the name grow: "x." becomes "x.def".
  char path[kMaxDictName + 8];
  std::strcpy(path, r.path);
  char* dot = std::strrchr(path, '.');
  if (!dot) return kRcOk;
  std::strcpy(dot + 1, "def");
  LoadedDict companion;
  LoadAnswer answer;
  if (NlpLoadDict(path, algHyph, companion, answer, &ctx) != kRcOk) return kRcOk;
  BinaryDict& b = binaryOf(r);
  // The file's header is copied into the image behind the head's offset slots, hence kHeadSize
  // before the date's offset.
  if (std::memcmp(companion.image + kHeadSize + kBuildDate, b.loaded.image + kHeadSize + kBuildDate,
                  kDateSize) != 0) {
    NlpUnloadDict(companion);
    return kRcOk;
  }
  b.companion = static_cast<LoadedDict*>(lexCalloc(sizeof(LoadedDict)));
  if (!b.companion) {
    NlpUnloadDict(companion);
    return kRcNoMemory;
  }
  *b.companion = companion;
  // b.companion now owns the descriptor and buffers, so the local must not be unloaded too.
  return kRcOk;
}

// Answers with the main dictionary's result only; the companion's is dropped. A second close finds
// r.impl null and answers kRcUnexpected.
uint16_t closeBinary(Context&, DictRecord& r) {
  BinaryDict* b = static_cast<BinaryDict*>(r.impl);
  if (!b) return kRcUnexpected;
  if (b->companion) {
    NlpUnloadDict(*b->companion);
    lexFree(b->companion);
  }
  uint16_t rc = NlpUnloadDict(b->loaded);
  lexFree(b);
  r.impl = nullptr;
  return rc;
}

constexpr DictKindOps binaryRow(DictKind kind, bool main, uint16_t (*activated)(Context&, DictRecord&, bool)) {
  return {
      .kind = kind,
      .header = HeaderForm::Dictionary,
      .main = main,
      .loaderReply = true,
      .cached = true,
      .packedForms = true,
      .general = main,
      .open = openBinary,
      .activated = activated,
      .close = closeBinary,
      .lookup = engine::NlpEngineSearchSection,
  };
}

}  // namespace

constinit const DictKindOps kDicKind = binaryRow(DictKind::Dic, true, loadCompanion);
constinit const DictKindOps kMedKind = binaryRow(DictKind::Med, false, nullptr);
constinit const DictKindOps kLegKind = binaryRow(DictKind::Leg, false, nullptr);

LoadedDict* loadedDict(const DictRecord& r) {
  // The open function tells what type r.impl points to.
  return r.ops && r.ops->open == openBinary && r.impl ? &static_cast<BinaryDict*>(r.impl)->loaded : nullptr;
}

LoadedDict* companionDict(const DictRecord& r) {
  return r.ops && r.ops->open == openBinary && r.impl ? static_cast<BinaryDict*>(r.impl)->companion : nullptr;
}

uint8_t dictContent(const DictRecord& r) {
  const LoadedDict* d = loadedDict(r);
  // Text word lists also set kFlagIndexBlocks but have no LoadedDict, so they fall through to the
  // record's own index.
  if ((r.flags & kFlagIndexBlocks) && d && d->image) return d->image[kHeadSize + kLanguageIndexByte];
  return r.languageIndex;
}

}  // namespace qvx::lex
