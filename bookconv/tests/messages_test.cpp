// Every message the converter writes has a text in the resource library.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "qvx/module.h"
#include "qvx/qvxres.h"

namespace {

TEST(ConverterMessages, EveryNumberTheConverterWritesHasAText) {
  std::string error;
  void* module = qvx::plat::loadModule(qvx::plat::modulePath(QVX_BIN_DIR, "QVXRES"), &error);
  ASSERT_NE(module, nullptr) << error;
  auto text = reinterpret_cast<QvxResStringFn>(qvx::plat::moduleEntry(module, QVX_RES_STRING_ENTRY));
  ASSERT_NE(text, nullptr);
  const unsigned numbers[] = {502,  5002, 5004, 5006, 5008, 5010, 5012, 5014, 5016, 5018,
                              5019, 5042, 5044, 5046, 5048,
                              5020, 5026, 5028, 5030, 5038, 5040, 5043, 5045, 5047, 5049,
                              5051, 5053, 5055, 5057, 5088, 5090, 5094, 5108, 5109, 5138,
                              // pass 0: the BIF readers, their driver, the text formatter
                              5140, 5182, 5184, 5186, 5276, 5280, 5358, 5360, 5373, 5375,
                              // pass 1: a text line cut at 255 characters
                              5397,
                              // tables: overlapping spans, tags a cell line passes over
                              5126, 5058};
  for (unsigned n : numbers) {
    char buffer[257];
    EXPECT_GT(text(n, buffer, sizeof buffer), 0) << "no text for " << n;
  }
  qvx::plat::freeModule(module);
}

}  // namespace
