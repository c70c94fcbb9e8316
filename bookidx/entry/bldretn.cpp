// The builder's one error exit and its cancel test.
#include <cerrno>
#include <cstdio>

#include "ground/builder.h"
#include "lemmas/lemmas.h"
#include "qvx/os.h"
#include "qvx/buildcmn/records.h"

namespace qvx::bookidx {

namespace {
void closeFile(FILE*& file) {
  if (file != nullptr) qvx::os::closeStream(file);
  file = nullptr;
}

// Removes a file this build names, unless debug mode keeps it; a folder of
// that name is never touched.
void removeUnlessDebug(const char* path, const XG& xg) {
  if (xg.debug == 0 && path != nullptr && *path != '\0') qvx::os::removeFile(path);
}
}  // namespace

void bldcleanup(XG& xg) {
  bldlexclose(xg);
  bldfree(xg);
  closeFile(xg.SOURCE);
  closeFile(xg.BOOK);
  removeUnlessDebug(xg.pBOOKnam, xg);
  closeFile(xg.TEXT);
  closeFile(xg.TSRC);
  closeFile(xg.XREF);
  removeUnlessDebug(xg.pTXTname, xg);
  removeUnlessDebug(xg.pTSRname, xg);
  removeUnlessDebug(xg.pXRFname, xg);
  closeFile(xg.STATUS);
}

void bldretn(const char* module, const std::string& text, int32_t code, XG& xg) {
  // The error of the call that failed goes back to the caller with the
  // code (a full disk, a file-size limit); the clean-up must not replace it.
  const int why = errno;
  bldmsg(bldfmt("%s: %s", module, text.c_str()), xg);
  bldcleanup(xg);
  errno = why;
  throw StageExit(code);
}

void bldabort(XG& xg) {
  if (xg.pABORT != nullptr && qvx::loadWord(*xg.pABORT) != 0)
    bldretn("BLDABORT", "HVBBLDX abort requested", BLDX_CANCELLED, xg);
}

}  // namespace qvx::bookidx
