// Request blocks and contexts for the linguistic library's tests.
#pragma once
#include <gtest/gtest.h>

#include <cstring>

#include "context/context.h"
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

// A context started on a test's own table, which outlives it.
inline LX_HNLPSERV startContext(const EngineOps& ops) {
  LX_CB cb = request(512);
  NlpStartContext(cb, ops);
  EXPECT_EQ(cb.lx_rc, 73);
  return cb.lx_serv_area_p;
}

inline uint16_t endContext(LX_HNLPSERV handle) {
  LX_CB cb = request(513, handle);
  NlpEntry(&cb);
  return cb.lx_rc;
}

// Every test starts and ends without contexts and with allocations
// balanced.
class LexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("DICTPATH");
    live_ = liveAllocations();
  }
  void TearDown() override {
    for (LX_HNLPSERV h = 1; h <= contextTableSize(); ++h)
      if (findContext(h)) endContext(h);
    failAllocationAfter(0);
    EXPECT_EQ(contextTableSize(), 0);
    EXPECT_EQ(liveAllocations(), live_);
  }
  // The test's own operations table for a context: a copy of the table
  // the context runs on, whose rows the test may change. It lives as long
  // as the test, whose tear-down ends the context first.
  EngineOps& ownOps(Context& ctx) {
    if (ctx.ops != &ops_) {
      ops_ = *ctx.ops;
      ctx.ops = &ops_;
    }
    return ops_;
  }
  EngineOps& ownOps(LX_HNLPSERV handle) { return ownOps(*findContext(handle)); }
  // A context started on the fixture's own table (the one ownOps hands
  // out): the real one, with what the test set in it before, such as the
  // folders the context reads at its start.
  LX_HNLPSERV startOwnContext() { return startContext(ops_); }
  long live_ = 0;
  EngineOps ops_ = realEngineOps();
};

}  // namespace qvx::lex::test
