// The progress bar's line: stage, bar, percentage and status, cut to the terminal.
#include <gtest/gtest.h>

#include <string>

#include "progressbar.h"

namespace bookbuild {
namespace {

const std::string kStatus = "QVX1012W Formatting the text of the book.";

TEST(BarLine, ShowsStageBarPercentAndStatus) {
  const struct {
    int stage, stages, percent;
    std::string status, line;
  } cases[] = {
      {4, 7, 40, kStatus, "[4/7] [############..................]  40% " + kStatus},
      {1, 7, 0, "QVX1099W The book build has started.",
       "[1/7] [..............................]   0% QVX1099W The book build has started."},
      {7, 7, 100, "", "[7/7] [##############################] 100%"},
      // Out of range percentages stay on the bar; no stage, no count.
      {0, 7, 140, "x", "[##############################] 100% x"},
      {2, 7, -5, "x", "[2/7] [..............................]   0% x"},
      {3, 7, 99, "x", "[3/7] [#############################.]  99% x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(barLine(c.stage, c.stages, c.percent, c.status, 200), c.line);
  }
}

// A narrow terminal gets the line cut to its width, whole characters only
// (the status is UTF-8: "ü" is two bytes, one character).
TEST(BarLine, IsCutToTheWidthNeverInsideACharacter) {
  const std::string full = barLine(4, 7, 40, kStatus, 200);
  EXPECT_EQ(barLine(4, 7, 40, kStatus, 20), full.substr(0, 20));
  EXPECT_EQ(barLine(4, 7, 40, kStatus, full.size()), full);
  EXPECT_EQ(barLine(4, 7, 40, kStatus, 0), "");
  const std::string head = "[4/7] [############..................]  40% ";
  EXPECT_EQ(barLine(4, 7, 40, "\xC3\xBC" "ber", head.size() + 2), head + "\xC3\xBC" "b");
  EXPECT_EQ(barLine(4, 7, 40, "\xC3\xBC" "ber", head.size() + 1), head + "\xC3\xBC");
  EXPECT_EQ(barLine(4, 7, 40, "\xC3\xBC" "ber", head.size()), head);
}

}  // namespace
}  // namespace bookbuild
