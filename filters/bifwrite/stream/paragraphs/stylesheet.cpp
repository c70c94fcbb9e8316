// Style-sheet records: the stream's list of paragraph styles. Only their
// number matters to the write filter (a stream without one is warned of).
#include "stream/input/handlers.h"
#include "qvx/filt/icfread.h"
#include "state/state.h"

namespace qvx::bifw {

int tt_SYT(WriterState& w) {
  ++w.SYTCount;
  qvx::filt::x_icf();
  return 0;
}

}  // namespace qvx::bifw
