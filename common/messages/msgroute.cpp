// The routes of a message record: the user-interface bridge, the error
// writer, standard error and the notebook's message list.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "msgmark.h"
#include "msgtext.h"
#include "qvx/buildcmn/messages.h"
#include "qvx/codepage/oemtext.h"
#include "qvx/qvxerror.h"
#include "qvx/qvxuijav.h"
#include "qvx/buildcmn/status.h"
#include "qvx/msgnumbers.h"

using namespace qvx::msg;

namespace {

// Carries a message, as a number with a list of NUL-ended inserts, to the places where it can be
// seen or kept. LogError forms a record and hands it to HandleError, which moves the progress bar
// or marks the build and then passes the message to the bridge. PopUpErrorData and
// ToStderrErrorData have compileErrMsg form the full text and write it to standard error, while
// LogErrorData links the record into the notebook's list. The functions keep no state of their
// own; what lasts is in the build and notebook records.
constexpr char kNoInserts[2] = {'\0', '\0'};
constexpr char kBoxTitle[] = "QuireWright Quarn";
constexpr int kLargeMessage = qvx::msgno::kMessage;  // numbers from here on travel as an insert of 9000

// A record without data yields an empty insert list, so the callers need no null test.
const char* insertsOf(const ERRORDATA& record) {
  return record.ErrorMsgData != nullptr ? record.ErrorMsgData : kNoInserts;
}

// The percentage is the first insert: "45" moves the bar to 45, and an empty list or a text
// without leading digits gives 0.
int percentOf(const char* inserts) {
  std::vector<std::string_view> list = splitInserts(inserts);
  if (list.empty()) return 0;
  return std::atoi(std::string(list.front()).c_str());
}

// Writes text converted for the terminal; the bytes written, -1 on failure.
int writeForTerminal(FILE* stream, std::string_view text) {
  std::string shown = qvx::codepage::oemToUtf8(text);
  size_t written = std::fwrite(shown.data(), 1, shown.size(), stream);
  // The flush brings out a failure that buffering would hide. Sizes are compared after conversion,
  // since the UTF-8 form may be longer than the text.
  if (std::fflush(stream) != 0 || written != shown.size()) return -1;
  return static_cast<int>(written);
}

// What a message box showed: the first word ("QVXnnnnL"), two blanks and
// the text after the fourth word.
std::string boxText(std::string_view text) {
  size_t firstEnd = text.find(' ');
  std::string box(text.substr(0, firstEnd));
  box += "  ";
  size_t at = firstEnd;
  // Each turn skips blanks and then one word, so "QVX1234E one two three File" becomes "QVX1234E
  // File". A text with fewer words ends the loop early and leaves only the first word and the two
  // blanks.
  for (int word = 2; word <= 4 && at != std::string_view::npos; ++word) {
    at = text.find_first_not_of(' ', at);
    if (at != std::string_view::npos) at = text.find(' ', at);
  }
  if (at != std::string_view::npos) at = text.find_first_not_of(' ', at);
  if (at != std::string_view::npos) box += text.substr(at);
  return box;
}

}  // namespace

// Without a build given or current, nothing is shown at all. The result tells whether debug mode
// is on, not whether the message got through.
uint16_t HandleError(BUILDINFO* build, ERRORDATA* record) {
  if (build == nullptr) build = QvxCurrentBuild();
  if (build == nullptr) return 0;
  if (record != nullptr) {
    // The record holds the number unsigned, -5002 as 60534, so the sign must be restored before
    // the status tests.
    int number = signedNumber(record->usErrorID);
    const char* inserts = insertsOf(*record);
    if (isProgressNumber(number)) {
      qvxUpdateProgressBar(percentOf(inserts));
    } else if (isEndNumber(number)) {
      qvxUpdateProgressBar(100);
    } else {
      markBuild(*build);
    }
    qvxReportMessage(number, nullptr, inserts);
  }
  return build->fDebugFlag ? 1 : 0;
}

uint16_t LogError(BUILDINFO* build, int number, const char* format, ...) {
  va_list args;
  va_start(args, format);
  // The limit of 256 covers the closing NULs: a first insert of 300 characters is cut to 254, and
  // the inserts after it are dropped.
  std::string list = buildInsertList(format, args, 256);
  va_end(args);
  // The bridge copies what it shows, so the record lives only for the call.
  ERRORDATA record{static_cast<uint16_t>(number), list.data(), nullptr};
  HandleError(build, &record);
  return 0;
}

int DefaultErrorMsgHandler(void*, int number, const char* inserts) {
  int16_t value = signedNumber(number);
  // The sign is ignored for the test but kept in the insert: -9500 goes out as message 9000 with
  // the insert "-9500", and its own inserts are left out.
  if (std::abs(value) >= kLargeMessage) {
    WriteErrorMsg(0, kLargeMessage, nullptr, "%s", decimal(value).c_str());
    return 0;
  }
  std::vector<std::string_view> list = splitInserts(inserts);
  // Places without an insert stay empty strings, so each of the ten "%s" below has a valid
  // pointer. splitInserts stops at kMaxInserts, which keeps the loop inside the array.
  std::string place[kMaxInserts];
  for (size_t i = 0; i < list.size(); ++i) place[i] = list[i];
  WriteErrorMsg(0, value, nullptr, "%s %s %s %s %s %s %s %s %s %s", place[0].c_str(),
                place[1].c_str(), place[2].c_str(), place[3].c_str(), place[4].c_str(),
                place[5].c_str(), place[6].c_str(), place[7].c_str(), place[8].c_str(),
                place[9].c_str());
  return 0;
}

uint16_t PopUpErrorData(BUILDINFO* build, ERRORDATA* record) {
  if (record == nullptr) return 0;
  char text[QVX_MSG_TEXT_SIZE];
  uint16_t result = compileErrMsg(record->usErrorID, insertsOf(*record), text, build);
  std::string shown = kBoxTitle;
  shown += ": ";
  shown += boxText(text);
  if (shown.back() != '\n') shown += '\n';
  writeForTerminal(stderr, shown);
  return result;
}

// Returns the number of bytes written after conversion, newline included, or -1 once the notice
// has been tried on standard output.
int ToStderrErrorData(BUILDINFO* build, ERRORDATA* record) {
  if (record == nullptr) return 0;
  char text[QVX_MSG_TEXT_SIZE];
  compileErrMsg(record->usErrorID, insertsOf(*record), text, build);
  std::string line = text;
  line += '\n';
  int result = writeForTerminal(stderr, line);
  if (result < 0)
    writeForTerminal(stdout, "An error has occurred writing to StdErr output. \n");
  return result;
}

int QvxWrite(void*, const ErrorMsg* packet, void*) {
  if (packet == nullptr) return 0;
  // The packet's fields need not be NUL-ended: copy them bounded.
  std::string component(packet->szComponent,
                        strnlen(packet->szComponent, sizeof packet->szComponent));
  std::string text(packet->szMsgString,
                   strnlen(packet->szMsgString, sizeof packet->szMsgString));
  // The bridge may read a text as an insert list: end it with two NULs.
  text += '\0';
  // Only one NUL was appended; the second is the one c_str() supplies.
  qvxReportMessage(packet->sErrorNum, component.empty() ? nullptr : component.c_str(),
                   text.c_str());
  return 0;
}

// The record is linked, not copied, so it must outlive its place in the list. It must not be in
// the list already: adding the last record again would make it point to itself.
uint16_t LogErrorData(BBOINFO* notebook, ERRORDATA* record) {
  if (record == nullptr || notebook == nullptr || notebook->pBBOMsgInfo == nullptr) return 0;
  BBOMSGINFO& messages = *notebook->pBBOMsgInfo;
  record->pNextError = nullptr;
  if (messages.pFirstError == nullptr) {
    messages.pFirstError = record;
  } else {
    // pCurError is a shortcut to the end; the walk after it still finds the true last record when
    // pCurError stands earlier in the list.
    ERRORDATA* last = messages.pCurError != nullptr ? messages.pCurError : messages.pFirstError;
    while (last->pNextError != nullptr) last = last->pNextError;
    last->pNextError = record;
  }
  messages.pCurError = record;
  notebook->fChanged = 1;
  return 0;
}

int Q7WinPostMsg(void*, uint32_t, uintptr_t, uintptr_t) { return 1; }

int DisplayStdError(BUILDINFO*, ERRORDATA*) { return 0; }
