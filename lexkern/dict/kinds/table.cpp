// The kind table: one row per kind number a file can carry, and the facts
// that activation and the user dictionaries' save ask of it.
#include "context/context.h"
#include "kinds.h"
#include "rows.h"

namespace qvx::lex {
namespace {

constexpr DictKindTable kBuiltin = {{
    &kDicKind, &kMedKind, &kLegKind, nullptr, &kAddKind, &kStwKind, &kJsKind, &kJuKind,
    &kAdbKind, &kStbKind, &kAbrKind, &kAbbKind, nullptr, nullptr,   nullptr,   nullptr,
}};

const DictKindOps* rowIn(const DictKindTable& table, uint8_t kind) {
  return kind < kKindNumbers ? table.rows[kind] : nullptr;
}

// The first built-in row that `pick` accepts.
template <typename Pick>
const DictKindOps* firstRow(Pick pick) {
  for (const DictKindOps* row : kBuiltin.rows)
    if (row && pick(*row)) return row;
  return nullptr;
}

}  // namespace

const DictKindTable& builtinDictKinds() { return kBuiltin; }

const DictKindOps* dictKindOps(uint8_t kind) { return rowIn(kBuiltin, kind); }

const DictKindOps* dictKindOps(const Context& ctx, uint8_t kind) {
  return rowIn(ctx.kinds ? *ctx.kinds : kBuiltin, kind);
}

uint8_t mainDictKind() {
  return kindNumber(firstRow([](const DictKindOps& r) { return r.main; })->kind);
}

uint8_t stopListKind() {
  return kindNumber(savedKind(UserForm::StopWords, true)->kind);
}

uint8_t createdUserKind() {
  return kindNumber(savedKind(UserForm::Addenda, false)->kind);
}

const DictKindOps* savedKind(UserForm form, bool wordList) {
  return firstRow([&](const DictKindOps& r) { return r.userForm == form && r.wordList == wordList; });
}

}  // namespace qvx::lex
