// The stages of a conversion that live in files of their own: the passes,
// the registries and book assembly. The driver calls them in its order. A
// stage left null (a test's conversion that stops short of it) ends the
// conversion in front of it with message 5090 (naming the stage) and the
// code 5090. Helpers of the clean-up that are null are skipped.
#pragma once
#include <cstddef>
#include <cstdint>

#include "topic.h"
#include "qvx/msgnumbers.h"

namespace qvx::conv {

struct ConverterState;

struct ConverterStages {
  // Work area of the table code: 0 or a code that ends the conversion.
  int16_t (*allocFifCols)(ConverterState& state) = nullptr;
  int16_t (*freeFifCols)(ConverterState& state) = nullptr;
  // Pass 0: the BIF tokenizer and formatter, io.fhInFile into io.fhOutFile.
  void (*pass0)(ConverterState& state) = nullptr;
  // Pass 1: one line of the pass-0 file (NUL-ended).
  void (*pass1Line)(ConverterState& state, char* line) = nullptr;
  // The table ranger: a TABLE block of pass 1 from its tag line; non-zero
  // stops the conversion.
  int16_t (*rangeTable)(ConverterState& state, const char* line) = nullptr;
  // The footnotes, after the last pass-1 line.
  void (*writeFootnotes)(ConverterState& state) = nullptr;
  // Starts the index in a language ("ENU" before pass 1).
  void (*initIndex)(ConverterState& state, const char* language) = nullptr;
  // Checks the topics' line lengths before the header records.
  void (*checkTopicLines)(ConverterState& state) = nullptr;
  // The header records of the interchange file.
  void (*writeHeader)(ConverterState& state) = nullptr;
  // Quick build: the records of one topic, from its heading record.
  void (*buildTopic)(ConverterState& state, char* record, TopicNode* topic) = nullptr;
  // Pass 2: one line of the pass-1 file; and whether `line` would write a
  // record (length bytes, followed by its line end) as it stands and do
  // nothing else, so that such a record is copied without being read into
  // a line (null: every record goes to `line`). One field for both: a pass
  // 2 set with its line alone has no test that speaks for another line.
  struct Pass2 {
    void (*line)(ConverterState& state, char* line) = nullptr;
    bool (*unchanged)(const ConverterState& state, const char* record, size_t length) = nullptr;
  } pass2;
  // Book assembly: pictures, book file, the copy to the book path.
  void (*buildBook)(ConverterState& state) = nullptr;
  // Clean-up helper: the debug counters (debug mode). The registries of the
  // passes come from the conversion's run pool and need no free of their own.
  void (*printDebugCounters)(ConverterState& state) = nullptr;
};

// The stages of this build (stages.cpp). Every conversion takes its own
// copy, so tests hand a conversion a table of their own.
ConverterStages defaultConverterStages();

// Code and message of a conversion that reaches a stage this build lacks.
inline constexpr int16_t kCodeStageMissing = msgno::kBookConversionEndsBeforeThisBuildDoesNot;

}  // namespace qvx::conv
