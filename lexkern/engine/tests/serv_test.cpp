// The engine service handlers and the dispatcher through the request entry:
// the checks before the engine, the kinds without an engine, and faults
// raised inside a sub-engine.
#include "context/context.h"
#include "engine/engineint.h"
#include "engine/serv/serv.h"
#include "wordrequest.h"

namespace qvx::lex::engine::test {
namespace {

// Sends whole requests through the entry point and checks the answer code, the reply fields and
// the recorded fault. A test activates a small dictionary, fills a WordRequest with its token and
// runs it. Where a failure inside the engine is needed, the beforeSubEngine hook of the context
// raises a status, or notes that a sub-engine was reached. Recorded faults belong to the context
// and the first one stays, so tests that compare several faults start a context for each.
class ServTest : public EngineTest {
 protected:
  uint8_t dictionary() {
    return activate("words.dic", lex::test::compileList("house\tnoun\thouses\napple\tnoun\tapples\n"));
  }
};

TEST_F(ServTest, ChecksBeforeTheEngineAndKindsWithoutOne) {
  uint8_t token = dictionary();
  // For functions 2, 3, 4 and 8 a refused row breaks one condition at a time, so 69 and 13 can be
  // traced to the reply size and the elements. Functions 1 and 26 have no reply area in their rows
  // and still answer 13.
  struct Case {
    const char* what;
    uint16_t function;
    size_t reply;      // 0: no reply area
    bool elements;
    uint16_t rc;
  } cases[] = {
      {"aid, reply size 0", 2, 0, true, 69},
      {"hyphenation, reply size 0", 3, 0, true, 69},
      {"function 4, reply size 0", 4, 0, true, 69},
      {"decomposition, reply size 0", 8, 0, true, 69},
      {"verification, no elements", 1, 0, false, 13},
      {"aid, no elements", 2, 64, false, 13},
      {"hyphenation, no elements", 3, 64, false, 13},
      {"function 4, no elements", 4, 64, false, 13},
      {"decomposition, no elements", 8, 64, false, 13},
      {"multi-word, no elements", 26, 0, false, 13},
      {"aid of a known word", 2, 64, true, 73},
      {"distance aid of a known word", 1024, 64, true, 73},
      {"hyphenation without a line end", 3, 64, true, 81},
      {"decomposition of a word that is no compound", 8, 64, true, 104},
      {"function 4 codes the word", 4, 64, true, 73},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WordRequest rq(c.function, handle_, c.elements ? std::vector<std::string>{"house"} : std::vector<std::string>{},
                   {token});
    rq.withReply(c.reply);
    rq.cb.lx_spell_ver_f = 1;
    EXPECT_EQ(rq.run(), c.rc);
    if (c.function == 4 && c.rc == 73) {
      EXPECT_GT(rq.cb.lx_reply_used, 0u);
    }
  }
}

// Function 2 and 1024 reach the aid engine through the handler: the group
// count, the bytes used and, in single-dictionary mode, the measures.
TEST_F(ServTest, AidAnswersThroughTheRequestEntry) {
  // "hous" is not in the list, and the answer is one group from the one dictionary named.
  uint8_t token = dictionary();
  WordRequest aid(2, handle_, {"hous"}, {token});
  aid.withReply(256);
  EXPECT_EQ(aid.run(), 73);
  EXPECT_EQ(aid.cb.lx_delivered_out_units, 1u);
  EXPECT_GT(aid.cb.lx_reply_used, 0u);
  EXPECT_EQ(aid.cb.lx_dict_found_in, 0u);

  WordRequest single(1024, handle_, {"hous"}, {token});
  single.withReply(256);
  single.cb.lx_distance_meas = 2;
  EXPECT_EQ(single.run(), 73);
  EXPECT_EQ(single.cb.lx_delivered_out_units, 1u);
  EXPECT_EQ(single.cb.lx_uint[0], 1u);  // {h,o,u,s} against {e,h,o,s,u}
}

TEST_F(ServTest, VerificationWithoutOptionsRecordsItsFaultOncePerContext) {
  uint8_t token = dictionary();
  // lx_spell_ver_f is left unset here, and that alone makes function 1 answer 86.
  WordRequest rq(1, handle_, {"house"}, {token});
  EXPECT_EQ(rq.run(), 86);
  EXPECT_EQ(rq.cb.lx_unexpected_ln, 571u);
  EXPECT_STREQ(rq.cb.lx_unexpected_fn, "LXSERV");
  // A later fault of another handler leaves the first one standing.
  ownOps(handle_).words.beforeSubEngine = [](Engine& e) { raise(e, kStatusDamaged); };
  WordRequest multi(26, handle_, {"house"}, {token});
  EXPECT_EQ(multi.run(), 86);
  // Function 26 records 937 for this status in a fresh context, so 571 shows that the earlier
  // fault was kept.
  EXPECT_EQ(multi.cb.lx_unexpected_ln, 571u);
}

TEST_F(ServTest, AFaultInsideASubEngineIsMappedAndRecorded) {
  // The recorded number depends on the handler, as the same status gives 937, 321 and 571. The
  // statuses answered with 49 and 93 record nothing.
  struct Case {
    uint16_t function;
    uint16_t status;  // raised inside the sub-engine
    uint16_t rc;
    uint32_t fault;   // 0: none recorded
  } cases[] = {
      {26, kStatusDamaged, 86, 937},
      {4, kStatusDamaged, 86, 321},
      {1, kStatusDamaged, 86, 571},
      {1, kStatusFileNotFound, 49, 0},
      {26, kStatusOutputFull, 93, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.function);
    LX_HNLPSERV handle = lex::test::startContext();
    ASSERT_EQ(NlpSetSearchPath(handle, dir_.c_str()), 73);
    // activate works on handle_, so the new context stands in for the fixture's during this one
    // call. After the swap back, handle is the new context again, used for the hook, the request
    // and the ending.
    std::swap(handle, handle_);
    uint8_t own = activate("words.dic", lex::test::compileList("house\tnoun\n"));
    std::swap(handle, handle_);
    static uint16_t raised;
    // The hook captures nothing and can read raised only because it is static. It is assigned
    // apart from its declaration, since a static initialiser would run for the first case only.
    raised = c.status;
    ownOps(handle).words.beforeSubEngine = [](Engine& e) { raise(e, raised); };
    WordRequest rq(c.function, handle, {"house"}, {own});
    rq.withReply(64);
    // Without this flag function 1 ends in 86 with fault 571 by itself, which would hide the
    // status the hook raises.
    rq.cb.lx_spell_ver_f = 1;
    EXPECT_EQ(rq.run(), c.rc);
    EXPECT_EQ(rq.cb.lx_unexpected_ln, c.fault);
    EXPECT_EQ(lex::test::endContext(handle), 73);
  }
}

TEST_F(ServTest, WhatTheCallerLeftInAnElementIsNotMappedAsAStatus) {
  uint8_t token = dictionary();
  for (uint16_t function : {2, 8, 26}) {
    SCOPED_TRACE(function);
    WordRequest rq(function, handle_, {"house", "apple"}, {token});
    rq.withReply(64);
    for (LX_ELEMENT& e : rq.elements) e.lx_rc = 73;  // the answer of an earlier request
    rq.run();
    // The second element is checked, not the request's answer, which may differ between the three
    // functions. A leftover 73 taken for an internal status would show as 86.
    EXPECT_NE(rq.elements[1].lx_rc, 86);
  }
}

TEST_F(ServTest, TokenCountsBeyondTheListAreRefusedBeforeTheEngine) {
  uint8_t token = dictionary();
  static bool ran;
  // A static keeps its value when the test is repeated in one process, so it is cleared here.
  ran = false;
  ownOps(handle_).words.beforeSubEngine = [](Engine&) { ran = true; };
  for (uint16_t function : {1, 2, 3, 8, 26}) {
    SCOPED_TRACE(function);
    WordRequest rq(function, handle_, {"house"}, {token});
    rq.withReply(64);
    rq.cb.lx_spell_ver_f = 1;
    // The list holds one token while the count says 21. Reply area and option flag are set, so
    // that the count is the only ground for refusal.
    rq.cb.lx_dict_tkns_ct = 21;
    EXPECT_EQ(rq.run(), 12);
  }
  // One check after the loop covers the whole list of functions, as nothing clears the flag
  // between them.
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace qvx::lex::engine::test
