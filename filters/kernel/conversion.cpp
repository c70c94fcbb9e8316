// One whole-file conversion: the argument vector, the converter main, the
// ends of a conversion and the progress reports to the caller.
#include <new>
#include <string_view>

#include "qvx/filt/byteio.h"
#include "qvx/filt/services.h"
#include "qvx/filt/settings.h"
#include "qvx/filt/spill.h"
#include "qvx/j7jaddr.h"
#include "state.h"

namespace qvx::filt {

int32_t last_err = 0;
int32_t w_err = 0;

namespace {

constexpr size_t kMaxCallerOptions = 25;
constexpr std::string_view kSubDisplayOption = "subdisp";
constexpr const char* kSubDisplayRemoved = "//***";

bool isNonFatal(int32_t code) { return code == J7J_INVALID_DATA || code == J7J_ERR_CONVERSION; }

// The caller's "subdisp" option names the display routine for sub-conversions;
// it is taken only when this process registered it, and the converter main
// never sees the option.
void takeSubDisplayOption(KernelState& k, size_t firstOption) {
  for (size_t i = firstOption; i < k.args.size(); ++i) {
    std::string& option = k.args[i];
    if (option.find(kSubDisplayOption) == std::string::npos) continue;
    size_t equals = option.find('=');
    uint64_t address = 0;
    if (equals != std::string::npos &&
        ParseAddress(std::string_view(option).substr(equals + 1), address) &&
        J7JAddressRegistered(address, J7J_ADDR_STATUS))
      k.subDspRoutine = reinterpret_cast<AnyProc>(static_cast<uintptr_t>(address));
    option = kSubDisplayRemoved;
    return;
  }
}

std::string versionArgument(const FilterDefinition& filter, const char* version) {
  std::string argument = "/V";
  if (version) {
    for (const InfoPair& pair : LoadJ7JStrings(filter)) {
      if (pair.name == version) return argument + pair.value;
    }
  }
  if (!version || !*version) return argument + "0";
  return argument + version;
}

void copyFileTable(KernelState& k, const J7JIfsProc* ifs) {
  for (J7JIfsProc& slot : k.ifs) slot = nullptr;
  k.ifsMode = false;
  if (!ifs) return;
  for (int i = 0; i < J7J_IFS_SLOTS && ifs[i]; ++i) {
    k.ifs[i] = ifs[i];
    k.ifsMode = true;
  }
}

void CopyArguments(const FilterDefinition& filter, const ConversionCall& call) {
  KernelState& k = Kernel();
  ClearPurgeList();
  k.memRoutine = call.memory;
  k.thisPtr = call.instance;
  k.withInstance = call.withInstance;

  bool to = call.direction == Direction::To;
  const char* document = to ? call.second : call.first;
  const char* stream = to ? call.first : call.second;

  k.args.clear();
  k.args.emplace_back();
  k.args.emplace_back(document ? document : "");
  k.args.push_back(versionArgument(filter, call.version));
  k.args.emplace_back("/B");
  if (stream && *stream) k.args.push_back(std::string("/T=") + stream);
  size_t firstOption = k.args.size();
  if (call.options) {
    for (size_t i = 0; i < kMaxCallerOptions && call.options[i]; ++i)
      k.args.emplace_back(call.options[i]);
  }
  k.outputName = to ? k.args[1] : std::string();

  copyFileTable(k, call.ifs);
  k.dspRoutine = call.status;
  k.subDspRoutine = nullptr;
  takeSubDisplayOption(k, firstOption);

  k.argv.clear();
  for (std::string& arg : k.args) k.argv.push_back(arg.data());
  k.argv.push_back(nullptr);
}

// Every conversion starts from the state of a freshly loaded filter.
void resetConversionState(KernelState& k, Direction direction) {
  last_err = 0;
  w_err = 0;
  k.percent = 0;
  k.ending = false;
  k.direction = direction;
  k.output = OutputGuard{};
  k.extentsAddress = 0;
  ResetSettings();
  ResetByteIo();
  bufcloseall();
  ResetServices();
  ResetFileState();
}

void releaseConversionState(KernelState& k) {
  try {
    bufcloseall();
    ResetByteIo();
    RemovePurgeableFiles();
    ResetServices();
  } catch (...) {
    // Clean-up goes on as far as it can; the result stands.
  }
  k.args.clear();
  k.argv.clear();
  k.dspRoutine = nullptr;
  k.subDspRoutine = nullptr;
  copyFileTable(k, nullptr);
  k.memRoutine = nullptr;
  k.running = false;
}

// Closes what a failed conversion leaves and removes what it must not leave.
void cleanUpFailedConversion(KernelState& k) {
  bufcloseall();
  CloseByteIoFiles();
  // The intermediate stream: the output of a "from" conversion is removed;
  // the input of a "to" conversion is kept (J7Junlink knows).
  J7Junlink(Settings().intermediateName);
  if (k.direction == Direction::To && GetConverterSidePassNumber() == 2) RestoreOutput();
}

[[noreturn]] void finishConversion(int32_t code) {
  KernelState& k = Kernel();
  if (!k.ending) {
    k.ending = true;  // an end reported during the clean-up doesn't restart it
    try {
      cleanUpFailedConversion(k);
    } catch (...) {
    }
  }
  throw StageExit(code == 0 ? J7J_ENDED : code);
}

// Records `code` as the conversion's status: the first fatal code is kept,
// the non-fatal ones give way to a later code.
int32_t noteCode(int32_t code) {
  if (last_err == 0 || isNonFatal(last_err))
    last_err = code;
  else
    code = last_err;
  return code;
}

void report() {
  if (DispFunc() == -1) err_exit(J7J_CANCELED);
}

}  // namespace

KernelState& Kernel() {
  static KernelState state;
  return state;
}

int32_t CallStatusRoutine(AnyProc routine, int32_t percent) {
  KernelState& k = Kernel();
  if (!routine) return 0;
  if (k.withInstance) return reinterpret_cast<J7JStatusInstFn>(routine)(k.thisPtr, percent);
  return reinterpret_cast<J7JStatusFn>(routine)(percent);
}

void err_exit(int32_t code) {
  code = noteCode(code);
  if (isNonFatal(code)) {
    w_err = 1;
    return;
  }
  finishConversion(code);
}

void EndConversion(int32_t code) { finishConversion(noteCode(code)); }

void J7JExitFunction(int32_t code) {
  if (code == 0) code = J7J_ENDED;
  GlobalShutDown();
  throw StageExit(code);
}

int32_t DoConversion(const FilterDefinition& filter, const ConversionCall& call) noexcept {
  KernelState& k = Kernel();
  // One conversion at a time per loading; a further one goes to the helper.
  if (k.primaryInstanceFlag.exchange(1) == 1) return ConvertInstance(call);

  int32_t result;
  try {
    resetConversionState(k, call.direction);
    k.running = true;
    CopyArguments(filter, call);
    int32_t code;
    try {
      if (!filter.main) throw StageExit(J7J_ERR_INTERNAL);
      code = filter.main(static_cast<int>(k.argv.size() - 1), k.argv.data());
      if (code == 0) code = J7J_ENDED;
      GlobalShutDown();
    } catch (const StageExit& end) {
      code = end.code();
    }
    result = code == J7J_ENDED ? J7J_OK : code;
  } catch (const std::bad_alloc&) {
    result = J7J_ERR_MEMORY;
  } catch (const StageExit& end) {
    result = end.code() == J7J_ENDED ? J7J_OK : end.code();
  } catch (...) {
    result = J7J_ERR_INTERNAL;
  }
  releaseConversionState(k);
  // The library is free again: the next conversion runs in this process too.
  k.primaryInstanceFlag.store(0);
  return result;
}

void DisplayInit(int /*mode*/) {
  Kernel().percent = 0;
  report();
}

void DisplayNextDot() {
  KernelState& k = Kernel();
  if (k.percent >= 98) return;
  k.percent += 2;
  report();
}

void DisplayClose() {
  KernelState& k = Kernel();
  while (k.percent < 100) {
    k.percent = k.percent + 2 > 100 ? 100 : k.percent + 2;
    report();
  }
}

int32_t DispFunc() {
  KernelState& k = Kernel();
  return CallStatusRoutine(k.dspRoutine, k.percent);
}

int32_t dsp_ver(const char*, const char*) { return 0; }

bool ConversionRunning() { return Kernel().running; }
Direction ConversionDirection() { return Kernel().direction; }
const std::vector<std::string>& ConversionArguments() { return Kernel().args; }

}  // namespace qvx::filt
