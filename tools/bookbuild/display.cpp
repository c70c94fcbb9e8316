// How bookbuild shows a build: progress as lines or a bar, messages with their texts.
#include "display.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>

#include "progressbar.h"
#include "qvx/qvxerror.h"
#include "qvx/qvxuijav.h"
#include "qvx/buildcmn/status.h"
#include "shownmessage.h"

namespace bookbuild {
namespace {

// The statuses a build sends as its stages start, in their order.
constexpr int kStages[] = {kQvxStatusStart,    kQvxStatusReadFilter, kQvxStatusWriteFilter,
                           kQvxStatusPass0,    kQvxStatusPass1,      kQvxStatusPictures,
                           kQvxStatusBookFile};
// Taken from the array, so a stage added there also changes the total the bar shows, as the 7 in
// "[3/7]".
constexpr int kStageCount = static_cast<int>(std::size(kStages));

// The stage (from 1) that a status starts; 0 for any other status.
int stageOf(int number) {
  for (int i = 0; i < kStageCount; ++i)
    if (kStages[i] == number) return i + 1;
  return 0;
}

// Asked again at each drawBar, so a resized window counts from the next redraw on. The result is
// at least 1, which keeps the caller's subtraction of one column from wrapping below zero.
size_t terminalWidth() {
  struct winsize size {};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

std::string textOf(int number, const char* inserts) { return qvx::tools::shownText(number, inserts); }

// The sinks take plain functions, so the Display travels as the context pointer and is cast back
// here.
void onWritten(void* context, uint32_t, int number, const char*, const char* text,
               const char* inserts) {
  static_cast<Display*>(context)->written(number, text, inserts);
}
void onReported(void* context, int number, const char*, const char* inserts) {
  static_cast<Display*>(context)->reported(number, inserts);
}
void onProgress(void* context, int percent) { static_cast<Display*>(context)->progress(percent); }

}  // namespace

// Both sinks keep this object's address, so it must stay in place while they are set; copying is
// deleted for that reason.
Display::Display(bool bar) : bar_(bar) {
  QvxSetErrorInsertSink(onWritten, this);
  QvxUiSink sink{onReported, onProgress, this};
  QvxSetUiSink(&sink);
}

// The sinks are taken off first, so that no message arrives while the object is going away.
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
  } else {
    // Declared here so that a list insertListOf builds in it lives until message returns.
    std::string made;
    message(number, qvx::tools::insertListOf(text, inserts, made));
  }
}

void Display::reported(int number, const char* inserts) {
  if (qvx::isProgressStatus(number))
    status(number, inserts);
  else if (!qvx::isEndStatus(number))  // end statuses arrive through the error writer
    message(number, inserts);
}

void Display::status(int number, const char* inserts) {
  if (statusSeen_ != nullptr) statusSeen_(number);
  std::string text = textOf(number, inserts);
  if (bar_) {
    // A status that starts no stage changes the text but leaves the stage count where it was.
    if (int stage = stageOf(number); stage > 0) stage_ = stage;
    barText_ = text;
    drawBar();
  } else {
    std::printf("[%3d%%] %s\n", percent_, text.c_str());
    std::fflush(stdout);
  }
}

void Display::end(int number, const char* inserts) {
  endNumber_ = number;
  // The last progress value is taken as the value of the end status. When a build fails with 5090,
  // that number came in through progress and is printed as the failure code.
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
  // The sign of the low 16 bits marks an error: -552 is kept, 1036 is not. Later errors do not
  // replace the first.
  if (firstError_ == 0 && static_cast<int16_t>(number) < 0) firstError_ = number;
  clearBar();
  std::fprintf(stderr, "%s\n", textOf(number, inserts).c_str());
  std::fflush(stderr);
  // The bar returns below the message, but not before a first status has given it a text.
  if (bar_ && !barText_.empty()) drawBar();
}

// Unlike message, this leaves the bar off; progress alone does not bring it back, the next status
// does.
void Display::note(const std::string& text) {
  clearBar();
  std::fprintf(stderr, "bookbuild: %s\n", text.c_str());
  std::fflush(stderr);
}

void Display::progress(int percent) {
  // Kept as it comes, because failure codes pass through here too; barLine limits what is drawn to
  // 0 to 100.
  percent_ = percent;
  if (barShown_) drawBar();
}

void Display::drawBar() {
  // One column is left free: a line that fills the terminal moves the
  // cursor to the next line on some terminals.
  std::string line = barLine(stage_, kStageCount, percent_, barText_, terminalWidth() - 1);
  // Return to the first column, erase the line, and write without a newline, so the next draw
  // replaces this one.
  std::printf("\r\033[K%s", line.c_str());
  std::fflush(stdout);
  barShown_ = true;
}

void Display::clearBar() {
  // Only drawBar sets the flag, so plain output never receives the control characters below.
  if (!barShown_) return;
  std::printf("\r\033[K");
  std::fflush(stdout);
  barShown_ = false;
}

}  // namespace bookbuild
