// The converter's messages reach the error writer through the conversion's
// message sink.
#include "convmsg.h"

#include "qvx/buildcmn/messages.h"

namespace qvx::conv {

void MessageSink::mark(int number) const { QvxMarkMessage(build, number); }

}  // namespace qvx::conv
