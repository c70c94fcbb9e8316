// The request entry: refusals, handles, continuation, the status map and the
// services tables of the subsystems.
#include <gtest/gtest.h>

#include <string>

#include "lexfixture.h"
#include "qvx/lexkern/status.h"
#include "qvx/namedmutex.h"
#include "qvx/buildcmn/stage.h"

namespace qvx::lex::test {
namespace {

using Entry = LexTest;

// A reading of a user dictionary that always has more to deliver.
uint16_t answerWithMore(LX_CB& cb, Context&) {
  // The entry carries this flag over into the context's more, which is what lets a later
  // continuation through.
  cb.lx_cont_reply_f = 1;
  return 73;
}

TEST_F(Entry, NullRequestReturnsAtOnce) { NlpEntry(nullptr); }

TEST_F(Entry, StartAnswersHandleAndVersion) {
  LX_CB cb = request(512);
  // Stale values go in first, so the checks below show that the start overwrites them: 9 becomes
  // 2, and 5 becomes 0.
  cb.lx_version_num = 9;
  cb.lx_reply_used = 5;
  cb.lx_cont_reply_f = 1;
  NlpEntry(&cb);
  EXPECT_EQ(cb.lx_rc, 73);
  EXPECT_EQ(cb.lx_serv_area_p, 1);
  EXPECT_EQ(cb.lx_version_num, 2);
  EXPECT_EQ(cb.lx_reply_used, 0u);
  EXPECT_EQ(cb.lx_cont_reply_f, 0);
  Context* ctx = findContext(1);
  ASSERT_NE(ctx, nullptr);
  // Six characters are taken by length, so the marks need no terminating zero.
  EXPECT_EQ(std::string(ctx->startEye, 6), "SA>>>>");
  EXPECT_EQ(std::string(ctx->endEye, 6), "<<<<SA");
  ASSERT_NE(ctx->currentPage, nullptr);
  EXPECT_EQ(ctx->currentPage->number, 850u);
  EXPECT_EQ(endContext(1), 73);
}

TEST_F(Entry, StartAsContinuationCreatesNothing) {
  LX_CB cb = request(512);
  cb.lx_rqst_type = 1;
  NlpEntry(&cb);
  EXPECT_EQ(cb.lx_rc, 27);
  // The refusal comes before the table is made, so nothing is left to end.
  EXPECT_EQ(contextTableSize(), 0);
}

TEST_F(Entry, HandlesThatNameNoContext) {
  LX_HNLPSERV live = startContext();
  LX_HNLPSERV ended = startContext();
  ASSERT_EQ(endContext(ended), 73);
  // Four ways to miss: zero, a slot already emptied, slot 4, which is inside the table of four but
  // was not filled, and 999, which lies beyond the table.
  for (LX_HNLPSERV handle : {LX_HNLPSERV(0), ended, LX_HNLPSERV(4), LX_HNLPSERV(999)}) {
    for (uint16_t function : {17, 9, 513, 3841}) {
      LX_CB cb = request(function, handle);
      NlpEntry(&cb);
      EXPECT_EQ(cb.lx_rc, 28) << "handle " << handle << " function " << function;
    }
  }
  // The refused requests must leave the neighbouring context usable.
  EXPECT_EQ(endContext(live), 73);
}

TEST_F(Entry, TableGrowsByFourAndReusesSlots) {
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(startContext(), i);
  EXPECT_EQ(contextTableSize(), 4);
  // Handles count from 1, so the fifth start finds slots 1 to 4 taken and the table grows from 4
  // to 8.
  EXPECT_EQ(startContext(), 5);
  EXPECT_EQ(contextTableSize(), 8);
  ASSERT_EQ(endContext(2), 73);
  EXPECT_NE(findContext(1), nullptr);
  EXPECT_NE(findContext(3), nullptr);
  // The emptied slot 2 is taken before the unused slots 6 to 8.
  EXPECT_EQ(startContext(), 2);
  for (LX_HNLPSERV h = 1; h <= 5; ++h) ASSERT_EQ(endContext(h), 73);
  // Ending the last context gives up the table itself, so the size falls from 8 to 0.
  EXPECT_EQ(contextTableSize(), 0);
  EXPECT_EQ(startContext(), 1);  // a fresh table
}

// The refusals a request meets before its handler, on single-byte pages.
struct Refusal {
  // Only labels the row in a failure message; the request does not see it.
  const char* what;
  uint16_t function;
  uint8_t format;
  uint16_t rqstType;
  uint16_t codePage;
  uint16_t tokens;
  uint16_t elements;
  uint16_t rc;
};

class RefusalMatrix : public LexTest, public ::testing::WithParamInterface<Refusal> {};

// The test gives the request no element list, so a row with a count above zero is a count without
// a list.
TEST_P(RefusalMatrix, Answers) {
  const Refusal& r = GetParam();
  LX_HNLPSERV h = startContext();
  LX_CB cb = request(r.function, h);
  cb.lx_elt_format = r.format;
  cb.lx_rqst_type = r.rqstType;
  cb.lx_num_cpg = r.codePage;
  cb.lx_dict_tkns_ct = r.tokens;
  cb.lx_elements_ct = r.elements;
  NlpEntry(&cb);
  EXPECT_EQ(cb.lx_rc, r.rc) << r.what;
  // The version is written on refused requests too.
  EXPECT_EQ(cb.lx_version_num, 2);
}

// Each row runs on a context just started, whose more flag is clear; that is why function 1 as a
// continuation answers 27. The first check that fails decides the code, so a new row should break
// no earlier rule than the one it is for.
INSTANTIATE_TEST_SUITE_P(
    Entry, RefusalMatrix,
    ::testing::Values(
        Refusal{"unknown function 6", 6, 1, 0, 850, 0, 0, 19},
        Refusal{"unknown function 7", 7, 1, 0, 850, 0, 0, 19},
        Refusal{"unknown function 12", 12, 1, 0, 850, 0, 0, 19},
        Refusal{"unknown function 19", 19, 1, 0, 850, 0, 0, 19},
        Refusal{"unknown function 1025", 1025, 1, 0, 850, 0, 0, 19},
        Refusal{"verify with format 2", 1, 2, 0, 850, 0, 0, 14},
        Refusal{"aid with format 0", 2, 0, 0, 850, 0, 0, 14},
        Refusal{"tokenize with format 1", 257, 1, 0, 850, 0, 0, 14},
        Refusal{"save with two tokens", 23, 1, 0, 850, 2, 0, 12},
        Refusal{"one-dictionary aid with two tokens", 1024, 1, 0, 850, 2, 0, 12},
        Refusal{"token count above the array", 17, 1, 0, 850, 21, 0, 12},
        Refusal{"token count above the array, function 9", 9, 1, 0, 850, 300, 0, 12},
        Refusal{"elements counted but no list", 24, 1, 0, 850, 1, 3, 13},
        Refusal{"elements counted but no list, function 17 (its own code)", 17, 1, 0, 850, 1, 3, 44},
        Refusal{"elements counted but no list, function 18 (its own code)", 18, 1, 0, 850, 1, 3, 44},
        Refusal{"code page 0", 17, 1, 0, 0, 1, 0, 109},
        Refusal{"code page 437", 17, 1, 0, 437, 1, 0, 109},
        Refusal{"deactivate skips the code page", 10, 1, 0, 437, 0, 0, 12},
        Refusal{"3841 as continuation", 3841, 0, 1, 500, 0, 0, 27},
        Refusal{"continuation without more", 1, 1, 1, 850, 0, 0, 27},
        Refusal{"tokenize without elements", 258, 0, 0, 850, 0, 0, 13}));

TEST_F(Entry, ContinuationChecksAgainstThePreviousRequest) {
  LX_HNLPSERV h = startContext();
  Context* ctx = findContext(h);
  // Replaces the service in this context's own table, so that function 22 ends with 73 and more to
  // come without a real dictionary.
  ownOps(h).userdict.readUserDict = answerWithMore;
  LX_CB cb = request(22, h);
  NlpEntry(&cb);
  ASSERT_EQ(cb.lx_rc, 73);
  EXPECT_EQ(ctx->more, 1);
  cb.lx_rqst_type = 1;
  cb.lx_elt_format = 7;  // function 22 continues whatever the format
  NlpEntry(&cb);
  EXPECT_EQ(cb.lx_rc, 73);
  LX_CB other = request(1, h);
  other.lx_rqst_type = 1;
  other.lx_elt_format = 7;
  NlpEntry(&other);
  EXPECT_EQ(other.lx_rc, 54);  // format differs before the code is compared
  EXPECT_EQ(ctx->more, 0);
  NlpEntry(&cb);  // more was cleared by the refusal
  EXPECT_EQ(cb.lx_rc, 27);
}

TEST_F(Entry, ContinuationWithAnotherFunctionAnswers53) {
  LX_HNLPSERV h = startContext();
  ownOps(h).userdict.readUserDict = answerWithMore;
  LX_CB cb = request(22, h);
  // Both requests use format 1, because a differing format would answer 54 before the functions 22
  // and 1 were compared.
  cb.lx_elt_format = 1;
  NlpEntry(&cb);
  LX_CB next = request(1, h);
  next.lx_rqst_type = 1;
  next.lx_elt_format = 1;
  NlpEntry(&next);
  EXPECT_EQ(next.lx_rc, 53);
}

TEST_F(Entry, UnknownFunctionBecomesThePreviousCode) {
  LX_HNLPSERV h = startContext();
  Context* ctx = findContext(h);
  // Set directly, as if an earlier request had left more to deliver.
  ctx->more = 1;
  LX_CB cb = request(19, h);
  NlpEntry(&cb);
  EXPECT_EQ(cb.lx_rc, 19);
  // The refused code is still stored, and more is cleared, so no continuation of the earlier
  // request can follow.
  EXPECT_EQ(ctx->prevFunction, 19);
  EXPECT_EQ(ctx->more, 0);
}

TEST_F(Entry, RefusedContinuationOf3841ChangesOnlyTheMoreFlag) {
  LX_HNLPSERV h = startContext();
  Context* ctx = findContext(h);
  ctx->more = 1;
  // Seeded so that the check below can tell a kept code from one overwritten with 3841. An unknown
  // function does overwrite it.
  ctx->prevFunction = 17;
  LX_CB cb = request(3841, h);
  cb.lx_rqst_type = 1;
  // Differs from page 850, which a context starts with, so the switch is visible.
  cb.lx_num_cpg = 500;
  NlpEntry(&cb);
  EXPECT_EQ(cb.lx_rc, 27);
  EXPECT_EQ(ctx->more, 0);
  EXPECT_EQ(ctx->prevFunction, 17);
  EXPECT_EQ(ctx->currentPage->number, 500u);  // the checks ran first
}

TEST_F(Entry, MorphologyRequestReachesItsServiceAndIsChecked) {
  LX_HNLPSERV h = startContext();
  LX_CB cb = request(17, h);
  cb.lx_num_cpg = 500;
  // List, count, format, page and token count all pass the entry's own checks, so the answer 69
  // has to come from the service behind them.
  LX_ELEMENT element{};
  cb.lx_elements_p = &element;
  cb.lx_elements_ct = 1;
  cb.lx_elt_format = 1;
  cb.lx_dict_tkns_ct = 1;
  NlpEntry(&cb);
  EXPECT_EQ(cb.lx_rc, 69);  // no reply area
}

TEST_F(Entry, EngineExitsAreCaughtAtTheEntry) {
  LX_HNLPSERV h = startContext();
  struct Case {
    // A plain function pointer, which the lambdas below convert to because they capture nothing.
    uint16_t (*handler)(LX_CB&, Context&);
    uint16_t rc;
  };
  // The status inside a StageExit goes through the status map: 0x100 gives 87, 0x400 gives 47, and
  // the unknown 0x7777 falls back to 86. Running out of memory gives 60, and a thrown value of
  // another type gives 86.
  const Case cases[] = {
      {[](LX_CB&, Context&) -> uint16_t { throw StageExit(0x100); }, 87},
      {[](LX_CB&, Context&) -> uint16_t { throw StageExit(0x7777); }, 86},
      {[](LX_CB&, Context&) -> uint16_t { throw StageExit(0x400); }, 47},
      {[](LX_CB&, Context&) -> uint16_t { throw std::bad_alloc(); }, 60},
      {[](LX_CB&, Context&) -> uint16_t { throw 42; }, 86},
  };
  // All cases share one context, so each caught exit must leave it fit for the next request.
  for (const Case& c : cases) {
    ownOps(h).morph.analyse = c.handler;
    LX_CB cb = request(17, h);
    NlpEntry(&cb);
    EXPECT_EQ(cb.lx_rc, c.rc);
  }
}

TEST_F(Entry, FirstFaultIsCopiedWith86AndKeptOnce) {
  LX_HNLPSERV h = startContext();
  recordFault(*findContext(h), 303, "LXMORPH");
  // The second fault must not replace the first, so the reply below carries 303 and LXMORPH.
  recordFault(*findContext(h), 999, "LATER");
  ownOps(h).morph.analyse = [](LX_CB&, Context&) -> uint16_t { return 86; };
  LX_CB cb = request(17, h);
  NlpEntry(&cb);
  EXPECT_EQ(cb.lx_rc, 86);
  EXPECT_EQ(cb.lx_unexpected_ln, 303u);
  EXPECT_STREQ(cb.lx_unexpected_fn, "LXMORPH");
}

TEST_F(Entry, FirstTokenPairAndMoreFromTheTokenizer) {
  LX_HNLPSERV h = startContext();
  // Static, because a lambda without captures can use it and still convert to a function pointer.
  static int token;
  ownOps(h).analysis.tokenize = [](LX_CB&, Context&, void*& first, bool& more) -> uint16_t {
    first = &token;
    more = true;
    return 73;
  };
  ownOps(h).analysis.tokenHandle = [](void*, Context&) -> LX_HTOKEN { return 7; };
  ownOps(h).analysis.setTokLanguage = [](Context&, uint16_t) -> uint16_t { return 73; };
  LX_CB cb = request(257, h);
  NlpEntry(&cb);
  EXPECT_EQ(cb.lx_rc, 73);
  EXPECT_EQ(cb.lx_hFirstToken, 7);
  EXPECT_EQ(cb.lx_cont_reply_f, 1);
  // The token handle fills the upper 16 bits and the context handle the lower: token 7 with
  // context 1 gives 0x70001.
  EXPECT_EQ(cb.lx_first_tkn_p, (7u << 16) | h);
  EXPECT_EQ(findContext(h)->more, 1);
  // Ending the context sets the member too, from the block's token handle
  // and the context handle, which the end has cleared.
  cb.lx_func_code = 513;
  NlpEntry(&cb);
  EXPECT_EQ(cb.lx_rc, 73);
  EXPECT_EQ(cb.lx_serv_area_p, 0);
  EXPECT_EQ(cb.lx_first_tkn_p, 7u << 16);
  LX_HNLPSERV other = startContext();
  LX_CB end = request(513, other);
  // A stale value that must not survive. With no token handle in the block and the context handle
  // cleared, the pair comes to 0.
  end.lx_first_tkn_p = 0xDEADu;
  NlpEntry(&end);
  EXPECT_EQ(end.lx_rc, 73);
  EXPECT_EQ(end.lx_first_tkn_p, 0u);
}

TEST_F(Entry, AidCopiesPerDictionaryValues) {
  LX_HNLPSERV h = startContext();
  ownOps(h).words.aid = [](LX_CB&, Context&) -> uint16_t { return 73; };
  // The return value is the number of entries filled, here 2, and the entry copies them to lx_uint
  // in the same order.
  ownOps(h).words.aidValues = [](Context&, uint16_t* v, int) {
    v[0] = 11;
    v[1] = 22;
    return 2;
  };
  LX_CB cb = request(2, h);
  cb.lx_elt_format = 1;
  NlpEntry(&cb);
  EXPECT_EQ(cb.lx_rc, 73);
  EXPECT_EQ(cb.lx_uint[0], 11);
  EXPECT_EQ(cb.lx_uint[1], 22);
}

// Several statuses share a code, such as 0x401 and 0x402, which both give 49, so a code cannot be
// turned back into its status.
TEST_F(Entry, StatusMapEveryPair) {
  const std::pair<uint16_t, uint16_t> pairs[] = {
      {0x000, 73}, {0x001, 73}, {0x002, 39}, {0x003, 81}, {0x004, 76},  {0x005, 86},
      {0x100, 87}, {0x101, 65}, {0x102, 62}, {0x104, 90}, {0x105, 42},  {0x106, 86},
      {0x107, 43}, {0x108, 10}, {0x109, 9},  {0x10A, 104}, {0x10B, 9},  {0x200, 86},
      {0x201, 19}, {0x202, 11}, {0x203, 37}, {0x204, 86}, {0x205, 25},  {0x206, 93},
      {0x208, 12}, {0x209, 86}, {0x400, 47}, {0x401, 49}, {0x402, 49},  {0x403, 50},
      {0x404, 48}, {0x405, 51}, {0x406, 58}, {0x408, 86}};
  for (auto [status, rc] : pairs) EXPECT_EQ(NlpMapEngineStatus(status), rc) << status;
  // Values in the gaps between the listed ones and far beyond them fall back to 86, which some
  // listed statuses also give.
  for (uint16_t unknown : {0x006, 0x103, 0x207, 0x407, 0xFFFF})
    EXPECT_EQ(NlpMapEngineStatus(unknown), 86) << unknown;
}

TEST_F(Entry, StartThatRunsOutOfMemoryFreesWhatItMade) {
  // Each round makes a later allocation fail, until the start needs fewer than n and succeeds; the
  // loop then stops. If the start comes to make 12 or more allocations, raise the limit, or the
  // later ones go untested.
  for (int n = 1; n <= 12; ++n) {
    failAllocationAfter(n);
    LX_CB cb = request(512);
    NlpEntry(&cb);
    // Switched off before the checks, so that ending the context and the next round are not hit by
    // a failure still pending.
    failAllocationAfter(0);
    if (cb.lx_rc == 73) {
      ASSERT_EQ(endContext(cb.lx_serv_area_p), 73);
      break;
    }
    EXPECT_EQ(cb.lx_rc, 60) << "allocation " << n;
    EXPECT_EQ(cb.lx_serv_area_p, 0) << "allocation " << n;
    EXPECT_EQ(contextTableSize(), 0) << "allocation " << n;
    // Everything made before the failing allocation must be released again, which brings the count
    // back to the fixture's live_.
    EXPECT_EQ(liveAllocations(), live_) << "allocation " << n;
  }
}

TEST_F(Entry, StartDoesNotGoOnWithoutTheLock) {
  // A second object with the same name holds the lock that starting and ending a context need.
  plat::NamedMutex other("POE_INIT_TERM");
  ASSERT_EQ(other.lock(), 0);
  // Shortens the wait so that the test does not sit through the usual 5000; the last line puts
  // that back for the tests that follow.
  setContextLockWait(50);
  LX_CB cb = request(512);
  NlpEntry(&cb);
  EXPECT_EQ(cb.lx_rc, 86);
  EXPECT_EQ(cb.lx_serv_area_p, 0);
  EXPECT_EQ(contextTableSize(), 0);
  // No context was made, so this 86 comes without a recorded fault and the line stays 0.
  EXPECT_EQ(cb.lx_unexpected_ln, 0u);
  other.unlock();
  setContextLockWait(5000);
}

TEST_F(Entry, EndWithoutTheLockStillEmptiesTheSlot) {
  LX_HNLPSERV h = startContext();
  plat::NamedMutex other("POE_INIT_TERM");
  ASSERT_EQ(other.lock(), 0);
  setContextLockWait(50);
  // The answer is 86 although the context is gone, so a caller must not take this code to mean
  // that the handle still works.
  EXPECT_EQ(endContext(h), 86);
  EXPECT_EQ(findContext(h), nullptr);
  other.unlock();
  setContextLockWait(5000);
}

TEST_F(Entry, EndThatCannotDeactivateReportsTheFault) {
  LX_HNLPSERV h = startContext();
  // Marks a dictionary slot as active by hand, so that the end has something to deactivate.
  findContext(h)->dicts[3].active = 1;
  ownOps(h).dict.deactivateSlot = [](Context& ctx, int slot) -> uint16_t {
    // The slot is cleared even though the call reports failure.
    ctx.dicts[slot] = {};
    return 58;
  };
  LX_CB cb = request(513, h);
  NlpEntry(&cb);
  // The 58 from the deactivation is not passed on: the caller gets 86, with the line of the
  // recorded fault.
  EXPECT_EQ(cb.lx_rc, 86);
  EXPECT_EQ(cb.lx_unexpected_ln, 318u);
  EXPECT_EQ(cb.lx_serv_area_p, 0);
  // The end goes through despite the fault, and both the slot and the caller's handle are cleared.
  EXPECT_EQ(findContext(h), nullptr);
}

}  // namespace
}  // namespace qvx::lex::test
