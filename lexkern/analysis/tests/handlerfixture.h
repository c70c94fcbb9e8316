// A unit of text tokens laid out by hand over the fakes of the engine, and
// the language handlers run over it.
#pragma once
#include <optional>

#include "analysis/handlers/handlers.h"
#include "analysis/state.h"
#include "fakeengine.h"
#include "tokfixture.h"

namespace qvx::lex::test {

class HandlerTest : public TokenTest {
 protected:
  void SetUp() override {
    TokenTest::SetUp();
    fake::resetFakeEngine();
    fake::useFakes(*ctx_);
    usePool(pool_, sizeof pool_, kPool1);
    ASSERT_EQ(NlpStartTokenList(*ctx_), 73);
  }
  void TearDown() override {
    fake::resetFakeEngine();
    TokenTest::TearDown();
  }
  // Lays the pieces one after the other into the text: each piece's blanks
  // at its end are its trail count; a piece "\n" is a line-end element (a
  // token of type 2). Answers the tokens made.
  std::vector<TokenRecord*> unit(const std::vector<std::string>& pieces) {
    std::vector<TokenRecord*> made;
    for (const std::string& p : pieces) {
      size_t words = p.find_last_not_of(' ');
      auto length = static_cast<uint16_t>(words == std::string::npos ? 0 : words + 1);
      auto trail = static_cast<uint16_t>(p.size() - length);
      if (used_ + p.size() > sizeof buffer_) return made;
      std::memcpy(buffer_ + used_, p.data(), p.size());
      uint16_t type = p == "\n" ? 2 : kTypeText;
      TokenRecord* t = NlpNewToken(*ctx_, type, trail, 0, buffer_ + used_, length, 0);
      used_ += p.size();
      if (!t) return made;
      if (type == kTypeText) refreshContent(*ctx_, *t);
      NlpAppendToken(*ctx_, t);
      made.push_back(t);
    }
    first_ = made.empty() ? nullptr : made.front();
    last_ = made.empty() ? nullptr : made.back();
    return made;
  }
  // Pieces of a text cut at blanks and at every character that is no
  // letter or digit ("l'avion" -> "l", "'", "avion").
  static std::vector<std::string> cut(const std::string& text) {
    std::vector<std::string> pieces;
    for (char c : text) {
      bool word = std::isalnum(static_cast<unsigned char>(c));
      if (c == ' ' && !pieces.empty()) {
        pieces.back() += c;
        continue;
      }
      bool join = word && !pieces.empty() && !pieces.back().empty() &&
                  std::isalnum(static_cast<unsigned char>(pieces.back().back()));
      if (join) pieces.back() += c;
      else pieces.emplace_back(1, c);
    }
    return pieces;
  }
  // Runs the handler of the language over the unit.
  uint16_t handle(uint16_t language) {
    ctx_->analysis->language.handlerRow = NlpHandlerRowOf(language);
    ctx_->analysis->language.id = language;
    return NlpHandleLanguage(*ctx_, first_, last_, 1, dict_);
  }
  // The unit's tokens from its first to its last.
  std::vector<TokenRecord*> tokens() {
    std::vector<TokenRecord*> out;
    for (TokenRecord* t = first_; t && out.size() < 200; t = tokenAt(*ctx_, t->next)) {
      out.push_back(t);
      if (t == last_) break;
    }
    return out;
  }
  std::vector<std::string> texts() {
    std::vector<std::string> out;
    for (TokenRecord* t : tokens()) out.push_back(text(t));
    return out;
  }
  // The value of the token's property, or nothing.
  std::optional<uintptr_t> value(const TokenRecord* t, uint16_t id) {
    PropertyRecord* p = NlpFindProperty(*ctx_, t, id);
    if (!p) return std::nullopt;
    return p->value;
  }
  bool has(const TokenRecord* t, uint16_t id) { return value(t, id).has_value(); }
  // The text and number of a record behind 0x3009, 0x300A or 0x3019.
  std::pair<std::string, uint16_t> record(const TokenRecord* t, uint16_t id) {
    auto v = value(t, id);
    if (!v) return {"(none)", 0};
    const auto* r = reinterpret_cast<const unsigned char*>(*v);
    const unsigned char* at = nullptr;
    uint16_t n = 0;
    std::memcpy(&at, r, sizeof at);
    std::memcpy(&n, r + sizeof at, sizeof n);
    return {id == 0x3019 ? std::string() : std::string(reinterpret_cast<const char*>(at), n), n};
  }

  // Runs the handler over the unit with every room left in pool 1 up to
  // `maxRoom`: a 76 must leave the unit's tokens as they were, without
  // properties; any other answer must be 73, and `changed(room)` checks the
  // unit then. Both outcomes must be seen.
  template <typename Check>
  void atEveryRoom(const std::vector<std::string>& pieces, uint16_t language, uint32_t maxRoom, Check changed) {
    bool sawFull = false, sawChanged = false;
    for (uint32_t room = 0; room <= maxRoom; room += 8) {
      ASSERT_EQ(NlpStartTokenList(*ctx_), 73);
      used_ = 0;
      auto made = unit(pieces);
      poolHeader(*ctx_, kPool1)->freeBytes = room;
      uint16_t rc = handle(language);
      if (rc == 76) {
        sawFull = true;
        EXPECT_EQ(tokens(), made) << room;
        for (TokenRecord* t : made) EXPECT_TRUE(propertyIds(t).empty()) << room;
      } else {
        ASSERT_EQ(rc, 73) << room;
        sawChanged = true;
        changed(room);
      }
    }
    EXPECT_TRUE(sawFull);
    EXPECT_TRUE(sawChanged);
  }

  alignas(8) unsigned char pool_[16384] = {};
  unsigned char buffer_[1024] = {};
  size_t used_ = 0;
  const uint8_t dict_[1] = {1};  // the request's one dictionary
  TokenRecord* first_ = nullptr;
  TokenRecord* last_ = nullptr;
};

}  // namespace qvx::lex::test
