// Stand-in for the intermediate-stream reader x_icf while its own library
// part is not there: skips to the record end that closes the current record.
#include "qvx/filt/byteio.h"
#include "qvx/filt/icfread.h"

namespace qvx::filt {

void x_icf() {
  int depth = 1;
  for (int c = b_getc(); c != -1; c = b_getc()) {
    if (c == 0x1B) ++depth;
    if (c == 0x1E && --depth == 0) return;
  }
}

}  // namespace qvx::filt
