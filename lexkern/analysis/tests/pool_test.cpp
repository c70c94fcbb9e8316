// Token pools: starting a list, filling a pool, the free lists and the
// bound that keeps every handle within 16 bits.
#include <memory>

#include "tokfixture.h"

namespace qvx::lex::test {
namespace {

using Pools = TokenTest;

TEST_F(Pools, StartingAList) {
  struct Case {
    const char* what;
    bool base;
    uint32_t size;
    uint16_t rc;
  };
  const Case cases[] = {
      {"the minimum pool", true, kMinTokenPool, 73},
      {"one byte less", true, kMinTokenPool - 1, 93},
      {"no base", false, 4096, 5},
  };
  for (const Case& c : cases) {
    std::memset(pool1_, 0xEE, sizeof pool1_);
    usePool(c.base ? pool1_ : nullptr, c.size, kPool1);
    EXPECT_EQ(NlpStartTokenList(*ctx_), c.rc) << c.what;
  }
  // The minimum pool's header as started: an empty list closed by its head.
  usePool(pool1_, kMinTokenPool, kPool1);
  ASSERT_EQ(NlpStartTokenList(*ctx_), 73);
  const PoolHeader& hd = header();
  EXPECT_EQ(hd.freeBytes, 2 * kTokenRecordSize);
  EXPECT_EQ(hd.nextFree, kPoolHeaderSize);
  EXPECT_EQ(hd.tokenSize, kTokenRecordSize);
  EXPECT_EQ(hd.propertySize, kPropertyRecordSize);
  EXPECT_EQ(hd.textUnit, 2u);
  EXPECT_EQ(hd.context, handle_);
  EXPECT_EQ(hd.head.type, 255);
  EXPECT_EQ(hd.head.next, h(&hd.head));
  EXPECT_EQ(hd.head.prev, h(&hd.head));
  // Its two token records, then nothing.
  EXPECT_NE(NlpNewToken(*ctx_, 1, 0, 0, text_, 2, 0), nullptr);
  EXPECT_NE(NlpNewToken(*ctx_, 1, 0, 0, text_, 2, 0), nullptr);
  EXPECT_EQ(NlpNewToken(*ctx_, 1, 0, 0, text_, 2, 0), nullptr);
}

TEST_F(Pools, FillingUntilFull) {
  int tokens = 0;
  while (TokenRecord* t = NlpNewToken(*ctx_, 1, 0, 0, text_, 2, 0)) {
    NlpAppendToken(*ctx_, t);
    ++tokens;
  }
  EXPECT_EQ(tokens, int((sizeof pool1_ - kPoolHeaderSize) / kTokenRecordSize));
  EXPECT_EQ(header().tokenCount, uint32_t(tokens));
  EXPECT_LT(header().freeBytes, kTokenRecordSize);
  TokenRecord* first = tokenAt(*ctx_, NlpListHead(*ctx_)->next);
  EXPECT_EQ(NlpAddProperty(*ctx_, first, 0x3002, 1, 0), 76);
  EXPECT_EQ(NlpAllocText(*ctx_, 64), nullptr);
}

TEST_F(Pools, FreedRecordsAreTakenAgainWithTheCountsRight) {
  TokenRecord* a = add(0, 2);
  TokenRecord* b = add(3, 2);
  ASSERT_EQ(NlpAddProperty(*ctx_, a, 0x3002, 7, 0), 73);
  ASSERT_EQ(NlpAddProperty(*ctx_, a, 0x3003, 8, 0), 73);
  EXPECT_EQ(header().tokenCount, 2u);
  EXPECT_EQ(header().propertyCount, 2u);
  uint32_t nextFree = header().nextFree;

  NlpUnlinkToken(*ctx_, a);
  NlpFreeToken(*ctx_, a);
  EXPECT_EQ(header().tokenCount, 1u);
  EXPECT_EQ(header().propertyCount, 0u);
  EXPECT_EQ(header().tokenFreeList, h(a));
  EXPECT_NE(header().propertyFreeList, 0);

  // The freed records come back, last freed first, before any free byte.
  TokenRecord* again = NlpNewToken(*ctx_, 1, 0, 0, text_, 2, 0);
  EXPECT_EQ(again, a);
  PropertyRecord* p1 = NlpNewProperty(*ctx_, 1, 0);
  PropertyRecord* p2 = NlpNewProperty(*ctx_, 1, 0);
  ASSERT_NE(p1, nullptr);
  ASSERT_NE(p2, nullptr);
  EXPECT_NE(p1, p2);
  EXPECT_EQ(header().nextFree, nextFree);
  EXPECT_EQ(header().tokenFreeList, 0);
  EXPECT_EQ(header().propertyFreeList, 0);
  EXPECT_EQ(header().tokenCount, 2u);
  EXPECT_EQ(header().propertyCount, 2u);
  EXPECT_EQ(listTexts(), std::vector<std::string>{"cd"});
  (void)b;
}

TEST_F(Pools, TextCopiesTakeUnitsOfTwoBytes) {
  uint32_t before = header().freeBytes;
  unsigned char* copy = NlpAllocText(*ctx_, 5);
  ASSERT_NE(copy, nullptr);
  uint16_t units;
  std::memcpy(&units, copy - 2, 2);
  EXPECT_EQ(units, 4);  // ceil(5 / 2) + 1
  EXPECT_EQ(header().textUnits, 4u);
  EXPECT_EQ(before - header().freeBytes, 8u);
  // A record after a text copy still lies on the records' boundary.
  TokenRecord* t = NlpNewToken(*ctx_, 1, 0, 0, copy, 5, 0);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(t) % kRecordAlign, 0u);
  EXPECT_EQ(tokenAt(*ctx_, h(t)), t);
}

// A pool beyond 0xFFF8 bytes uses only its first 0xFFF8: every record ends
// within them and no handle wraps onto the header.
TEST_F(Pools, ALargePoolStopsAtTheHandleBound) {
  const size_t size = 0x12000;
  std::unique_ptr<uint64_t[]> big(new uint64_t[size / 8]);
  usePool(big.get(), size, kPool1);
  ASSERT_EQ(NlpStartTokenList(*ctx_), 73);
  const auto* base = reinterpret_cast<unsigned char*>(big.get());
  int tokens = 0;
  while (TokenRecord* t = NlpNewToken(*ctx_, 1, 0, 0, text_, 2, 0)) {
    auto offset = static_cast<size_t>(reinterpret_cast<unsigned char*>(t) - base);
    ASSERT_LE(offset + kTokenRecordSize, kPoolLimit);
    ASSERT_EQ(h(t), offset);
    ++tokens;
  }
  EXPECT_EQ(tokens, int((kPoolLimit - kPoolHeaderSize) / kTokenRecordSize));
  EXPECT_EQ(NlpNewProperty(*ctx_, 1, 0), nullptr);
}

// A reply area that does not start on the records' boundary: the pool
// starts at its first aligned byte, so records stay aligned and handles even.
TEST_F(Pools, AMisalignedAreaKeepsRecordsAligned) {
  usePool(pool1_ + 3, sizeof pool1_ - 3, kPool1);
  ASSERT_EQ(NlpStartTokenList(*ctx_), 73);
  for (int i = 0; i < 4; ++i) {
    TokenRecord* t = add(0, 2);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(t) % kRecordAlign, 0u);
    EXPECT_EQ(h(t) & 1, 0);
  }
  EXPECT_EQ(listTexts().size(), 4u);
  // The minimum is counted from the aligned start.
  usePool(pool1_ + 3, kMinTokenPool, kPool1);
  EXPECT_EQ(NlpStartTokenList(*ctx_), 93);
}

}  // namespace
}  // namespace qvx::lex::test
