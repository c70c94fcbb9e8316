// Fills the context's record for a new conversion.
#include <strings.h>

#include <cctype>
#include <cstdlib>

#include "initglobal.h"
#include "qvx/os.h"
#include "qvx/buildcmn/workfiles.h"
#include "workfiles/workfile.h"

namespace qvx::conv {

BOOL32 GetEnvVariableValue(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return 0;
  while (std::isspace(static_cast<unsigned char>(*value))) ++value;
  // Only the first four characters count, so " true" and "TRUEST" both give 1, while "1", "yes" or
  // an empty value give 0.
  return strncasecmp(value, "TRUE", 4) == 0 ? 1 : 0;
}

// state.info must already point at the book's record, because the flags, document type and message
// handle are copied from it.
void initGlobal(ConverterState& state) {
  Q7Global& g = state.g;
  const Q7BookInfo& info = *state.info;
  // Resets every field to zero or null, so it has to come before the assignments below.
  g = Q7Global{};
  g.bKeepLeadingBlanks = GetEnvVariableValue("BUILD_KEEP_BLANKS");
  g.bForceTopic = 1;
  g.bFirstLine = 1;
  g.priorNoninlineTag = -1;
  g.debugFlag = info.bDebugFlag;
  g.usDocType = info.usDocType;
  g.hfMessagePipe = info.hfErrorMessageHandle;
  qvx::RunPool& pool = state.pool;
  // The run pool owns these buffers and releases them together, so none is freed singly.
  g.pTempLines = pool.make<Q7TempLines>();
  g.pTempLines->pTempLine1 = static_cast<char*>(pool.allocate(kTempLineSize));
  g.pTempLines->pTempLine2 = static_cast<char*>(pool.allocate(kTempLineSize));
  g.pTempLines->pTempLine3 = static_cast<char*>(pool.allocate(kTempLineSize));
  g.pSRLISActiveRealID = static_cast<char*>(pool.allocate(kSRLISIdSize));
  // A folder that is already there is no error.
  qvx::os::makeFolder(buildFileName(info, qvx::ext::kPic).c_str(), 0777);
}

}  // namespace qvx::conv
