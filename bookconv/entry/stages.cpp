// The stages of this build: each is set here by the file that provides it;
// a stage not built yet stays null.
#include "stages.h"

#include "footnotes.h"
#include "index.h"
#include "pass0.h"
#include "pass1.h"
#include "registries.h"

namespace qvx::conv {

ConverterStages defaultConverterStages() {
  ConverterStages stages;
  stages.pass0 = pass0Stage;
  stages.initIndex = initIndexStage;
  stages.pass1Line = Pass1Line;
  stages.writeFootnotes = WriteFootNotes;
  stages.checkTopicLines = CheckLineLength;
  stages.printDebugCounters = Q7PrintDebugInfo;
  return stages;
}

}  // namespace qvx::conv
