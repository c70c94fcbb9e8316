// The aid's walks: a binary dictionary's word blocks through the matcher's
// hooks, and a user dictionary's terms through the access module.
#include <new>
#include <vector>

#include "aidstate.h"
#include "context/accessmodule.h"
#include "context/context.h"
#include "dict/user/damdict.h"
#include "dict/dict.h"
#include "engine/engineint.h"

namespace qvx::lex::engine {
namespace {

constexpr uint16_t kDamFound = 0, kDamBufferSmall = 4;
constexpr uint16_t kDamForward = 1;
constexpr uint16_t kStatusDamSmall = 0x406;   // the access module's buffer answer (58)
constexpr uint16_t kStatusDamOther = 0x408;   // any other answer of the module (86)
constexpr uint16_t kStatusNoMemory = 0x400;

bool blockHook(Engine&, const uint8_t* prefix, size_t n, void* user) {
  return prefixCanQualify(*static_cast<AidState*>(user), prefix, n);
}

bool entryHook(Engine&, const uint8_t* word, size_t length, void* user) {
  offerCandidate(*static_cast<AidState*>(user), word, length);
  return false;  // every entry is looked at
}

// The hooks stay on the engine only while the aid walks.
struct HooksInPlace {
  Engine& e;
  HooksInPlace(Engine& engine, const WalkHooks& hooks) : e(engine) { e.walkHooks = &hooks; }
  ~HooksInPlace() { e.walkHooks = nullptr; }
};

// A positioning's answer: true on a term, false when the terms ran out.
bool positioned(Engine& e, uint16_t rc) {
  if (rc == kDamFound) return true;
  if (rc == kQvxDamNotFound || rc == kQvxDamNoFurther) return false;
  raise(e, rc == kDamBufferSmall ? kStatusDamSmall : kStatusDamOther);
}

void walkUserDictionary(Engine& e, AidState& a, const UserDict& u) {
  const AccessModule& dam = e.ctx->dam;
  auto find = damEntry<NlpFndTermDamFn>(dam, kDamFndTerm);
  auto step = damEntry<NlpNxtPrvDamFn>(dam, kDamNxtPrv);
  auto fetch = damEntry<NlpRetEntryDamFn>(dam, kDamRetEntry);
  uint16_t keyLength = 0, flags = 0, entryLength = 0;
  bool on;
  if (a.request->single) {
    // Before the first term, then onto it.
    uint16_t rc = find(dam.value, u.value, kQvxDamAtOrAfter, a.word, &keyLength, &flags, &entryLength);
    if (rc == kDamFound || rc == kQvxDamNotFound) rc = step(dam.value, u.value, kDamForward, a.word, &keyLength,
                                                             &flags, &entryLength);
    on = positioned(e, rc);
  } else {
    keyLength = 1;
    on = positioned(e, find(dam.value, u.value, kQvxDamFirstLetter, a.word, &keyLength, &flags, &entryLength));
  }
  std::vector<uint8_t> buffer;
  while (on) {
    try {
      if (buffer.size() < entryLength) buffer.resize(entryLength);
    } catch (const std::bad_alloc&) {
      raise(e, kStatusNoMemory);
    }
    uint16_t size = static_cast<uint16_t>(buffer.size());
    uint16_t rc = fetch(dam.value, u.value, 0, 0, &size, buffer.data(), &flags);
    if (rc != kDamFound) raise(e, rc == kDamBufferSmall ? kStatusDamSmall : kStatusDamOther);
    // The entry: the term's length byte, the term, its information.
    if (size >= 1 && buffer[0] > 0 && buffer[0] < size) offerCandidate(a, buffer.data() + 1, buffer[0]);
    on = positioned(e, step(dam.value, u.value, kDamForward, a.word, &keyLength, &flags, &entryLength));
  }
}

}  // namespace

bool NlpModuleWordsKind(const DictRecord& r) { return r.ops && r.ops->moduleWords && r.impl; }

void walkDictionary(Engine& e, AidState& a) {
  DictRecord& r = *e.dict;
  if (NlpModuleWordsKind(r)) {
    if (e.ctx && e.ctx->dam.module) walkUserDictionary(e, a, *static_cast<const UserDict*>(r.impl));
    return;
  }
  static constexpr WalkHooks kHooksShape{blockHook, entryHook, nullptr};
  WalkHooks hooks = kHooksShape;
  hooks.user = &a;
  HooksInPlace inPlace(e, hooks);
  NlpEngineMatch(0, e);
}

}  // namespace qvx::lex::engine
