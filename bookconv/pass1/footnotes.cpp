// Appending a topic's footnotes after its text.
#include "footnotes.h"

#include <utility>
#include <vector>

#include "recordline.h"
#include "workfile.h"

namespace qvx::conv {

namespace {
constexpr int16_t kFootnoteLineLimit = 510;
}

void WriteFootNotes(ConverterState& state) {
  Q7FileIO& io = state.io;
  Q7Global& g = state.g;
  if (io.fhFntFile == nullptr) return;
  if (g.bFootNoteActive) {  // a footnote still open when its topic ends
    std::swap(io.fhOutFile, io.fhFntFile);
    g.bFootNoteActive = 0;
  }
  PutLine("", 0, g, io.fhOutFile);
  PutLine("", 0, g, io.fhOutFile);
  g.usLinesInTopic = static_cast<uint16_t>(g.usLinesInTopic + 2);
  std::fflush(io.fhFntFile);
  std::rewind(io.fhFntFile);
  std::vector<char> line(kFootnoteLineLimit + 2);
  for (int16_t n; (n = GetLine(line.data(), kFootnoteLineLimit, g, io.fhFntFile)) >= 0;) {
    if (n > kFootnoteLineLimit) recordTooLong(line.data());
    PutLine(line.data(), n, g, io.fhOutFile);
  }
  Q7Fclose(io.fhFntFile);
  io.fhFntFile = nullptr;
}

}  // namespace qvx::conv
