// The set-up the pass-1 tests share: a claimed conversion with its
// vocabulary and string service, a pass-1 output file and its records.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ground/context/convstate.h"
#include "convtest.h"

namespace convtest {

using Records = std::vector<std::string>;

// The records of a work file, without their CR LF.
Records recordsOf(FILE* file);

// A conversion in code page 850 with its vocabulary built, the string
// service open and `out` a scratch file for what a test writes.
class Pass1Fixture : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  Records records() { return recordsOf(out); }

  StateScope scope;
  MessageLog log;
  qvx::conv::ConverterState& s = scope.state();
  FILE* out = nullptr;
};

// Besides: a book in a work folder of its own (base name "BW1", document
// "doc.bif" there, pictures included), its state filled as the driver fills
// it, the index started and `out` the pass's output file.
class Pass1BookFixture : public Pass1Fixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  TempFolder dir;
  Q7BookInfo info{};
  std::string document;
};

}  // namespace convtest
