// Joins and splits of tokens, seen through the queries: components,
// lengths, text and the order of properties; a full pool leaves the list
// as it was.
#include <functional>

#include "tokfixture.h"

namespace qvx::lex::test {
namespace {

// Text: "ab cd ef  gh ijklmn"; a token at offset n carries property 0x3000+n.
class JoinSplit : public TokenTest {
 protected:
  TokenRecord* tok(size_t at, uint16_t length, uint16_t trail) {
    TokenRecord* t = add(at, length, trail);
    EXPECT_EQ(NlpAddProperty(*ctx_, t, static_cast<uint16_t>(0x3000 + at), at, 0), 73);
    return t;
  }
  // Two tokens appended in text order (arguments are evaluated in no fixed
  // order, so pairs are made here).
  std::pair<TokenRecord*, TokenRecord*> pair(size_t at1, uint16_t l1, uint16_t t1, size_t at2,
                                             uint16_t l2, uint16_t t2) {
    TokenRecord* a = tok(at1, l1, t1);
    return {a, tok(at2, l2, t2)};
  }
  TokenRecord* join(std::pair<TokenRecord*, TokenRecord*> p) { return join(p.first, p.second); }
  TokenRecord* join(TokenRecord* a, TokenRecord* b) {
    TokenRecord* out = nullptr;
    EXPECT_EQ(NlpJoinTokens(*ctx_, a, b, out), 73);
    return out;
  }
  uint32_t components(const TokenRecord* t) {
    LX_UINT n = 0;
    EXPECT_EQ(NlpGetNumComponent(handle_, h(t), &n), 73);
    return n;
  }
  uint16_t length(const TokenRecord* t) {
    LX_USHORT n = 0;
    EXPECT_EQ(NlpGetTokenLen(handle_, h(t), 255, &n), 73);
    return n;
  }
  // Fills the rest of the pool with property records, so that the next
  // record taken must come from a free list.
  void fillPool() {
    while (NlpNewProperty(*ctx_, 0x3FFF, 0)) {
    }
  }
};

using Ids = std::vector<uint16_t>;
using Texts = std::vector<std::string>;

TEST_F(JoinSplit, TheFiveJoins) {
  struct Case {
    const char* what;
    std::function<TokenRecord*()> make;
    uint32_t components;
    uint16_t length;
    std::string text;
    Ids ids;
  };
  const Case cases[] = {
      {"1 adjoining simple tokens merge", [&] { return join(pair(0, 2, 1, 3, 2, 1)); },
       0, 5, "ab cd", {0x3000, 0x3003}},
      {"2 apart: a compound of the two", [&] { return join(pair(0, 2, 0, 3, 2, 1)); },
       2, 4, "abcd", {0x3000, 0x3003}},
      {"3 compound and compound",
       [&] {
         TokenRecord* x = join(pair(0, 2, 0, 3, 2, 1));
         TokenRecord* y = join(pair(6, 2, 0, 10, 2, 1));
         return join(x, y);
       },
       4, 9, "abcdefgh", {0x3000, 0x3003, 0x3006, 0x300A}},
      {"4 compound and an adjoining simple one",
       [&] {
         TokenRecord* x = join(pair(0, 2, 0, 3, 2, 1));
         return join(x, tok(6, 2, 0));
       },
       2, 7, "abcd ef", {0x3000, 0x3003}},
      {"4 compound and a simple one apart",
       [&] {
         TokenRecord* x = join(pair(0, 2, 0, 3, 2, 1));
         return join(x, tok(10, 2, 0));
       },
       3, 7, "abcdgh", {0x3000, 0x3003, 0x300A}},
      {"5 a simple one adjoining a compound",
       [&] {
         TokenRecord* a = tok(0, 2, 1);
         return join(a, join(pair(3, 2, 0, 10, 2, 0)));
       },
       2, 7, "ab cdgh", {0x3003, 0x300A}},
      {"5 a simple one apart from a compound",
       [&] {
         TokenRecord* a = tok(0, 2, 0);
         return join(a, join(pair(3, 2, 0, 10, 2, 0)));
       },
       3, 6, "abcdgh", {0x3000, 0x3003, 0x300A}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(NlpStartTokenList(*ctx_), 73);
    TokenRecord* t = c.make();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(components(t), c.components);
    EXPECT_EQ(length(t), c.length);
    EXPECT_EQ(text(t), c.text);
    EXPECT_EQ(propertyIds(t), c.ids);
    EXPECT_EQ(listTexts(), Texts{c.text});
    // Every record the join let go went back: one token per joined one.
    EXPECT_EQ(header().tokenCount, 1 + c.components);
  }
}

TEST_F(JoinSplit, AJoinOnAFullPoolLeavesTheListAsItWas) {
  TokenRecord* a = tok(0, 2, 0);
  TokenRecord* b = tok(3, 2, 1);
  TokenRecord* spare = add(6, 2);
  NlpUnlinkToken(*ctx_, spare);
  fillPool();
  NlpFreeToken(*ctx_, spare);  // a token record is free, no property record
  std::vector<unsigned char> before = poolBytes();
  TokenRecord* out = a;
  EXPECT_EQ(NlpJoinTokens(*ctx_, a, b, out), 76);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(poolBytes(), before);
  EXPECT_EQ(listTexts(), (Texts{"ab", "cd"}));
}

TEST_F(JoinSplit, Splits) {
  struct Case {
    const char* what;
    std::function<TokenRecord*()> make;
    uint32_t n;
    uint16_t rc;
    Texts list;
    std::vector<uint32_t> components;
  };
  auto three = [&] {
    TokenRecord* x = join(pair(0, 2, 0, 3, 2, 0));
    return join(x, tok(10, 2, 1));
  };
  const Case cases[] = {
      {"a simple token", [&] { return tok(13, 6, 1); }, 2, 73, {"ij", "klmn"}, {0, 0}},
      {"n of 0", [&] { return tok(13, 6, 1); }, 0, 84, {"ijklmn"}, {0}},
      {"n beyond the length", [&] { return tok(13, 6, 1); }, 7, 84, {"ijklmn"}, {0}},
      {"at a component boundary", three, 4, 73, {"abcd", "gh"}, {2, 0}},
      {"after the first component", three, 2, 73, {"ab", "cdgh"}, {0, 2}},
      {"inside a component", three, 3, 73, {"abc", "dgh"}, {2, 2}},
      {"inside the first component", three, 1, 73, {"a", "bcdgh"}, {0, 3}},
      {"the point ends the token", three, 6, 84, {"abcdgh"}, {3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(NlpStartTokenList(*ctx_), 73);
    TokenRecord* t = c.make();
    TokenRecord* second = nullptr;
    EXPECT_EQ(NlpSplitToken(*ctx_, t, c.n, 255, second), c.rc);
    EXPECT_EQ(second != nullptr, c.rc == 73);
    EXPECT_EQ(listTexts(), c.list);
    std::vector<uint32_t> counts;
    for (LX_HTOKEN x = NlpListHead(*ctx_)->next; x != h(NlpListHead(*ctx_)) && counts.size() < 10;
         x = tokenAt(*ctx_, x)->next)
      counts.push_back(components(tokenAt(*ctx_, x)));
    EXPECT_EQ(counts, c.components);
  }
}

// The simple split's parts: the first keeps the properties and loses its
// blanks to the second; both contents follow their own text.
TEST_F(JoinSplit, ASimpleSplitsParts) {
  unsigned char mixed[] = "ab12";
  TokenRecord* t = NlpNewToken(*ctx_, 1, 2, 0, mixed, 4, 0);
  NlpAppendToken(*ctx_, t);
  refreshContent(*ctx_, *t);
  ASSERT_EQ(NlpAddProperty(*ctx_, t, 0x3002, 1, 0), 73);
  TokenRecord* second = nullptr;
  ASSERT_EQ(NlpSplitToken(*ctx_, t, 2, 255, second), 73);
  LX_USHORT v = 0;
  EXPECT_EQ(NlpGetNumTrail(handle_, h(t), &v), 73);
  EXPECT_EQ(v, 0);
  EXPECT_EQ(NlpGetNumTrail(handle_, h(second), &v), 73);
  EXPECT_EQ(v, 2);
  EXPECT_EQ(t->content, 1);       // small letters
  EXPECT_EQ(second->content, 4);  // digits
  EXPECT_EQ(propertyIds(t), Ids{0x3002});
  EXPECT_EQ(propertyIds(second), Ids{});
}

TEST_F(JoinSplit, ASplitOnAFullPoolLeavesTheListAsItWas) {
  TokenRecord* c = join(pair(0, 2, 0, 3, 2, 0));
  c = join(c, tok(10, 2, 1));
  TokenRecord* spare = add(6, 2);
  NlpUnlinkToken(*ctx_, spare);
  fillPool();
  NlpFreeToken(*ctx_, spare);  // one token record free: a split inside needs two
  std::vector<unsigned char> before = poolBytes();
  TokenRecord* second = c;
  EXPECT_EQ(NlpSplitToken(*ctx_, c, 3, 255, second), 76);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(poolBytes(), before);
  EXPECT_EQ(listTexts(), Texts{"abcdgh"});
}

}  // namespace
}  // namespace qvx::lex::test
