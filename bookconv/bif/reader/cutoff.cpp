// The refusal of a BIF that is cut off before its end.
#include "cutoff.h"

#include <string>

#include "ground/context/abort.h"
#include "bif_tokenizer.h"
#include "ground/context/convmsg.h"
#include "qvx/msgnumbers.h"

namespace qvx::conv {

void refuseCutOffInput(ConverterState& conv, FILE* in) {
  const char* name = conv.info != nullptr && conv.info->pszInFile != nullptr ? conv.info->pszInFile
                                                                           : "standard input";
  std::fseek(in, 0, SEEK_END);
  const std::string at = std::to_string(std::ftell(in));
  convMessage(conv.sink, kCompTok, -msgno::kInputEndsInsideItsDocumentAtByte, "%s %s", name, at.c_str());
  Q7Abort(msgno::kInputEndsInsideItsDocumentAtByte);
}

}  // namespace qvx::conv
