// The pass-0 driver's dispatch table: which handler takes which block tag.
#pragma once

#include <cstdint>

#include "handler_services.h"

namespace qvx::conv {

struct Pass0DispatchRow {
  int16_t code;
  bool readsAhead;  // the handler leaves the next token in *call.psToken
  int16_t (*handle)(const BlockCall& call);
};

// The row for a tag code at the top level, or null when pass 0 does not
// take that tag there.
const Pass0DispatchRow* findPass0Handler(int code);

}  // namespace qvx::conv
