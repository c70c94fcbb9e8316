// Entry of the book file builder.
#include <memory>

#include "bldmain.h"
#include "qvx/codepage/codepage.h"
#include "qvx/bldxinit.h"

namespace qvx::bookidx {
namespace {
constexpr int32_t kFirstLimit = 150;
constexpr int32_t kMaxRecords = 500000;

void copyBlock(const bldxinit& block, XG& xg) {
  xg.pBOOKnam = block.pBOOKnam;
  xg.pLEXfile = block.pLEXfile;
  xg.pMSGfile = block.pMSGfile;
  xg.pSRCname = block.pSRCname;
  xg.pTSRname = block.pTSRname;
  xg.pTXTname = block.pTXTname;
  xg.pXRFname = block.pXRFname;
  xg.debug = block.debug;
  xg.msgs = block.msgs;
  xg.pABORT = block.pABORT;
  xg.cecp = block.cecp;
}

int32_t run(const bldxinit& block) {
  auto xg = std::make_unique<XG>();  // value-initialised: every member zero
  xg->limit = kFirstLimit;
  xg->max_recs = kMaxRecords;
  xg->tr_table = codepage::ebcdicTable(block.cecp);
  copyBlock(block, *xg);
  try {
    return bldmain(*xg);
  } catch (const StageExit& exit) {
    return exit.code();
  } catch (...) {
    // Only the standard library throws anything else, and only when memory
    // runs out.
    bldcleanup(*xg);
    return BLDX_NO_STORAGE;
  }
}
}  // namespace
}  // namespace qvx::bookidx

int32_t BOOKIDX(const bldxinit* block) {
  if (block == nullptr) return BLDX_BAD_BOOK;
  try {
    return qvx::bookidx::run(*block);
  } catch (...) {
    return BLDX_NO_STORAGE;  // the work record itself could not be had
  }
}
