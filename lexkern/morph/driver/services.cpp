// The morphology services' table for the request entry.
#include "context/rows.h"
#include "morph/morph.h"

namespace qvx::lex {

constinit const MorphServices kMorphServices = {
    .analyse = morphAnalyseEntry,
    .generate = morphGenerateEntry,
    .both = NlpMorphBoth,
};

}  // namespace qvx::lex
