// bmfake.so: records the calls a build makes of the modules it loads by name
// and answers as the test asked (see bmfake.h).
#include "bmfake.h"

#include <sys/stat.h>

#include <csignal>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "qvx/bookconv/bookconv.h"
#include "qvx/export.h"
#include "qvx/j7jaddr.h"
#include "qvx/buildcmn/messages.h"
#include "qvx/qvxerror.h"
#include "qvx/buildcmn/rulesdata.h"

using qvx::fake::FakeState;

namespace {

// The one state of the module. BmFakeState hands out its address, the test sets the answers there,
// and the entries below read them and append the calls they receive. Nothing in the module clears
// it, so call lists grow until the test empties them.
FakeState state;

// The build's status callback: it takes a percentage and answers -1 to cancel.
typedef int32_t (*StatusFn)(int32_t);

// Turns null into an empty text, because building a std::string from a null pointer is undefined.
std::string text(const char* s) { return s != nullptr ? s : ""; }

// Binary mode keeps the line ends as written. A file that cannot be opened gives an empty text.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// The list ends at a null pointer; a null list counts as empty.
std::vector<std::string> optionList(const char* const* options) {
  std::vector<std::string> out;
  for (; options != nullptr && *options != nullptr; ++options) out.emplace_back(*options);
  return out;
}

// Serves the item types that are chained by pNextTopicData and keep their style name in
// pInspecData, which must not be null. A first topic gives an entry such as "topic0:Heading 1".
template <typename Item>
void walk(std::vector<std::string>& out, const std::string& label, Item* item) {
  for (; item != nullptr; item = item->pNextTopicData)
    out.push_back(label + ":" + item->pInspecData->szStyleName);
}

// Figures need their own walk: they have another link field and hold the style name directly.
void walkFigures(std::vector<std::string>& out, const std::string& label, FIGUREDATA* item) {
  for (; item != nullptr; item = item->pNextFigureData) out.push_back(label + ":" + item->szStyleName);
}

// The address the build passed as "/errormsghandle=", 0 when none.
uint64_t rulesAddress(const std::vector<std::string>& options) {
  // The first option that starts with the key decides, and the digits after it are read as
  // decimal. Text without digits gives 0, the same as no option.
  const std::string key = "/errormsghandle=";
  for (const std::string& option : options)
    if (option.compare(0, key.size(), key) == 0)
      return std::strtoull(option.c_str() + key.size(), nullptr, 10);
  return 0;
}

// The rules in place, through that address: the write filter's way of
// reading them, only while the address is registered.
std::vector<std::string> rulesAt(uint64_t address) {
  std::vector<std::string> out;
  // The address is only a number taken from text, so it is not turned into a pointer until the
  // registry confirms it as rules.
  if (address == 0 || !J7JAddressRegistered(address, J7J_ADDR_RULES)) return out;
  auto* rules = reinterpret_cast<RULESDATA*>(static_cast<uintptr_t>(address));
  // The order is fixed (topics, figures, captions, alerts, command) and the group index is part of
  // the label, so a test can compare the whole list.
  for (int g = 0; g < 12; ++g) walk(out, "topic" + std::to_string(g), rules->pTopicData[g]);
  for (int g = 0; g < 3; ++g) walkFigures(out, "figure" + std::to_string(g), rules->pFigureData[g]);
  for (int g = 0; g < 2; ++g) walk(out, "caption" + std::to_string(g), rules->pCaptionData[g]);
  for (int g = 0; g < 4; ++g) walk(out, "alert" + std::to_string(g), rules->pAlertData[g]);
  walkFigures(out, "command0", rules->pCommandStyle[0]);
  return out;
}

// A program that loaded the stand-in (bookbuild in its tests) steers it
// through the environment.
int fromEnvironment(const char* name, int otherwise) {
  // An unset or empty variable leaves the test's own value in force; text that is not a number
  // counts as 0.
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? std::atoi(value) : otherwise;
}

// Polls the callback as a filter does; 13 when it said cancel.
int32_t runFilter(qvx::fake::FilterBehaviour& how, qvx::fake::FilterCall& call, StatusFn status) {
  // The default of -1 matches no poll, since polls count from 0.
  const int interruptAt = fromEnvironment("BMFAKE_INTERRUPT_AT_POLL", -1);
  // The hook and the signal come before the callback is asked, so a cancel made by either can be
  // seen in the same poll. With 4 polls the percentages are 0, 25, 50 and 75.
  for (int i = 0; i < how.polls; ++i) {
    if (how.onPoll) how.onPoll(i);
    if (i == interruptAt) std::raise(SIGINT);  // as if the user pressed Ctrl-C
    ++call.polls;
    if (status != nullptr && status(i * 100 / how.polls) == -1) {
      call.cancelSeen = true;
      // Returning here skips the message and the configured result, so a cancelled filter reports
      // nothing else.
      return 13;
    }
  }
  if (how.message != 0) {
    WriteErrorMsg(0, how.message, "FIL", "%s", "a filter's message");
    // A filter is not given the build record, so it marks the message with null; the converter
    // below passes its build.
    QvxMarkMessage(nullptr, how.message);
  }
  return how.result;
}

// Copies all texts, so the record stays valid after the caller's buffers are gone.
qvx::fake::FilterCall recordCall(const char* first, const char* second, const char* version,
                                 const char* const* options) {
  qvx::fake::FilterCall call;
  call.first = text(first);
  call.second = text(second);
  call.version = text(version);
  call.options = optionList(options);
  return call;
}

}  // namespace

// C linkage keeps the name unmangled, so the entry can be looked up by name in the loaded module.
extern "C" QVX_VISIBLE FakeState* BmFakeState() { return &state; }

extern "C" QVX_VISIBLE int16_t sniffdoc(const char* path, int32_t, uint16_t* subtype) {
  state.sniffed.push_back(text(path));
  if (subtype != nullptr) *subtype = state.subtype;
  return state.sniffAnswer;
}

// A read filter: writes the intermediate stream file, then answers.
extern "C" QVX_VISIBLE int32_t J7Jfrom(const char* source, const char* icf, const char* version,
                                       const char* const* options, StatusFn status) {
  // The stream is written before the first poll, so a cancelled call still leaves a file for the
  // build to remove. The record is stored only after runFilter, which fills in polls and
  // cancelSeen on this local copy.
  qvx::fake::FilterCall call = recordCall(source, icf, version, options);
  if (FILE* f = std::fopen(icf, "wb")) {
    std::fputs("intermediate stream\n", f);
    std::fclose(f);
  }
  int32_t result = runFilter(state.from, call, status);
  state.fromCalls.push_back(call);
  return result;
}

// The write filter: appends a body to the head the build wrote.
extern "C" QVX_VISIBLE int32_t J7Jto(const char* icf, const char* bif, const char* version,
                                     const char* const* options, StatusFn status) {
  qvx::fake::FilterCall call = recordCall(icf, bif, version, options);
  // Read before the body is appended, so it holds only the head the build wrote.
  call.bifAtCall = readFile(text(bif));
  const uint64_t address = rulesAddress(call.options);
  call.rulesRegistered = address != 0 && J7JAddressRegistered(address, J7J_ADDR_RULES) == 1;
  // The style names are copied now, while the address is registered; the build frees the rules
  // later.
  call.rules = rulesAt(address);
  // The body below is appended whatever the result, so a cancelled or failed filter also leaves a
  // BIF with content.
  int32_t result = runFilter(state.to, call, status);
  if (FILE* f = std::fopen(bif, "ab")) {
    std::fputs("<body>\r\n</body>\r\n</quirepk>\r\n", f);
    std::fclose(f);
  }
  state.toCalls.push_back(call);
  return result;
}

// The converter has no return value and answers through sBI2BOrc. It writes nothing to the book
// path.
extern "C" QVX_VISIBLE void Bif2Boo(BUILDINFO* build, Q7BookInfo* info) {
  qvx::fake::ConverterCall call;
  call.build = build;
  call.inFile = text(info->pszInFile);
  call.bookFile = text(info->pszBookFile);
  call.workDir = text(info->szWorkDir);
  call.installDir = text(info->szInstallDir);
  call.instanceID = text(info->szInstanceID);
  // The tag field may fill both characters without a closing zero, so the length is capped at 2;
  // "<" gives length 1.
  call.tagStart = std::string(info->TagStart, strnlen(info->TagStart, 2));
  call.tagEnd = std::string(info->TagEnd, strnlen(info->TagEnd, 2));
  call.quick = info->bQuickBuild;
  call.debug = info->bDebugFlag;
  call.incGraphics = info->bIncGraphics;
  call.continueMG = info->bContinueMG;
  call.tagType = info->sTagType;
  call.bookLevel = info->sBookLevel;
  call.abortFlag = info->pfAbortFlag;
  call.docType = info->usDocType;
  call.handle = info->hfErrorMessageHandle;
  struct stat st {};
  call.bifExisted = info->pszInFile != nullptr && ::stat(info->pszInFile, &st) == 0;
  // Stored before the abort flag is looked at, so a conversion cancelled at its start still counts
  // as a call.
  state.converterCalls.push_back(call);

  // A flag already set gives -5088, the code the driver treats as a cancel, and no message is
  // written.
  if (info->pfAbortFlag != nullptr && *info->pfAbortFlag != 0) {
    info->sBI2BOrc = -5088;
    return;
  }
  if (state.converterMessage != 0) {
    WriteErrorMsg(info->hfErrorMessageHandle, state.converterMessage, "Q7B", "%s",
                  "a converter's message");
    QvxMarkMessage(build, state.converterMessage);
  }
  // The environment takes precedence over the test's code. The field has 16 bits, so codes must
  // lie between -32768 and 32767.
  info->sBI2BOrc = static_cast<int16_t>(fromEnvironment("BMFAKE_CONVERTER_CODE", state.converterCode));
}
