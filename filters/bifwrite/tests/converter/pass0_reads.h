// The converter's pass 0 as an independent reader of what the write filter wrote.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "blocks_testkit.h"

namespace qvx::bifw::test {

// Pass 0 over the whole BIF file: it runs through and writes no message.
inline void ExpectPass0ReadsBif(const std::string& bif) {
  // The pass-0 kit writes the document type declaration itself.
  conv::test::BlockRun run = conv::test::runBlocks(bif.substr(bif.find('>') + 1));
  EXPECT_EQ(run.code, 0) << bif;
  for (const auto& message : run.messages) ADD_FAILURE() << "pass 0 message " << message.number << "\n" << bif;
}

}  // namespace qvx::bifw::test
