// The kind table: one row per kind number a file can carry.
#include <array>
#include <cstddef>

#include "kinds.h"
#include "rows.h"

namespace qvx::lex {
namespace {

constexpr size_t kKindNumbers = 16;  // the four bits of a header's kind

using Table = std::array<const DictKindOps*, kKindNumbers>;

constexpr Table kBuiltin = {
    &kDicKind, &kMedKind, &kLegKind, nullptr, &kAddKind, &kStwKind, &kJsKind, &kJuKind,
    &kAdbKind, &kStbKind, &kAbrKind, &kAbbKind, nullptr, nullptr,   nullptr,   nullptr,
};

constinit Table table = kBuiltin;

}  // namespace

const DictKindOps* dictKindOps(uint8_t kind) { return kind < kKindNumbers ? table[kind] : nullptr; }

const DictKindOps* replaceDictKind(uint8_t kind, const DictKindOps* row) {
  if (kind >= kKindNumbers) return nullptr;
  const DictKindOps* old = table[kind];
  table[kind] = row ? row : kBuiltin[kind];
  return old;
}

}  // namespace qvx::lex
