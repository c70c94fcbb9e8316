// How bookbuild shows a build: progress as lines or a bar, messages with their texts.
#include "display.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "qvx/messages.h"
#include "qvx/oemtext.h"
#include "qvx/qvxerror.h"
#include "qvx/qvxuijav.h"
#include "qvx/status.h"

namespace bookbuild {
namespace {

constexpr int kBarWidth = 30;
const char kNoInserts[2] = {'\0', '\0'};

// "QVX1012W text" from the catalogue, for the terminal; the blanks that
// stand for missing inserts at its end are dropped.
std::string textOf(int number, const char* inserts) {
  char text[QVX_MSG_TEXT_SIZE];
  compileErrMsg(number, inserts != nullptr ? inserts : kNoInserts, text, nullptr);
  std::string shown = qvx::plat::oemToUtf8(text, 850);
  shown.erase(shown.find_last_not_of(' ') + 1);
  return shown;
}

void onWritten(void* context, uint32_t, int number, const char*, const char* text,
               const char* inserts) {
  static_cast<Display*>(context)->written(number, text, inserts);
}
void onReported(void* context, int number, const char*, const char* inserts) {
  static_cast<Display*>(context)->reported(number, inserts);
}
void onProgress(void* context, int percent) { static_cast<Display*>(context)->progress(percent); }

}  // namespace

Display::Display(bool bar) : bar_(bar) {
  QvxSetErrorInsertSink(onWritten, this);
  QvxUiSink sink{onReported, onProgress, this};
  QvxSetUiSink(&sink);
}

Display::~Display() {
  QvxSetErrorInsertSink(nullptr, nullptr);
  QvxSetUiSink(nullptr);
  clearBar();
}

void Display::written(int number, const char* text, const char* inserts) {
  if (qvx::isStageStatus(number)) {
    status(number, inserts);
  } else if (qvx::isEndStatus(number)) {
    end(number, inserts);
  } else if (inserts != nullptr && inserts[0] == '\0' && text != nullptr && text[0] != '\0') {
    // A format of plain text without items: the text is the message's insert.
    std::string list = std::string(text) + '\0' + '\0';
    message(number, list.data());
  } else {
    message(number, inserts);
  }
}

void Display::reported(int number, const char* inserts) {
  if (qvx::isProgressStatus(number))
    status(number, inserts);
  else if (!qvx::isEndStatus(number))  // end statuses arrive through the error writer
    message(number, inserts);
}

void Display::status(int number, const char* inserts) {
  std::string text = textOf(number, inserts);
  if (bar_) {
    barText_ = text.substr(std::min(text.find(' '), text.size()));
    drawBar();
  } else {
    std::printf("[%3d%%] %s\n", percent_, text.c_str());
    std::fflush(stdout);
  }
}

void Display::end(int number, const char* inserts) {
  endNumber_ = number;
  endValue_ = percent_;
  clearBar();
  std::string text = textOf(number, inserts);
  if (number == kQvxEndFailed)
    std::printf("[fail] %s Failure code: %d.\n", text.c_str(), endValue_);
  else
    std::printf("[%3d%%] %s\n", percent_, text.c_str());
  std::fflush(stdout);
}

void Display::message(int number, const char* inserts) {
  if (firstError_ == 0 && static_cast<int16_t>(number) < 0) firstError_ = number;
  clearBar();
  std::fprintf(stderr, "%s\n", textOf(number, inserts).c_str());
  std::fflush(stderr);
  if (bar_ && !barText_.empty()) drawBar();
}

void Display::note(const std::string& text) {
  clearBar();
  std::fprintf(stderr, "bookbuild: %s\n", text.c_str());
  std::fflush(stderr);
}

void Display::drawBar() {
  int percent = std::clamp(percent_, 0, 100);
  int filled = percent * kBarWidth / 100;
  std::string bar(static_cast<size_t>(filled), '#');
  bar.append(static_cast<size_t>(kBarWidth - filled), '.');
  std::printf("\r\033[K[%s] %3d%%%s", bar.c_str(), percent, barText_.c_str());
  std::fflush(stdout);
  barShown_ = true;
}

void Display::clearBar() {
  if (!barShown_) return;
  std::printf("\r\033[K");
  std::fflush(stdout);
  barShown_ = false;
}

}  // namespace bookbuild
