// The stages of this build: each is set here by the file that provides it;
// a stage not built yet stays null.
#include "ground/context/stages.h"

#include "assembly/assembly.h"
#include "pass1/footnotes.h"
#include "header/header.h"
#include "index/index.h"
#include "pass0/pass0.h"
#include "pass1/lines/pass1.h"
#include "pass2/pass2.h"
#include "tables/ranger.h"
#include "pass1/registries.h"
#include "topics/topicrecords.h"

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
  stages.pass2 = {[](ConverterState& state, char* line) { Pass2Line(state, line); }, Pass2Unchanged};
  stages.printDebugCounters = Q7PrintDebugInfo;
  stages.buildBook = BuildBook;
  return stages;
}

}  // namespace qvx::conv
