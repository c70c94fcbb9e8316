// A context with token pools over the test's own buffers, and tokens made
// over a text of the test.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "analysis/tokens/tokens.h"
#include "lexfixture.h"
#include "text/codepage.h"

namespace qvx::lex::test {

using namespace qvx::lex::tok;

class TokenTest : public LexTest {
 protected:
  void SetUp() override {
    LexTest::SetUp();
    handle_ = startContext();
    ctx_ = findContext(handle_);
    ASSERT_NE(ctx_, nullptr);
    usePool(pool1_, sizeof pool1_, kPool1);
    ASSERT_EQ(NlpStartTokenList(*ctx_), 73);
  }
  void usePool(void* base, uint32_t size, int pool) {
    NlpSetTokenPool(handle_, base, size, pool == kPool1 ? 5 : 6);
  }
  // A text token over text_[at, at + length) with `trail` blanks after it,
  // appended to the list.
  TokenRecord* add(size_t at, uint16_t length, uint16_t trail = 0, uint16_t type = kTypeText,
                   uint16_t flags = 0) {
    TokenRecord* t = NlpNewToken(*ctx_, type, trail, flags, text_ + at, length, 0);
    EXPECT_NE(t, nullptr);
    if (!t) return nullptr;
    refreshContent(*ctx_, *t);
    NlpAppendToken(*ctx_, t);
    return t;
  }
  LX_HTOKEN h(const void* record) const { return handleOf(*ctx_, record); }
  PoolHeader& header() { return *poolHeader(*ctx_, kPool1); }
  // The token's text by the string query, as many bytes as it wrote up to
  // and without the NUL.
  std::string text(const TokenRecord* t, uint16_t selector = 255) {
    char buffer[256];
    std::memset(buffer, 0x7F, sizeof buffer);
    EXPECT_EQ(NlpGetString(handle_, h(t), buffer, sizeof buffer, selector), 73);
    return std::string(buffer, strnlen(buffer, sizeof buffer));
  }
  // The ids of a token's properties after its components, in chain order.
  std::vector<uint16_t> propertyIds(const TokenRecord* t) {
    std::vector<uint16_t> ids;
    LX_HTOKEN p = 0;
    uint16_t rc = NlpGetFirstProperty(handle_, h(t), 0, &p);
    while (rc == 73) {
      LX_USHORT id = 0;
      LX_UPTR value = 0;
      EXPECT_EQ(NlpGetPval(handle_, p, &id, &value), 73);
      ids.push_back(id);
      rc = NlpGetNextProperty(handle_, p, 0, &p);
    }
    EXPECT_EQ(rc, 46);
    return ids;
  }
  // The walk of the list from the first token: each token's text.
  std::vector<std::string> listTexts() {
    std::vector<std::string> texts;
    TokenRecord* head = NlpListHead(*ctx_);
    LX_HTOKEN t = head->next;
    for (int guard = 0; t != h(head) && guard < 100; ++guard) {
      texts.push_back(text(tokenAt(*ctx_, t)));
      t = tokenAt(*ctx_, t)->next;
    }
    return texts;
  }
  std::vector<unsigned char> poolBytes() { return {pool1_, pool1_ + sizeof pool1_}; }

  LX_HNLPSERV handle_ = 0;
  Context* ctx_ = nullptr;
  alignas(8) unsigned char pool1_[2048] = {};
  unsigned char text_[64] = "ab cd ef  gh ijklmn";
};

}  // namespace qvx::lex::test
