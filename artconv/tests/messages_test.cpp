// Every message number the picture converter writes has a text in the
// resource library.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qvx/module.h"
#include "qvx/qvxres.h"

namespace {

TEST(ArtconvMessages, EveryNumberHasAText) {
  std::string error;
  void* module = qvx::plat::loadModule(qvx::plat::modulePath(QVX_BIN_DIR, "QVXRES"), &error);
  ASSERT_NE(module, nullptr) << error;
  auto text = reinterpret_cast<QvxResStringFn>(qvx::plat::moduleEntry(module, QVX_RES_STRING_ENTRY));
  ASSERT_NE(text, nullptr);
  std::vector<unsigned> numbers = {5700, 5702, 5715, 5716, 5720, 5730, 5732, 5766};
  // Every number the filter codes map to, grouped or in detail.
  for (unsigned n = 5802; n <= 5818; n += 2) numbers.push_back(n);
  for (unsigned n = 5822; n <= 5858; n += 2) numbers.push_back(n);
  for (unsigned n = 5862; n <= 5876; n += 2) numbers.push_back(n);
  for (unsigned n : {5882u, 5884u, 5886u, 5898u}) numbers.push_back(n);
  for (unsigned number : numbers) {
    char buffer[257];
    EXPECT_GT(text(number, buffer, sizeof buffer), 0) << "no text for " << number;
  }
  qvx::plat::freeModule(module);
}

}  // namespace
