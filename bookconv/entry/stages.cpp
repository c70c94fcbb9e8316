// The stages of this build: each is set here by the file that provides it;
// a stage not built yet stays null.
#include "stages.h"

#include "assembly.h"
#include "pass0.h"

namespace qvx::conv {

ConverterStages defaultConverterStages() {
  ConverterStages stages;
  stages.pass0 = pass0Stage;
  stages.buildBook = BuildBook;
  return stages;
}

}  // namespace qvx::conv
