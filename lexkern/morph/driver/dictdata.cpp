// The morphology sections of an activated dictionary: those of its loaded
// image, with the paradigm the loader read ahead.
#include "dict/dict.h"
#include "morph/morph.h"

namespace qvx::lex {

bool morphDataOf(const DictRecord& r, MorphData& md) {
  LoadedDict* d = loadedDict(r);
  bool found = morphDataOf(d ? d->image : nullptr, d ? d->imageSize : 0, md);
  md.preloaded = d ? d->morph : nullptr;
  if (found && d && !d->recordMarks) d->recordMarks = newRecordMarks();
  md.marks = found && d ? d->recordMarks : nullptr;
  if (found && d && !d->paradigms) d->paradigms = newParadigmCache();
  md.paradigmCache = found && d ? d->paradigms : nullptr;
  return found;
}

}  // namespace qvx::lex
