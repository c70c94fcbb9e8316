#include "stages.h"

#include "pass0.h"

namespace qvx::conv {

// Each stage is set here by the file that provides it.
ConverterStages converterStages = {
    .allocFifCols = nullptr,
    .freeFifCols = nullptr,
    .pass0 = pass0Stage,
    .pass1Line = nullptr,
    .writeFootnotes = nullptr,
    .initIndex = nullptr,
    .checkTopicLines = nullptr,
    .writeHeader = nullptr,
    .buildTopic = nullptr,
    .pass2Line = nullptr,
    .buildBook = nullptr,
    .printDebugCounters = nullptr,
    .freeRegistries = nullptr,
};

}  // namespace qvx::conv
