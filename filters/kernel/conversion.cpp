// One whole-file conversion: the argument vector, the converter main, the
// ends of a conversion and the progress reports to the caller.
#include <sys/stat.h>

#include <memory>
#include <new>
#include <string_view>

#include "qvx/filt/byteio.h"
#include "qvx/filt/services.h"
#include "qvx/filt/settings.h"
#include "qvx/filt/spill.h"
#include "qvx/j7jaddr.h"
#include "qvx/msgnumbers.h"
#include "qvx/os.h"
#include "qvx/qvxerror.h"
#include "core.h"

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

std::string versionArgument(const LoadingState& loading, const FilterDefinition& filter,
                            const char* version) {
  std::string argument = "/V";
  if (version) {
    for (const InfoPair& pair : LoadJ7JStrings(loading, filter)) {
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

void CopyArguments(FilterCore& core, const FilterDefinition& filter, const ConversionCall& call) {
  KernelState& k = core.kernel;
  k.memRoutine = call.memory;
  k.thisPtr = call.instance;
  k.withInstance = call.withInstance;

  bool to = call.direction == Direction::To;
  const char* document = to ? call.second : call.first;
  const char* stream = to ? call.first : call.second;

  k.args.clear();
  k.args.emplace_back();
  k.args.emplace_back(document ? document : "");
  k.args.push_back(versionArgument(core.loading, filter, call.version));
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

}  // namespace

// What the core of a conversion leaves behind when it goes: its files
// closed, its temporary files removed, its blocks freed. Runs while the core
// is still the running one (the utilities' ends are public entries).
void ReleaseConversionState(FilterCore& core) {
  try {
    bufcloseall();
    ResetByteIo();
    RemovePurgeableFiles();
    ResetServices();
  } catch (...) {
    // Clean-up goes on as far as it can; the result stands.
  }
  core.kernel.running = false;
}

namespace {

// Closes what a failed conversion leaves and removes what it must not leave.
void cleanUpFailedConversion(FilterCore& core) {
  bufcloseall();
  CloseByteIoFiles();
  // The intermediate stream: the output of a "from" conversion is removed;
  // the input of a "to" conversion is kept (J7Junlink knows).
  J7Junlink(core.utils.settings.intermediateName);
  KernelState& k = core.kernel;
  if (k.direction == Direction::To && core.utils.progress.pass == 2) RestoreOutput(k);
}

[[noreturn]] void finishConversion(FilterCore& core, int32_t code) {
  KernelState& k = core.kernel;
  if (!k.ending) {
    k.ending = true;  // an end reported during the clean-up doesn't restart it
    try {
      cleanUpFailedConversion(core);
    } catch (...) {
    }
  }
  throw StageExit(code == 0 ? J7J_ENDED : code);
}

// The converter main's run in a fresh core; its result as the caller sees it.
int32_t runConversion(FilterCore& core, const FilterDefinition& filter,
                      const ConversionCall& call) {
  last_err = 0;
  w_err = 0;
  core.kernel.direction = call.direction;
  core.kernel.running = true;
  CopyArguments(core, filter, call);
  int32_t code;
  try {
    if (!filter.main) throw StageExit(J7J_ERR_INTERNAL);
    std::vector<char*>& argv = core.kernel.argv;
    code = filter.main(static_cast<int>(argv.size() - 1), argv.data());
    if (code == 0) code = J7J_ENDED;
    GlobalShutDown();
  } catch (const StageExit& end) {
    code = end.code();
  }
  return code == J7J_ENDED ? J7J_OK : code;
}

}  // namespace

int32_t RunConverter(FilterCore& core, const FilterDefinition& filter,
                     const ConversionCall& call) noexcept {
  try {
    return runConversion(core, filter, call);
  } catch (const std::bad_alloc&) {
    return J7J_ERR_MEMORY;
  } catch (const StageExit& end) {
    return end.code() == J7J_ENDED ? J7J_OK : end.code();
  } catch (...) {
    return J7J_ERR_INTERNAL;
  }
}

namespace {

// Records `code` as the conversion's status: the first fatal code is kept,
// the non-fatal ones give way to a later code.
int32_t noteCode(int32_t code) {
  if (last_err == 0 || isNonFatal(last_err))
    last_err = code;
  else
    code = last_err;
  return code;
}

void report(const KernelState& k) {
  if (CallStatusRoutine(k, k.dspRoutine, k.percent) == -1) err_exit(J7J_CANCELED);
}

}  // namespace

int32_t CallStatusRoutine(bool withInstance, intptr_t instance, AnyProc routine,
                          int32_t percent) {
  if (!routine) return 0;
  if (withInstance) return reinterpret_cast<J7JStatusInstFn>(routine)(instance, percent);
  return reinterpret_cast<J7JStatusFn>(routine)(percent);
}

int32_t CallStatusRoutine(const KernelState& k, AnyProc routine, int32_t percent) {
  return CallStatusRoutine(k.withInstance, k.thisPtr, routine, percent);
}

void err_exit(int32_t code) {
  code = noteCode(code);
  if (isNonFatal(code)) {
    w_err = 1;
    return;
  }
  finishConversion(Core(), code);
}

void EndConversion(int32_t code) { finishConversion(Core(), noteCode(code)); }

void J7JExitFunction(int32_t code) {
  if (code == 0) code = J7J_ENDED;
  GlobalShutDown();
  throw StageExit(code);
}

namespace {

// A target that is the source itself (by the same name, another one or a
// link) would be destroyed by the conversion's first write.
bool targetIsSource(const ConversionCall& call) {
  if (!call.first || !call.second || !*call.first || !*call.second) return false;
  struct stat source {}, target {};
  return qvx::os::fileStatus(call.first, &source) == 0 &&
         qvx::os::fileStatus(call.second, &target) == 0 && source.st_dev == target.st_dev &&
         source.st_ino == target.st_ino;
}

}  // namespace

int32_t DoConversion(const FilterDefinition& filter, const ConversionCall& call) noexcept {
  // Refused before anything is opened for writing, in this process or the
  // helper's.
  if (targetIsSource(call)) {
    WriteErrorMsg(0, -qvx::msgno::kDocumentFilterDoesNotWriteItsOutputOver, "FIL", "%s",
                  call.second);
    return J7J_ERR_OPEN_ICF;
  }
  LoadingState& loading = Core().loading;
  // One conversion at a time per loading; a further one goes to the helper.
  if (loading.primaryInstanceFlag.exchange(1) == 1) return ConvertInstance(call);

  int32_t result;
  try {
    // Every conversion starts from the state of a freshly loaded filter.
    auto core = std::make_unique<FilterCore>(loading);
    ++loading.conversions;
    ActiveCore running(*core);
    result = RunConverter(*core, filter, call);
    ReleaseConversionState(*core);
  } catch (...) {
    result = J7J_ERR_MEMORY;  // no room for the core itself
  }
  // The library is free again: the next conversion runs in this process too.
  loading.primaryInstanceFlag.store(0);
  return result;
}

void DisplayInit(int /*mode*/) {
  KernelState& k = Core().kernel;
  k.percent = 0;
  report(k);
}

void DisplayNextDot() {
  KernelState& k = Core().kernel;
  if (k.percent >= 98) return;
  k.percent += 2;
  report(k);
}

void DisplayClose() {
  KernelState& k = Core().kernel;
  while (k.percent < 100) {
    k.percent = k.percent + 2 > 100 ? 100 : k.percent + 2;
    report(k);
  }
}

int32_t DispFunc() {
  const KernelState& k = Core().kernel;
  return CallStatusRoutine(k, k.dspRoutine, k.percent);
}

int32_t dsp_ver(const char*, const char*) { return 0; }

bool ConversionRunning() { return Core().kernel.running; }
Direction ConversionDirection() { return Core().kernel.direction; }
const std::vector<std::string>& ConversionArguments() { return Core().kernel.args; }
uint64_t ConversionNumber() {
  const FilterCore& core = Core();
  return core.kernel.running ? core.loading.conversions : 0;
}

}  // namespace qvx::filt
