// The two sides a contract test runs on: the fake operations table and the
// real engine, named so in the test names.
#pragma once
#include <gtest/gtest.h>

#include <string>

namespace qvx::lex::test {

enum class Side { Fakes, Real };

inline std::string sideName(const ::testing::TestParamInfo<Side>& info) {
  return info.param == Side::Fakes ? "Fakes" : "Real";
}

}  // namespace qvx::lex::test
