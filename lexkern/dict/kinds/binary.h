// The binary dictionaries (kinds 0, 1 and 2): what a slot of theirs holds.
#pragma once
#include "dict/dict.h"

namespace qvx::lex {

// The loaded dictionary and, for an English main dictionary, its companion.
struct BinaryDict {
  LoadedDict loaded;
  LoadedDict* companion;
};

}  // namespace qvx::lex
