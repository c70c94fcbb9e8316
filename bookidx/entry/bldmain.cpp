// The driver: the phases of one build in order.
#include <cstdio>

#include "output/bookout.h"
#include "bldmain.h"
#include "text/bldtext.h"
#include "output/builderpart.h"
#include "reader/reader.h"
#include "search/search.h"
#include "sort/sorts.h"
#include "reader/vocabulary.h"
#include "qvx/os.h"

namespace qvx::bookidx {

// Takes one build from source to finished book through the shared work record; a bldretn on the
// way cleans up and throws, skipping the later phases.
int32_t bldmain(XG& xg) {
  bldlogbegin(xg);
  if (!bldfopen(xg))
    bldretn("HVBBUILD", bldfmt("Can't open %s", xg.pSRCname ? xg.pSRCname : ""), BLDX_NO_SOURCE,
            xg);
  bldopenbook(xg);
  bldvinit(xg);
  xg.unique = bldread(xg);
  qvx::os::closeStream(xg.SOURCE);
  // A later bldcleanup would close a non-null SOURCE a second time.
  xg.SOURCE = nullptr;
  bldsorta(xg.wordptr, xg.unique, xg);
  // Keeps the count that was sorted, since the result of bldindex replaces unique.
  xg.sorted = xg.unique;
  bldheaderinit(xg);
  xg.unique = bldindex(xg);
  bldabort(xg);
  bldtext(xg);
  bldclosebook(xg);
  bldfree(xg);
  bldmsg("HVBBUILD: BOOK successfully built", xg);
  bldlogend(xg);
  return BLDX_OK;
}

}  // namespace qvx::bookidx
