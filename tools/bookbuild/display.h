// What bookbuild shows of a build: progress on standard output (a bar on a
// terminal, plain lines otherwise) and every message as "QVX0552E text" on
// standard error, in UTF-8.
#pragma once
#include <cstdio>
#include <string>

namespace bookbuild {

class Display {
 public:
  // bar: draw a one-line bar (standard output is a terminal).
  explicit Display(bool bar);
  ~Display();  // takes itself off the error writer and the bridge
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  // The end status the build reported (0 before it did) and the percentage
  // that came with it: the failure code of 1105.
  int endNumber() const { return endNumber_; }
  int endValue() const { return endValue_; }
  // The first error message shown (negative, as written), 0 before one.
  int firstError() const { return firstError_; }

  // A line of bookbuild's own on standard error.
  void note(const std::string& text);
  // A message of the system's catalogue on standard error.
  void message(int number, const char* inserts);

  // Called with every status the build sends, before it is shown.
  void onStatus(void (*seen)(int number)) { statusSeen_ = seen; }

  // Sink entries (the error writer, the bridge).
  void written(int number, const char* text, const char* inserts);
  void reported(int number, const char* inserts);
  void progress(int percent);

 private:
  void status(int number, const char* inserts);
  void end(int number, const char* inserts);
  void clearBar();
  void drawBar();

  bool bar_;
  bool barShown_ = false;
  int percent_ = 0;
  int stage_ = 0;  // of the bar, from 1
  std::string barText_;
  int endNumber_ = 0;
  int endValue_ = 0;
  int firstError_ = 0;
  void (*statusSeen_)(int) = nullptr;
};

}  // namespace bookbuild
