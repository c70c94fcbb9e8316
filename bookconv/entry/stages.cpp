// The stages of this build: each is set here by the file that provides it;
// a stage not built yet stays null.
#include "stages.h"

#include "header.h"
#include "pass0.h"
#include "pass2.h"
#include "topicrecords.h"

namespace qvx::conv {

ConverterStages defaultConverterStages() {
  ConverterStages stages;
  stages.pass0 = pass0Stage;
  stages.checkTopicLines = CheckLineLength;
  stages.writeHeader = [](ConverterState& state) { WriteHeader(state); };
  stages.buildTopic = BuildTopic;
  stages.pass2Line = [](ConverterState& state, char* line) { Pass2Line(state, line); };
  return stages;
}

}  // namespace qvx::conv
