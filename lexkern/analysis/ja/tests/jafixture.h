// A context with a large token pool, an indexed Japanese dictionary of the
// tests' own grammar activated in it, and tokens over the test's text.
#pragma once
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "analysis/ja/japanese.h"
#include "context/engineservices.h"
#include "analysis/state.h"
#include "grammar.h"
#include "jsfile.h"
#include "tokfixture.h"

namespace qvx::lex::test {

class JapaneseTest : public TokenTest {
 protected:
  void SetUp() override {
    TokenTest::SetUp();
    pool_.assign(0xFFF8, 0);
    dir_ = std::filesystem::temp_directory_path() / ("lexja-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    ASSERT_EQ(ctx_->ops->engine.selectCodePage(*ctx_, 932), 73);
  }
  void TearDown() override {
    std::filesystem::remove_all(dir_);
    TokenTest::TearDown();
  }
  // Activates a file of the given bytes; its token.
  uint8_t activate(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    LX_CB cb = request(9, handle_);
    cb.lx_dict_names_p = path.data();
    LX_ACTIVATE_REPLY reply{};
    cb.lx_reply_p = &reply;
    cb.lx_reply_size = sizeof reply;
    NlpEntry(&cb);
    EXPECT_EQ(cb.lx_rc, 73) << name;
    // A request makes its reply area the token pool: the list starts anew
    // in the test's own pool.
    usePool(pool_.data(), static_cast<uint32_t>(pool_.size()), kPool1);
    EXPECT_EQ(NlpStartTokenList(*ctx_), 73);
    EXPECT_EQ(realEngineOps().engine.selectCodePage(*ctx_, 932), 73);
    return reply.dict_token;
  }
  uint8_t activateDictionary(const JsFileWriter& words) {
    JsFileOptions o;
    o.tables = grammarTables();
    return activate("lxqjpn.dic", words.write(o));
  }
  // A token over the test's own text.
  TokenRecord* token(const std::string& text, uint16_t trail = 0) {
    std::string& kept = texts_.emplace_back(text);
    bool two = !text.empty() && uint8_t(text[0]) >= 0x81 && !(uint8_t(text[0]) >= 0xA0 && uint8_t(text[0]) < 0xE0);
    TokenRecord* t = NlpNewToken(*ctx_, kTypeText, trail, two ? kFlagTwoByte : 0,
                                 reinterpret_cast<unsigned char*>(kept.data()), static_cast<uint16_t>(text.size()), 0);
    EXPECT_NE(t, nullptr);
    NlpAppendToken(*ctx_, t);
    return t;
  }
  // The run's tokens after the handler: each token's text and its 0x3044
  // values.
  struct Cut {
    std::string text;
    std::vector<uint16_t> categories;
    bool operator==(const Cut&) const = default;
  };
  std::vector<Cut> cuts() {
    std::vector<Cut> out;
    TokenRecord* head = NlpListHead(*ctx_);
    for (LX_HTOKEN t = head->next; t != h(head) && out.size() < 2000;) {
      TokenRecord* r = tokenAt(*ctx_, t);
      Cut c{text(r), {}};
      for (PropertyRecord* p = NlpFindProperty(*ctx_, r, 0x3044); p; p = NlpNextPropertyId(*ctx_, p, 0x3044))
        c.categories.push_back(static_cast<uint16_t>(p->value));
      out.push_back(c);
      t = r->next;
    }
    return out;
  }
  uint16_t run(std::vector<uint8_t> dicts) {
    TokenRecord* head = NlpListHead(*ctx_);
    TokenRecord* first = tokenAt(*ctx_, head->next);
    TokenRecord* last = tokenAt(*ctx_, head->prev);
    return NlpJapaneseHandler(*ctx_, first, last, static_cast<uint16_t>(dicts.size()), dicts.data());
  }
  std::vector<uint8_t> pool_;
  std::deque<std::string> texts_;
  std::filesystem::path dir_;
};

}  // namespace qvx::lex::test
