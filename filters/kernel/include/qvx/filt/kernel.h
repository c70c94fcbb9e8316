// The filter kernel: one conversion from its entry to its end, the services
// that end it, and progress reporting. Every filter plug-in links its own
// copy (static, hidden), so a filter that loads another filter during its
// conversion keeps its own state.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "qvx/j7j.h"
#include "qvx/buildcmn/stage.h"

namespace qvx::filt {

enum class Direction { To, From };

// The converter main of a plug-in: called once per conversion with the
// argument vector the kernel built; its answer (0 for success) is the result
// unless it ends the conversion itself.
using ConverterMain = int32_t (*)(int argc, char** argv);

// A text of the plug-in's string table (the filter information).
struct FilterString {
  uint32_t id;
  const char* text;
};

struct FilterDefinition {
  ConverterMain main;
  const FilterString* strings;  // may be null
  size_t stringCount;
};

// Each plug-in defines its own.
extern const FilterDefinition kThisFilter;

// A status routine as the caller handed it; called with the instance value
// first when the call came through an entry that takes one.
using AnyProc = void (*)(void);

// The arguments of one call of a conversion entry.
struct ConversionCall {
  Direction direction = Direction::To;
  const char* first = nullptr;
  const char* second = nullptr;
  const char* version = nullptr;
  const char* const* options = nullptr;
  AnyProc status = nullptr;
  bool withInstance = false;
  intptr_t instance = 0;
  const J7JIfsProc* ifs = nullptr;
  J7JMemFn memory = nullptr;
};

// Runs one whole-file conversion; never throws.
int32_t DoConversion(const FilterDefinition& filter, const ConversionCall& call) noexcept;

// Block-streaming conversion. Start answers the handle: 1 for a conversion
// in this process, a hand-over record when the library is busy, 0 on
// failure. "To" filters take the stream through Put (answers 0), "from"
// filters hand their output through Get (bytes placed, 0 at the end); Stop
// ends the conversion and answers its result code. The instance value of
// the i-forms goes to the caller's file-operation table. None throws.
struct BlockInstance {
  bool given = false;
  intptr_t value = 0;
};
intptr_t StartBlockConversion(const FilterDefinition& filter,
                              const ConversionCall& call) noexcept;
int32_t PutConversionBlock(const void* block, int32_t length, intptr_t handle,
                           BlockInstance instance = {}) noexcept;
int32_t GetConversionBlock(void* buffer, int32_t size, intptr_t handle,
                           BlockInstance instance = {}) noexcept;
int32_t StopBlockConversion(intptr_t handle, BlockInstance instance = {}) noexcept;

// The filter information query (J7JGetInfo); never throws.
int32_t MyJ7JGetInfo(const FilterDefinition& filter, int32_t request, intptr_t parameter,
                     char* buffer) noexcept;

// A conversion ends by throwing qvx::StageExit (the stage's fatal exit),
// caught once by DoConversion. It is not a std::exception, so a converter's
// own handlers do not swallow it.
using qvx::StageExit;

// The conversion's status word: the first result code reported.
extern int32_t last_err;
// 1 once a non-fatal code (5 or 12) was reported.
extern int32_t w_err;

// Reports a result code: 5 and 12 are noted and return; any other code
// cleans up and ends the conversion (0 ends it without error).
void err_exit(int32_t code);
// Ends the conversion with `code` whatever it is, with err_exit's clean-up.
[[noreturn]] void EndConversion(int32_t code);
// Normal end: the services shut down and the conversion ends with `code`.
[[noreturn]] void J7JExitFunction(int32_t code);

// Progress as the caller sees it: 0 at the start, steps of 2, 100 at the end.
// A status answer of -1 ends the conversion with 13.
void DisplayInit(int mode);
void DisplayNextDot();
void DisplayClose();
int32_t DispFunc();
int32_t dsp_ver(const char* name, const char* format);

// Facts of the running conversion.
bool ConversionRunning();
Direction ConversionDirection();
// The argument vector handed to the converter main (without the final null).
const std::vector<std::string>& ConversionArguments();
// A number no two conversions of a loading share (0 outside any
// conversion): a converter's own process-wide state notes it, to tell that
// the tracked blocks it points to went with an earlier conversion's end.
uint64_t ConversionNumber();

}  // namespace qvx::filt
