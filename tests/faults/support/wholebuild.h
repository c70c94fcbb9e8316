// A whole build of a small sample book run inside the test's own process, so that the OS seam's fault hook reaches every stage the build loads.
#pragma once
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "qvx/os.h"
#include "qvx/buildcmn/records.h"
#include "tempdir.h"

namespace qvx::test {

// The calls of every kind made so far, by kind.
using CallCounts = std::array<unsigned long, qvx::os::kCallKinds>;
CallCounts callCounts();

// Two books alike but for the date and time of their build (the stamps
// "dd/dd/dd" and "dd:dd:dd" of the builder's header, in EBCDIC).
bool sameBook(const std::string& a, const std::string& b);

// What one build showed its caller.
struct BuildSeen {
  std::vector<int> statuses;             // the stage statuses, in order (no end status)
  std::vector<CallCounts> callsAtStatus;  // the calls made when each of them arrived
  std::vector<int> messages;             // every other message number, as written
  std::vector<std::string> texts;        // ... and its text
  int ends = 0;                          // end statuses written
  int endNumber = 0;                     // the last of them
  int endValue = 0;                      // its percentage, or the failure code
  CallCounts callsAtEnd{};               // the calls made when the end status arrived
  CallCounts callsAtReturn{};            // ... and when the build had returned
};

// "end 1105 (1020), messages -1200 5715, statuses 1099 1009": for a trace.
std::string describe(const BuildSeen& seen);

// The install folder (links to the built programs and modules, and a small
// English dictionary compiled for it), settings, a work folder and a book
// folder; the document is one heading, one paragraph and one small
// picture, made into a stream document with mkicf.
class WholeBuild {
 public:
  WholeBuild();

  // Called just before the build starts, after the caller's own reading of
  // settings, notebook and rules (where a test arms the fault hook).
  using BeforeBuild = std::function<void()>;
  // Called when the k-th stage status arrives (k from 1), on the build's
  // thread: a test may set the build's cancel word.
  using OnStatus = std::function<void(BUILDINFO& build, size_t k)>;

  BuildSeen run(const BeforeBuild& before = {}, const OnStatus& onStatus = {});

  std::string bookPath() const { return root_ + "/book/tiny.boo"; }
  std::string book() const;                   // the book's bytes ("" when missing)
  void putBook(const std::string& bytes) const;
  std::vector<std::string> workFiles() const;  // its files and empty folders, at any depth
  void clearWork() const;                      // so that what one build left misleads no other

 private:
  TempDir dir_;
  std::string root_;
};

}  // namespace qvx::test
