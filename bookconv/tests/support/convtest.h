// Helpers of the converter's tests: a scratch folder, the messages a
// conversion writes, the BIF head the build manager writes, and a
// conversion state for the services that need one.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ground/context/convstate.h"
#include "qvx/bookconv/bookconv.h"
#include "ground/context/stages.h"
#include "tempdir.h"
#include "uirecorder.h"

namespace convtest {

// The messages that reach the error writer (and the bridge) while it
// lives, with the queries the tests ask; `from` skips what an earlier case
// of the same test wrote.
class MessageLog : public qvx::test::UiRecorder {
 public:
  int count(int number, size_t from = 0) const;
  // The first message of that number, or null.
  const qvx::test::Written* find(int number, size_t from = 0) const;
  std::vector<int> numbers(size_t from = 0) const;
  size_t size() const { return written.size(); }
};

// A fresh folder, removed with its contents at the end.
class TempFolder : public qvx::test::TempDir {
 public:
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;
  std::vector<std::string> names() const { return namesIn(path_); }
  // The names in a folder, sorted.
  static std::vector<std::string> namesIn(const std::string& folder);

 private:
  std::string path_ = str();
};

// Every stage present, none doing anything: a conversion runs to its end.
qvx::conv::ConverterStages noOpStages();

// The head of a BIF file as the build manager writes it (CR LF line ends):
// document type declaration, QUIREPK, VERSION with the code page, FRONT,
// BIFDOC, the contents heading and the revision tag.
std::string bifHead(const std::string& codePage = "850");

// One conversion as the build manager asks for it: a BIF file (empty: the
// standard input), a work folder and a base name, tag type 1 with "<" and
// ">", book level 12, the build record's cancel word; the stages it runs
// are its own (none doing anything unless a test sets them).
struct Job {
  Job(std::string bifPath, std::string workDir, const char* instance = "BW000001");
  Job(const Job&) = delete;
  Job& operator=(const Job&) = delete;
  int16_t run();  // as Bif2Boo, with these stages; returns sBI2BOrc
  int16_t run(const qvx::conv::ConverterStages& with) {
    stages = with;
    return run();
  }

  std::string bif;
  std::string work;
  BUILDINFO build{};
  Q7BookInfo info{};
  qvx::conv::ConverterStages stages = noOpStages();
};

// The code with which body ended the conversion (Q7Abort), or 0.
int16_t abortCodeOf(const std::function<void()>& body);

// A claimed conversion state with an open string service, for the services
// that work on the running conversion.
class StateScope {
 public:
  StateScope();
  ~StateScope();
  qvx::conv::ConverterState& state() { return state_; }
  qvx::conv::Q7Global& g() { return state_.g; }

 private:
  qvx::conv::ConverterState state_;
  qvx::conv::ConversionClaim* claim_;
};

}  // namespace convtest
