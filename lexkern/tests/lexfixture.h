// Request blocks and contexts for the linguistic library's tests.
#pragma once
#include <gtest/gtest.h>

#include <cstring>

#include "context/context.h"
#include "entry/services.h"
#include "qvx/lexkern/lxcb.h"
#include "services/lexalloc.h"

namespace qvx::lex::test {

// A zeroed block with a function code.
inline LX_CB request(uint16_t function, LX_HNLPSERV handle = 0) {
  LX_CB cb;
  std::memset(&cb, 0, sizeof cb);
  cb.lx_func_code = function;
  cb.lx_serv_area_p = handle;
  cb.lx_num_cpg = 850;
  return cb;
}

inline LX_HNLPSERV startContext() {
  LX_CB cb = request(512);
  NlpEntry(&cb);
  EXPECT_EQ(cb.lx_rc, 73);
  return cb.lx_serv_area_p;
}

inline uint16_t endContext(LX_HNLPSERV handle) {
  LX_CB cb = request(513, handle);
  NlpEntry(&cb);
  return cb.lx_rc;
}

// Every test starts and ends without contexts, services tables at their defaults and
// allocations balanced.
class LexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetServices();
    unsetenv("DICTPATH");
    live_ = liveAllocations();
  }
  void TearDown() override {
    for (LX_HNLPSERV h = 1; h <= contextTableSize(); ++h)
      if (findContext(h)) endContext(h);
    failAllocationAfter(0);
    resetServices();
    EXPECT_EQ(contextTableSize(), 0);
    EXPECT_EQ(liveAllocations(), live_);
  }
  long live_ = 0;
};

}  // namespace qvx::lex::test
