// The stages of a conversion that live in files of their own: the passes,
// the registries and book assembly. The driver calls them in its order; a
// stage that is not part of this build yet is null, and the driver ends the
// conversion in front of it with message 5090 (naming the stage) and the
// code 5090. Helpers of the clean-up that are null are skipped.
#pragma once
#include <cstdint>

#include "convstate.h"

namespace qvx::conv {

struct ConverterStages {
  // Work area of the table code: 0 or a code that ends the conversion.
  int16_t (*allocFifCols)(ConverterState& state);
  int16_t (*freeFifCols)(ConverterState& state);
  // Pass 0: the BIF tokenizer and formatter, io.fhInFile into io.fhOutFile.
  void (*pass0)(ConverterState& state);
  // Pass 1: one line of the pass-0 file (NUL-ended).
  void (*pass1Line)(ConverterState& state, char* line);
  // The footnotes, after the last pass-1 line.
  void (*writeFootnotes)(ConverterState& state);
  // Starts the index in a language ("ENU" before pass 1).
  void (*initIndex)(ConverterState& state, const char* language);
  // Checks the topics' line lengths before the header records.
  void (*checkTopicLines)(ConverterState& state);
  // The header records of the interchange file.
  void (*writeHeader)(ConverterState& state);
  // Quick build: the records of one topic, from its heading record.
  void (*buildTopic)(ConverterState& state, char* record, TopicNode* topic);
  // Pass 2: one line of the pass-1 file.
  void (*pass2Line)(ConverterState& state, char* line);
  // Book assembly: pictures, book file, the copy to the book path.
  void (*buildBook)(ConverterState& state);
  // Clean-up helpers: the debug counters (debug mode) and the registries
  // of the passes (ids, captions, references, highlights, revisions,
  // descriptions, index headings, the reflow stack).
  void (*printDebugCounters)(ConverterState& state);
  void (*freeRegistries)(ConverterState& state);
};

// The stages of this build (stages.cpp); tests may replace entries.
extern ConverterStages converterStages;

// Code and message of a conversion that reaches a stage this build lacks.
inline constexpr int16_t kCodeStageMissing = 5090;

}  // namespace qvx::conv
