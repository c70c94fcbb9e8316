// A conversion that finds this filter library busy goes to the helper
// program, which runs the same library in a process of its own: the request
// travels in a shared block backed by a temporary file, and the two sides
// take turns through two named events. Every wait also watches the helper,
// so a helper that is absent, ends or is killed ends the hand-over with 16.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "qvx/handover/events.h"
#include "qvx/handover/keptcopy.h"
#include "qvx/handover/mapping.h"
#include "qvx/handover/sharedblock.h"
#include "qvx/handover/uniquename.h"
#include "qvx/module.h"
#include "qvx/msgnumbers.h"
#include "qvx/process.h"
#include "qvx/qvxerror.h"
#include "state.h"

extern char** environ;

namespace qvx::filt {
namespace {

using namespace qvx::handover;
using namespace std::chrono_literals;

constexpr const char* kHelperProgram = "J7JMT32W.EXE";
// Failures of a hand-over are errors: the conversion did not take place.
constexpr int kMsgHelperFailed = -qvx::msgno::kHelperProgramDidNotCarryOutConversionThat;
constexpr int kMsgDoesNotFit = -qvx::msgno::kConversionCannotBeHandedToHelperProgram;
constexpr int kMsgNoTempFolder = -qvx::msgno::kTemporaryFolderCannotHoldConversionHandedToHelper;
constexpr auto kAttachTime = 40 * 250ms;  // the helper's time to attach
constexpr auto kPollStep = 10ms;
constexpr auto kExitTime = 5s;  // a helper that has answered ends within this
constexpr int kNameTries = 10;
constexpr const char* kPrimarySuffix = ":J7JPimaryEvent";
constexpr const char* kSubordinateSuffix = ":J7JSubOrdinateEvent";

// The instance record of one hand-over.
struct HandOver {
  explicit HandOver(Direction way) : direction(way) {}
  Direction direction;
  Mapping mapping;
  NamedEvent primary;
  NamedEvent subordinate;
  std::string helper;
  pid_t child = -1;
  bool attached = false;
  bool lost = false;      // the helper went before it answered
  bool reported = false;  // its loss has been reported
  SharedBlock block() const { return SharedBlock(mapping.base()); }
};

// The records handed out as block handles: a handle is used only while it
// is listed here.
std::mutex liveMutex;
std::set<intptr_t> liveRecords;

HandOver* findRecord(intptr_t handle) {
  std::lock_guard<std::mutex> lock(liveMutex);
  return liveRecords.count(handle) ? reinterpret_cast<HandOver*>(handle) : nullptr;
}

// ---- the helper process -------------------------------------------------------

bool childAlive(HandOver& h) {
  if (h.child <= 0) return false;
  int status = 0;
  pid_t done = ::waitpid(h.child, &status, WNOHANG);
  if (done == 0) return true;
  h.child = -1;  // reaped (or not ours any more)
  return false;
}

// The helper ends on its own after its last answer; one that doesn't, or a
// hand-over that failed, ends it. Either way it is reaped.
void endChild(HandOver& h, bool kill) {
  if (h.child <= 0) return;
  auto deadline = std::chrono::steady_clock::now() + kExitTime;
  while (!kill && childAlive(h) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(kPollStep);
  if (h.child <= 0) return;
  ::kill(h.child, SIGKILL);
  int status = 0;
  ::waitpid(h.child, &status, 0);
  h.child = -1;
}

void closeHandOver(HandOver& h) {
  endChild(h, h.lost || !h.attached);
  h.subordinate.close();
  h.primary.close();
  h.mapping.close();
}

void reportLoss(HandOver& h) {
  h.lost = true;
  if (h.reported) return;
  h.reported = true;
  WriteErrorMsg(0, kMsgHelperFailed, "FIL", "%s",
                h.helper.empty() ? plat::programPath(ComputeMyName(), kHelperProgram).c_str()
                                 : h.helper.c_str());
}

bool spawnHelper(HandOver& h) {
  std::string library = plat::fileOf(reinterpret_cast<const void*>(&ComputeMyName));
  std::string base = h.mapping.baseName();
  // Its own process group: a terminal's interrupt reaches the caller, which
  // ends the helper through the hand-over.
  pid_t pid = -1;
  if (plat::startProcess(h.helper, {h.helper, library, base}, "", &pid) != 0) return false;
  h.child = pid;
  return true;
}

// Waits (at most the attach time) until the helper has attached.
bool awaitAttach(HandOver& h) {
  if (h.attached) return true;
  if (h.lost) return false;
  auto deadline = std::chrono::steady_clock::now() + kAttachTime;
  for (;;) {
    if (h.block().load(kResult) != kNotAttached) return h.attached = true;
    if (!childAlive(h) || std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(kPollStep);
  }
  if (h.block().load(kResult) != kNotAttached) return h.attached = true;
  reportLoss(h);
  return false;
}

// The helper's turn: signal it and wait for its answer, as long as it lives.
bool exchange(HandOver& h) {
  if (!h.subordinate.signal() || !h.primary.wait([&] { return childAlive(h); })) {
    reportLoss(h);
    return false;
  }
  return true;
}

bool awaitAnswer(HandOver& h) {
  if (h.primary.wait([&] { return childAlive(h); })) return true;
  reportLoss(h);
  return false;
}

// ---- the request ------------------------------------------------------------------

std::string_view optionWord(std::string_view option) {
  if (!option.empty() && (option[0] == '/' || option[0] == '-')) option.remove_prefix(1);
  return option;
}

bool beginsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

// The caller's options as the helper gets them: an address is valid only in
// the process that registered it, so the options that carry one stay here,
// and the display routine for sub-conversions becomes "**". The block holds
// up to 24 options of up to 249 characters: a longer option is cut and
// further ones are left out, as the block's layout has it, so that a call
// does not fail only because the library happens to be busy.
std::vector<std::string> optionsForHelper(const char* const* options) {
  std::vector<std::string> kept;
  for (size_t i = 0; options && options[i] && kept.size() < kMaxOptions; ++i) {
    std::string_view word = optionWord(options[i]);
    if (beginsWithNoCase(word, "errormsghandle=") || beginsWithNoCase(word, "gex")) continue;
    std::string_view option = beginsWithNoCase(word, "subdisp") ? "**" : options[i];
    kept.emplace_back(option.substr(0, kOptionSize - 1));
  }
  return kept;
}

// Why the request does not fit the shared block; empty when it fits. A cut
// name or version would name another file or ask for another conversion.
std::string misfit(const ConversionCall& call) {
  auto tooLong = [](const char* text, size_t field) { return text && std::strlen(text) >= field; };
  if (tooLong(call.first, kNameSize)) return "the first name is longer than 2047 characters";
  if (tooLong(call.second, kNameSize)) return "the second name is longer than 2047 characters";
  if (tooLong(call.version, kVersionSize)) return "the version is longer than 99 characters";
  return {};
}

void writeRequest(HandOver& h, const ConversionCall& call, const std::vector<std::string>& options,
                  int32_t mode) {
  SharedBlock block = h.block();
  std::memset(block.base(), 0, kBlockSize);
  block.put(kStructVersion, 1);
  block.put(kMode, mode);
  block.putText(kSourceName, kNameSize, call.first ? call.first : "");
  block.putText(kTargetName, kNameSize, call.second ? call.second : "");
  block.putText(kVersion, kVersionSize, call.version ? call.version : "");
  for (size_t i = 0; i < options.size(); ++i) block.putOption(i, options[i]);
  block.store(kResult, kNotAttached);
}

bool createEvent(NamedEvent& event, const char* suffix) {
  for (int i = 0; i < kNameTries; ++i)
    if (event.create(MakeUniqueText() + suffix)) return true;
  return false;
}

void reportTempFolder(const std::string& why) {
  WriteErrorMsg(0, kMsgNoTempFolder, "FIL", "%s %s", TempFolder().c_str(), why.c_str());
}

// Builds the block and the events and starts the helper: 0, 14 (the request
// does not fit) or 16. With `target`, the caller's file is kept first, so
// that it can be put back whichever side goes. On failure nothing is left
// but what closeHandOver ends.
int32_t startHelper(HandOver& h, const ConversionCall& call, int32_t mode,
                    const std::string* target = nullptr) {
  std::vector<std::string> options = optionsForHelper(call.options);
  std::string why = misfit(call);
  if (!why.empty()) {
    WriteErrorMsg(0, kMsgDoesNotFit, "FIL", "%s", why.c_str());
    return J7J_ERR_OPTION;
  }
  h.helper = plat::programPath(ComputeMyName(), kHelperProgram);
  if (::access(h.helper.c_str(), X_OK) != 0) {
    reportLoss(h);
    return J7J_ERR_INTERNAL;
  }
  // The helper never starts: the message names the folder, not the helper.
  if (!h.mapping.create(&why) || (target && !KeepTarget(h.mapping.baseName(), *target, why))) {
    reportTempFolder(why);
    h.lost = h.reported = true;
    return J7J_ERR_INTERNAL;
  }
  writeRequest(h, call, options, mode);
  if (!createEvent(h.primary, kPrimarySuffix) || !createEvent(h.subordinate, kSubordinateSuffix)) {
    reportLoss(h);
    return J7J_ERR_INTERNAL;
  }
  SharedBlock block = h.block();
  block.putText(kPrimaryEventName, kEventNameSize, h.primary.name());
  block.putText(kSubordinateEventName, kEventNameSize, h.subordinate.name());
  if (!spawnHelper(h)) {
    reportLoss(h);
    return J7J_ERR_INTERNAL;
  }
  return J7J_OK;
}

int32_t requestOf(Direction direction, int32_t fromRequest, int32_t toRequest) {
  return direction == Direction::From ? fromRequest : toRequest;
}

// The helper runs the whole conversion; its progress reaches the caller's
// status routine, whose answer goes back (-1 cancels).
int32_t serveWhole(HandOver& h, const ConversionCall& call) {
  if (!awaitAttach(h)) return J7J_ERR_INTERNAL;
  SharedBlock block = h.block();
  for (;;) {
    if (!awaitAnswer(h)) return J7J_ERR_INTERNAL;
    if (block.get(kDone) == 1) return block.get(kResult);
    int32_t answer = CallStatusRoutine(call.withInstance, call.instance, call.status,
                                       block.get(kPercentComplete));
    block.put(kResult, answer);
    if (!h.subordinate.signal()) {
      reportLoss(h);
      return J7J_ERR_INTERNAL;
    }
  }
}

}  // namespace

int32_t ConvertInstance(const ConversionCall& call) {
  HandOver h(call.direction);
  // The file the conversion writes, kept as it stood before the hand-over.
  const std::string target = call.second ? call.second : "";
  int32_t result = startHelper(h, call, requestOf(call.direction, kFromWhole, kToWhole),
                               target.empty() ? nullptr : &target);
  if (result == J7J_OK) result = serveWhole(h, call);
  if (!target.empty() && !h.mapping.baseName().empty()) {
    // A helper that went mid-conversion has left the caller's file half
    // written: it gets back what it held (or goes, when it was not there).
    if (h.lost) {
      endChild(h, true);  // nothing writes the file while it is put back
      PutTargetBack(h.mapping.baseName(), target);
    } else {
      DropKeptTarget(h.mapping.baseName());
    }
  }
  closeHandOver(h);
  return result;
}

intptr_t StartBlockInstance(const ConversionCall& call) {
  auto h = std::make_unique<HandOver>(call.direction);
  if (startHelper(*h, call, requestOf(call.direction, kFromStart, kToStart)) != J7J_OK) {
    closeHandOver(*h);
    return 0;
  }
  auto handle = reinterpret_cast<intptr_t>(h.release());
  std::lock_guard<std::mutex> lock(liveMutex);
  liveRecords.insert(handle);
  return handle;
}

bool IsBlockInstance(intptr_t handle) { return findRecord(handle) != nullptr; }

int32_t PutBlockInstance(const void* data, int32_t length, intptr_t handle) {
  HandOver* h = findRecord(handle);
  if (!h || h->direction != Direction::To || length < 1 || !data) return 0;
  if (!awaitAttach(*h) || h->block().get(kDone) == 1) return 0;
  SharedBlock block = h->block();
  const auto* from = static_cast<const unsigned char*>(data);
  for (int32_t left = length; left > 0;) {
    int32_t piece = std::min<int32_t>(left, kTransferSize);
    block.put(kMode, kToNext);
    std::memcpy(block.base() + kTransferBlock, from, static_cast<size_t>(piece));
    block.put(kTransferLen, piece);
    if (!exchange(*h)) return 0;
    from += piece;
    left -= piece;
  }
  return 0;
}

int32_t GetBlockInstance(void* buffer, int32_t size, intptr_t handle) {
  HandOver* h = findRecord(handle);
  if (!h || h->direction != Direction::From || size < 1 || !buffer) return 0;
  if (!awaitAttach(*h) || h->block().get(kDone) == 1) return 0;
  SharedBlock block = h->block();
  // The helper fills no more than the caller's buffer takes, so nothing
  // handed over is lost.
  int32_t room = std::min<int32_t>(size, kTransferSize);
  block.put(kMode, kFromNext);
  block.put(kTransferLen, room);
  if (!exchange(*h)) return 0;
  int32_t placed = std::clamp<int32_t>(block.get(kTransferLen), 0, room);
  std::memcpy(buffer, block.base() + kTransferBlock, static_cast<size_t>(placed));
  return placed;
}

int32_t StopBlockInstance(intptr_t handle) {
  HandOver* h = findRecord(handle);
  if (!h) return 0;
  {
    std::lock_guard<std::mutex> lock(liveMutex);
    liveRecords.erase(handle);
  }
  std::unique_ptr<HandOver> record(h);
  int32_t result = J7J_ERR_INTERNAL;
  if (awaitAttach(*h)) {
    SharedBlock block = h->block();
    if (block.get(kDone) != 1) {
      block.put(kMode, requestOf(h->direction, kFromStop, kToStop));
      if (exchange(*h)) result = block.get(kResult);
    } else {
      result = block.get(kResult);
    }
  }
  closeHandOver(*h);
  return result;
}

}  // namespace qvx::filt
