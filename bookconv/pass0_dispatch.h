// The pass-0 driver's dispatch table: which handler takes which block tag.
#pragma once

#include <cstdint>

#include "convstate.h"
#include "convutil.h"

namespace qvx::conv {

// What the driver hands to a handler.
struct Pass0Call {
  Q7Global* g;
  Q7UniStrings* strings;
  Q7FileIO* files;
  buffer* token;
  buffer* work;
  int16_t* psToken;  // the driver's current-token variable
};

struct Pass0DispatchRow {
  int16_t code;
  bool readsAhead;  // the handler leaves the next token in *psToken
  int16_t (*handle)(Pass0Call& call);
};

// The row for a tag code at the top level, or null when pass 0 does not
// take that tag there.
const Pass0DispatchRow* findPass0Handler(int code);

}  // namespace qvx::conv
