// The built-in rows of the kind table, each defined beside its kind's
// operations.
#pragma once
#include "kinds.h"

namespace qvx::lex {

extern const DictKindOps kDicKind, kMedKind, kLegKind;  // binary.cpp
extern const DictKindOps kAddKind, kStwKind, kAbrKind;  // userlists.cpp
extern const DictKindOps kAdbKind, kStbKind, kAbbKind;  // userlists.cpp
extern const DictKindOps kJsKind, kJuKind;              // japanese.cpp

}  // namespace qvx::lex
