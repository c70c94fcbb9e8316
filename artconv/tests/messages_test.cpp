// Every message number the picture converter writes has a text in the
// resource library.
#include <gtest/gtest.h>

#include <string>

#include "qvx/module.h"
#include "qvx/qvxres.h"

namespace {

TEST(ArtconvMessages, EveryNumberHasAText) {
  std::string error;
  void* module = qvx::plat::loadModule(qvx::plat::modulePath(QVX_BIN_DIR, "QVXRES"), &error);
  ASSERT_NE(module, nullptr) << error;
  auto text = reinterpret_cast<QvxResStringFn>(qvx::plat::moduleEntry(module, QVX_RES_STRING_ENTRY));
  ASSERT_NE(text, nullptr);
  for (unsigned number : {5700u, 5702u, 5715u, 5716u, 5720u, 5732u, 5766u}) {
    char buffer[257];
    EXPECT_GT(text(number, buffer, sizeof buffer), 0) << "no text for " << number;
  }
  qvx::plat::freeModule(module);
}

}  // namespace
