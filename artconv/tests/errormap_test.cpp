// Filter codes of the picture filter modules and the numbers they become.
#include "filters/errormap.h"

#include <gtest/gtest.h>

namespace qvx::artconv {
namespace {

struct Case {
  int32_t code;
  int grouped;  // debug off
  int detail;   // debug on
};

TEST(FilterErrorMap, CodesGroupedAndInDetail) {
  const Case cases[] = {
      {0, 0, 0},
      {5301, 5806, 5822},
      {5303, 5804, 5826},
      {5312, 5802, 5844},
      {5318, -5816, -5856},
      {5311, -5812, -5842},
      {5350, -5818, -5870},
      {5341, 5814, 5862},
      {5353, -5816, -5876},
      {5319, 5860, 5860},  // a picture declaring more pixels than it can hold: a warning
      // Outside the table, unset entries, and the last entry: never success.
      {5399, -5898, -5898},
      {5299, -5898, -5898},
      {5400, -5898, -5898},
      {5300, -5898, -5898},
      {5330, -5898, -5898},
      {-1, -5898, -5898},
  };
  bldginit block{};
  for (const Case& c : cases) {
    block.debug = 0;
    EXPECT_EQ(qvxIMKerrorToBuildGerror(block, c.code), c.grouped) << c.code;
    block.debug = 1;
    EXPECT_EQ(qvxIMKerrorToBuildGerror(block, c.code), c.detail) << c.code << " debug";
  }
}

}  // namespace
}  // namespace qvx::artconv
