// Records what reaches the user-interface bridge and the error writer.
#pragma once
#include <string>
#include <vector>

namespace qvx::test {

// An insert list (NUL-ended texts closed by an empty one) as its texts.
std::vector<std::string> insertsOf(const char* list);

struct Reported {
  int number;
  std::string component;  // "" for none
  std::vector<std::string> inserts;
};

struct Written {
  int number;
  std::string component;
  std::string text;
};

// Registers itself as the bridge's and the error writer's sink while alive.
class UiRecorder {
 public:
  UiRecorder();
  ~UiRecorder();
  UiRecorder(const UiRecorder&) = delete;
  UiRecorder& operator=(const UiRecorder&) = delete;

  std::vector<Reported> reports;
  std::vector<int> progress;
  std::vector<Written> written;
};

}  // namespace qvx::test
