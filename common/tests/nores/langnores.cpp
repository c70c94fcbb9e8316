// Runs against a copy of libbuildcmn.so in a folder without the resource
// library: no language node can be built, and nothing is left allocated
// (the sanitizer build's leak check sees every block).
#include <gtest/gtest.h>

#include "qvx/buildcmn/language.h"

TEST(LanguageTableWithoutResources, EveryNodeFailsWithOne) {
  LANGDATA* list = reinterpret_cast<LANGDATA*>(1);
  uint16_t count = 7;
  EXPECT_EQ(GetLangInfo(&list, "ENU", &count, ""), 1);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(count, 0);

  LANGDATA* node = nullptr;
  EXPECT_EQ(SetLangInfo(&node, 0), 1);
  EXPECT_EQ(node, nullptr);
}
