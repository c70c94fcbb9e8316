/*
 * Sets a conversion's global state to its start values from the book info and one environment
 * switch, allocates the work buffers it points to, and creates the folder named with the kPic
 * extension.
 */
#include <strings.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdlib>

#include "driver.h"
#include "qvx/qvxmem.h"
#include "qvx/workfiles.h"
#include "workfile.h"

namespace qvx::conv {

// Leading whitespace is skipped and only four characters are compared, without regard to case: "
// true" and "TRUEST" give 1, "1" and an unset variable give 0.
BOOL32 GetEnvVariableValue(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return 0;
  while (std::isspace(static_cast<unsigned char>(*value))) ++value;
  return strncasecmp(value, "TRUE", 4) == 0 ? 1 : 0;
}

void initGlobal(Q7Global& g, const Q7BookInfo& info) {
  // Has to come first: it resets every field, so a value set earlier would be lost.
  g = Q7Global{};
  g.bKeepLeadingBlanks = GetEnvVariableValue("BUILD_KEEP_BLANKS");
  g.bForceTopic = 1;
  g.bFirstLine = 1;
  g.priorNoninlineTag = -1;
  g.debugFlag = info.bDebugFlag;
  g.usDocType = info.usDocType;
  g.hfMessagePipe = info.hfErrorMessageHandle;
  g.pTempLines = static_cast<Q7TempLines*>(BMS_Calloc(1, sizeof(Q7TempLines), __FILE__, __LINE__));
  g.pTempLines->pTempLine1 = static_cast<char*>(BMS_Calloc(kTempLineSize, 1, __FILE__, __LINE__));
  g.pTempLines->pTempLine2 = static_cast<char*>(BMS_Calloc(kTempLineSize, 1, __FILE__, __LINE__));
  g.pTempLines->pTempLine3 = static_cast<char*>(BMS_Calloc(kTempLineSize, 1, __FILE__, __LINE__));
  g.pSRLISActiveRealID = static_cast<char*>(BMS_Calloc(kSRLISIdSize, 1, __FILE__, __LINE__));
  // A folder that is already there is no error.
  ::mkdir(buildFileName(info, qvx::ext::kPic).c_str(), 0777);
}

}  // namespace qvx::conv
