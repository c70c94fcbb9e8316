// The stages of this build: each is set here by the file that provides it;
// a stage not built yet stays null.
#include "stages.h"

#include "assembly.h"
#include "footnotes.h"
#include "header.h"
#include "index.h"
#include "pass0.h"
#include "pass1.h"
#include "pass2.h"
#include "ranger.h"
#include "registries.h"
#include "topicrecords.h"

namespace qvx::conv {

ConverterStages defaultConverterStages() {
  ConverterStages stages;
  stages.pass0 = pass0Stage;
  stages.initIndex = initIndexStage;
  stages.pass1Line = Pass1Line;
  stages.rangeTable = TableRanger;
  stages.writeFootnotes = WriteFootNotes;
  stages.checkTopicLines = CheckLineLength;
  stages.writeHeader = [](ConverterState& state) { WriteHeader(state); };
  stages.buildTopic = BuildTopic;
  stages.pass2Line = [](ConverterState& state, char* line) { Pass2Line(state, line); };
  stages.printDebugCounters = Q7PrintDebugInfo;
  stages.buildBook = BuildBook;
  return stages;
}

}  // namespace qvx::conv
