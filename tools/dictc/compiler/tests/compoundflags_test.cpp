// Compound flags in the compiler's input: refused beside stems and for a
// word without letter codes; a dictionary with them differs from one without.
#include <gtest/gtest.h>

#include "qvx/dictc/dictc.h"

namespace qvx::dictc {
namespace {

bool compile(const CompileOptions& o, std::vector<uint8_t>& image, std::string& error) {
  return compileDictionary({{"Haus", "noun", {}}, {"Tür", "noun", {}}}, o, image, error);
}

TEST(CompoundFlags, RefusedWhereTheValueFieldIsTaken) {
  std::vector<uint8_t> image;
  std::string error;
  CompileOptions withStems;
  withStems.compoundFlags = {{"haus", kCompoundBegin}};
  withStems.endings = {{0, ""}};
  withStems.stemClasses = {{0}};
  withStems.stems = {{"geh", 0}};
  EXPECT_FALSE(compile(withStems, image, error));
  EXPECT_NE(error.find("stems"), std::string::npos) << error;
  CompileOptions noCodes;
  noCodes.compoundFlags = {{"a b", kCompoundBegin}};
  error.clear();
  EXPECT_FALSE(compile(noCodes, image, error));
  EXPECT_NE(error.find("a b"), std::string::npos) << error;
}

TEST(CompoundFlags, SmallLettersFlagEveryCase) {
  std::vector<uint8_t> plain, small, capital;
  std::string error;
  CompileOptions o;
  ASSERT_TRUE(compile(o, plain, error)) << error;
  o.compoundFlags = {{"haus", kCompoundBegin}};
  ASSERT_TRUE(compile(o, small, error)) << error;
  o.compoundFlags = {{"Haus", kCompoundBegin}};
  ASSERT_TRUE(compile(o, capital, error)) << error;
  EXPECT_NE(plain, small);
  EXPECT_EQ(small, capital);
}

}  // namespace
}  // namespace qvx::dictc
