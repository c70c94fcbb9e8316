// Bif2Boo: one conversion from the BIF file to the book. The steps run in
// order inside one try block; every fatal error (Q7Abort) unwinds to it,
// and the clean-up runs in every case.
#include <cstring>
#include <new>
#include <string>

#include "ground/context/abort.h"
#include "ground/context/convmsg.h"
#include "driver.h"
#include "qvx/bookconv/bookconv.h"
#include "qvx/buildcmn/messages.h"
#include "qvx/qvxerror.h"
#include "qvx/qvxmem.h"
#include "qvx/buildcmn/status.h"
#include "qvx/buildcmn/workfiles.h"
#include "workfiles/recordline.h"
#include "ground/context/stages.h"
#include "ground/words/vocab.h"
#include "workfiles/workfile.h"
#include "qvx/msgnumbers.h"

namespace qvx::conv {

namespace {

constexpr int16_t kCodeBusy = msgno::kBookConversionIsAlreadyRunningInThisProcess;        // a conversion already runs
constexpr int16_t kCodeOutOfMemory = msgno::kNotEnoughMemoryIsAvailableToContinue;

// The memory service ran out (it has written 502): unwind the conversion
// when it runs on this thread; on another thread the hook that was in force
// before the conversion decides.
void onMemoryExhausted() {
  ConverterState* state = runningConversion();
  if (state == nullptr) return;
  if (state->owner == std::this_thread::get_id()) throw qvx::StageExit(kCodeOutOfMemory);
  if (state->previousExhaustedHook != nullptr) state->previousExhaustedHook();
}

// SendStatus found the terminate word set.
void onTerminate(int code) { ::Q7Abort(static_cast<int16_t>(code)); }

// The hooks through which the common services and the memory service end
// the running conversion; installed for the time of one conversion, the
// hooks they replace kept in its context.
class HookScope {
 public:
  explicit HookScope(ConverterState& state) : state_(state) {
    state_.previousTerminateHook = QvxSetTerminateHook(onTerminate);
    state_.previousExhaustedHook = BMS_SetExhaustedHook(onMemoryExhausted);
  }
  ~HookScope() {
    BMS_SetExhaustedHook(state_.previousExhaustedHook);
    QvxSetTerminateHook(state_.previousTerminateHook);
  }
  HookScope(const HookScope&) = delete;
  HookScope& operator=(const HookScope&) = delete;

 private:
  ConverterState& state_;
};

// A stage this build has, or the end of the conversion in front of it.
template <typename Stage>
Stage require(const ConverterState& state, Stage stage, const char* name) {
  if (stage == nullptr) q7bFail(state.sink, kCodeStageMissing, "%s", name);
  return stage;
}

// A two-byte tag character field as text.
std::string tagText(const char (&chars)[2]) { return std::string(chars, strnlen(chars, 2)); }

void traceParameters(const MessageSink& sink, const Q7BookInfo& info) {
  convTrace(sink, kCompDriver, msgno::kInputFile, "%s", info.pszInFile ? info.pszInFile : "");
  convTrace(sink, kCompDriver, msgno::kBookFile, "%s", info.pszBookFile ? info.pszBookFile : "");
  convTrace(sink, kCompDriver, msgno::kQuickBuild, "%d", info.bQuickBuild);
  convTrace(sink, kCompDriver, msgno::kBookLevel, "%d", info.sBookLevel);
  convTrace(sink, kCompDriver, msgno::kTagType, "%d", info.sTagType);
  if (info.sTagType != 0) {
    convTrace(sink, kCompDriver, msgno::kTagStartCharacters, "%s", tagText(info.TagStart).c_str());
    convTrace(sink, kCompDriver, msgno::kTagEndCharacters, "%s", tagText(info.TagEnd).c_str());
  }
}

// The output file becomes the next pass's input.
void outputToInput(ConverterState& state) {
  Q7FileIO& io = state.io;
  rewindWorkFile(state, io.fhOutFile);
  Q7Fclose(state, io.fhInFile);
  io.fhInFile = io.fhOutFile;
  io.fhOutFile = nullptr;
}

void allocFixedColumns(ConverterState& state) {
  if (state.stages.allocFifCols == nullptr) return;
  if (int16_t rc = state.stages.allocFifCols(state)) {
    convMessage(state.sink, kCompDriver, -rc, "Error: bookconv, AllocFifCols");
    Q7Abort(rc);
  }
}

void runPass0(ConverterState& state) {
  std::rewind(state.io.fhInFile);
  reportStatus(state, kQvxStatusPass0, 40);
  require(state, state.stages.pass0, "pass 0")(state);
}

void runPass1(ConverterState& state) {
  Q7Global& g = state.g;
  const Q7BookInfo& info = *state.info;
  outputToInput(state);
  reportStatus(state, kQvxStatusPass1, 56);
  state.io.fhOutFile = Q7Fopen(state, buildFileName(info, qvx::ext::kFp1).c_str(), "w+b");
  require(state, state.stages.initIndex, "index")(state, "ENU");
  state.lineBuffer = static_cast<char*>(state.pool.allocate(kLineBufferSize));
  auto pass1Line = require(state, state.stages.pass1Line, "pass 1");
  int16_t length;
  while ((length = GetLine(state, state.lineBuffer, kLineLimit, state.io.fhInFile)) != -1) {
    if (length > kLineLimit) recordTooLong(state.sink, state.lineBuffer);
    cancelCheck(state);
    pass1Line(state, state.lineBuffer);
  }
  require(state, state.stages.writeFootnotes, "footnotes")(state);
  g.bUniIn = 0;
  if (info.sBookLevel == 12) g.bUniOut = 0;
  if (g.pCurrentTopic != nullptr) {
    g.pCurrentTopic->sNumLines = static_cast<int16_t>(g.usLinesInTopic);
    g.usLinesInTopic = 0;
  }
}

// Quick build: the heading record of a topic, "chdlevel :" and its tag.
std::string quickHeading(const ConverterState& state, const TopicNode& topic) {
  static const char* const kSectionTags[] = {nullptr,   "ABSTRACT", "GLOSSARY", "SYNOPSIS",
                                             "PREFACE", "APPENDIX", "FIGLIST",  "TLIST",
                                             "TOC",     "FRONT",    "TITLE",    "INDEX"};
  std::string record = state.uni.ppuzUP2Verb[p2::kChdlevel];
  if (topic.sTopicType == kTopicHeading)
    record += ":H" + std::to_string(topic.sTopicLevel);
  else if (topic.sTopicType > 0 && topic.sTopicType <= kTopicIndex)
    record += std::string(":") + kSectionTags[topic.sTopicType];
  return record;
}

void runPass2(ConverterState& state) {
  Q7Global& g = state.g;
  const Q7BookInfo& info = *state.info;
  outputToInput(state);
  dropSpentWorkFile(state, qvx::ext::kFif);
  state.io.fhOutFile = Q7Fopen(state, buildFileName(info, qvx::ext::kInt).c_str(), "w+b");
  g.pCurrentTopic = g.pTopicAnchor;
  cancelCheck(state);
  require(state, state.stages.checkTopicLines, "topic line check")(state);
  g.sOutTruncLen = kIntRecordLimit;
  require(state, state.stages.writeHeader, "header records")(state);
  if (info.bQuickBuild == 1) {
    auto buildTopic = require(state, state.stages.buildTopic, "topic records");
    for (TopicNode* topic = g.pTopicAnchor; topic != nullptr; topic = topic->pNextTopic) {
      std::string record = quickHeading(state, *topic);
      std::memcpy(state.lineBuffer, record.c_str(), record.size() + 1);
      buildTopic(state, state.lineBuffer, topic);
    }
  } else {
    auto pass2Line = require(state, state.stages.pass2.line, "pass 2");
    const RecordTest unchanged = state.stages.pass2.unchanged;
    // Limit 255 without a length check: a longer pass-1 record arrives in
    // pieces, and its writer has already refused it.
    for (;;) {
      // Most records go on as they stand: straight from buffer to buffer,
      // as many at a time as the buffers hold.
      if (unchanged != nullptr &&
          CopyRecordsAsTheyStand(state, state.io.fhInFile, state.io.fhOutFile, kIntRecordLimit, unchanged)) {
        cancelCheck(state);
        continue;
      }
      if (GetLine(state, state.lineBuffer, kIntRecordLimit, state.io.fhInFile) == -1) break;
      cancelCheck(state);
      pass2Line(state, state.lineBuffer);
    }
  }
  g.sOutTruncLen = 0;
  outputToInput(state);
  dropSpentWorkFile(state, qvx::ext::kFp1);
}

// Steps 1-19 of a conversion; returns 0 or the code it ended with.
int16_t runSteps(ConverterState& state) {
  try {
    const Q7BookInfo& info = *state.info;
    initGlobal(state);
    traceParameters(state.sink, info);
    BuildUniStrings(state);
    cancelCheck(state);
    allocFixedColumns(state);
    cancelCheck(state);
    Q7Setup(state);
    runPass0(state);
    runPass1(state);
    runPass2(state);
    cancelCheck(state);
    require(state, state.stages.buildBook, "book assembly")(state);
    return 0;
  } catch (const qvx::StageExit& e) {
    return e.code() != 0 ? exitCode(e) : int16_t{1};
  } catch (const std::bad_alloc&) {
    convMessage(state.sink, nullptr, kCodeOutOfMemory);
    return kCodeOutOfMemory;
  } catch (...) {
    convMessage(state.sink, kCompDriver, kCodeStopped);
    return kCodeStopped;
  }
}

}  // namespace

int16_t convert(BUILDINFO* build, Q7BookInfo& info, const ConverterStages& stages) {
  ConverterState state;
  state.sink.build = build;
  state.sink.handle = info.hfErrorMessageHandle;
  state.sink.debug = info.bDebugFlag != 0;
  state.info = &info;
  state.stages = stages;
  ConversionClaim claim(state);
  if (!claim.claimed()) {
    convMessage(state.sink, kCompDriver, -kCodeBusy);
    return kCodeBusy;
  }
  HookScope hooks(state);
  const HeldWorkFiles held(info.szWorkDir ? info.szWorkDir : "", baseName(info), info.bDebugFlag != 0,
                           info.pszInFile);
  int16_t code = runSteps(state);
  return cleanupBif2Boo(state, code);
}

}  // namespace qvx::conv

QVX_API void Bif2Boo(BUILDINFO* build, Q7BookInfo* info) {
  if (info == nullptr) return;
  info->sBI2BOrc = 0;
  try {
    info->sBI2BOrc = qvx::conv::convert(build, *info, qvx::conv::defaultConverterStages());
  } catch (...) {
    // Only the clean-up's own bookkeeping can get here; the result must
    // still not claim success.
    info->sBI2BOrc = qvx::conv::kCodeStopped;
  }
}
