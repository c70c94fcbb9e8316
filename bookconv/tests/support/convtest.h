// Helpers of the converter's tests: a scratch folder, the messages a
// conversion writes, the BIF head the build manager writes, and a
// conversion state for the services that need one.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "convstate.h"
#include "qvx/bookconv.h"
#include "stages.h"

namespace convtest {

struct Message {
  int number;
  std::string component;
  std::string text;
};

// Collects every message that reaches the error writer while it lives.
class MessageLog {
 public:
  MessageLog();
  ~MessageLog();
  const std::vector<Message>& all() const { return messages_; }
  int count(int number) const;
  // The first message of that number, or null.
  const Message* find(int number) const;
  std::vector<int> numbers() const;

 private:
  std::vector<Message> messages_;
};

// A fresh folder under the system's temporary folder, removed with its
// contents at the end.
class TempFolder {
 public:
  explicit TempFolder(const std::string& suffix = "");
  ~TempFolder();
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  void write(const std::string& name, const std::string& bytes) const;
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;
  std::vector<std::string> names() const;  // sorted

 private:
  std::string path_;
};

// Keeps the converter's stage table and puts it back at the end.
class StagesScope {
 public:
  StagesScope() : saved_(qvx::conv::converterStages) {}
  ~StagesScope() { qvx::conv::converterStages = saved_; }

 private:
  qvx::conv::ConverterStages saved_;
};

// Every stage present, none doing anything: a conversion runs to its end.
void installNoOpStages();

// The head of a BIF file as the build manager writes it (CR LF line ends):
// document type declaration, QUIREPK, VERSION with the code page, FRONT,
// BIFDOC, the contents heading and the revision tag.
std::string bifHead(const std::string& codePage = "850");

// One conversion as the build manager asks for it: a BIF file (empty: the
// standard input), a work folder and a base name, tag type 1 with "<" and
// ">", book level 12, the build record's cancel word.
struct Job {
  Job(std::string bifPath, std::string workDir, const char* instance = "BW000001");
  Job(const Job&) = delete;
  Job& operator=(const Job&) = delete;
  int16_t run();  // Bif2Boo; returns sBI2BOrc

  std::string bif;
  std::string work;
  BUILDINFO build{};
  Q7BookInfo info{};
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
