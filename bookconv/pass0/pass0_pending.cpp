// INTERIM: the block-tag handlers that are not built yet. Until a handler
// lands (in its own file), its tag takes the path of a tag that pass 0 does
// not accept where it stands: message -5276 with the tag's text, and pass 0
// stops. Remove a handler's line here when its real definition is added.
#include "pass0_handlers.h"

namespace qvx::conv {
namespace {

int16_t pending(const BlockCall& call) { return rejectBlockTag(call.text()); }

}  // namespace

#define QVX_PENDING(name) \
  int16_t name(const BlockCall& call) { return pending(call); }

QVX_PENDING(CreateTable)

}  // namespace qvx::conv
