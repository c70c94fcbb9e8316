// The user-interface bridge stand-in: messages and progress reach the registered sink, and only while it is registered.
#include "qvx/qvxuijav.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Seen {
  std::vector<std::string> reports;
  std::vector<int> progress;
};

void report(void* context, int number, const char* component, const char* text) {
  static_cast<Seen*>(context)->reports.push_back(std::to_string(number) + " " +
                                                 (component ? component : "-") + " " + text);
}
void progress(void* context, int percent) { static_cast<Seen*>(context)->progress.push_back(percent); }

TEST(UiBridge, ForwardsToTheRegisteredSinkOnly) {
  qvxReportMessage(1, nullptr, "lost");  // no sink: nowhere, and no crash
  qvxUpdateProgressBar(5);

  Seen seen;
  QvxUiSink sink{&report, &progress, &seen};
  QvxSetUiSink(&sink);
  qvxReportMessage(552, "BIF", "text");
  qvxReportMessage(1101, nullptr, "");
  qvxUpdateProgressBar(37);
  QvxSetUiSink(nullptr);
  qvxReportMessage(2, nullptr, "after");

  EXPECT_EQ(seen.reports, (std::vector<std::string>{"552 BIF text", "1101 - "}));
  EXPECT_EQ(seen.progress, std::vector<int>{37});
}

}  // namespace
