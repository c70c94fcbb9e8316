// Appending a topic's footnotes after its text.
#include "footnotes.h"

#include <utility>
#include <vector>

#include "workfiles/recordline.h"
#include "workfiles/workfile.h"

namespace qvx::conv {

namespace {
constexpr int16_t kFootnoteLineLimit = 510;
}

void WriteFootNotes(ConverterState& state) {
  Q7FileIO& io = state.io;
  Q7Global& g = state.g;
  if (io.fhFntFile == nullptr) return;
  if (g.bFootNoteActive) {  // a footnote still open when its topic ends
    // While a footnote is open the two handles are exchanged, so fhOutFile is the footnote file.
    // They must be swapped back before anything is written, or the empty lines would land among
    // the footnotes.
    std::swap(io.fhOutFile, io.fhFntFile);
    g.bFootNoteActive = 0;
  }
  PutLine(state, "", 0, io.fhOutFile);
  PutLine(state, "", 0, io.fhOutFile);
  g.usLinesInTopic = static_cast<uint16_t>(g.usLinesInTopic + 2);
  rewindWorkFile(state, io.fhFntFile);
  std::vector<char> line(kFootnoteLineLimit + 2);
  for (int16_t n; (n = GetLine(state, line.data(), kFootnoteLineLimit, io.fhFntFile)) >= 0;) {
    if (n > kFootnoteLineLimit) recordTooLong(state.sink, line.data());
    PutLine(state, line.data(), n, io.fhOutFile);
  }
  Q7Fclose(state, io.fhFntFile);
  // The null handle marks that no footnotes are waiting: another call returns at once, and the
  // next footnote opens a new file.
  io.fhFntFile = nullptr;
}

}  // namespace qvx::conv
