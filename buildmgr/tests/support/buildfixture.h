// A build set up as a caller would: notebook, settings, rules in memory, and a
// DLL directory whose recogniser, filters and converter are the recording
// stand-in bmfake.so. Status and messages are recorded as they are sent.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bmfake.h"
#include "qvx/buildcmn/records.h"
#include "qvx/buildcmn/rulesdata.h"
#include "tempdir.h"

namespace qvx::test {

struct Status {
  int number;
  int percent;
  bool operator==(const Status&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Status& s);

struct Message {
  int number;
  std::string component;  // "" for none
  std::vector<std::string> inserts;
};

// Registers itself with the error writer and the user-interface bridge
// while alive.
class Recorder {
 public:
  Recorder();
  ~Recorder();
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  std::vector<Status> statuses;    // status and end numbers with their percentage
  std::vector<Message> messages;   // everything else the error writer got
  std::vector<Message> reports;    // what reached the bridge
  int lastPercent = -1;

  std::vector<int> messageNumbers() const;
  const Message* find(int number) const;  // the first message of that number
  Status end() const;                     // the last status
};

// The recording stand-in's state (the module stays loaded for the process).
fake::FakeState& fakeState();
// Path of bmfake.so and of the test reader program.
std::string fakeModulePath();
std::string fakeReaderPath();

// Style names of the rules a build gets: one heading level, a figure group,
// a caption and the command style.
RULESDATA* sampleRules();

// Its parts are public: the tables of cases set them up from outside.
class BuildFixture : public ::testing::Test {
 public:
  BuildFixture();
  ~BuildFixture() override;

  // Puts name into the DLL directory as a link to target (default: bmfake.so).
  void link(const std::string& name, const std::string& target = fakeModulePath());
  void unlink(const std::string& name);
  // Runs BuildTheBook.
  void run();
  // Names in the work folder, sorted.
  std::vector<std::string> workFiles() const;
  static std::string read(const std::string& path);

  TempDir scratch;
  std::string install, work, books, document, bookPath;
  BUILDINFO build{};
  BBOINFO notebook{};
  BBOGENINFO gen{};
  BBOCONINFO con{};
  BBOADVINFO adv{};
  BBOMSGINFO msgs{};
  SETINFO settings{};
  DEFAULTINFO dirs{};
  SKIM4INFO reader{};
  MODULEINFO modules{};
  fake::FakeState& fake;
  Recorder rec;
};

}  // namespace qvx::test
