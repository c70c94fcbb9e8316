// The exported token queries: walking the list, fields, the string copy,
// components and properties, and what they answer for bad contexts, bad
// handles and null pointers.
#include "tokfixture.h"

namespace qvx::lex::test {
namespace {

using Queries = TokenTest;

// The list is a ring closed by the pool header's own head record, so the last token's next and the
// first token's previous both lead to the head. The queries turn that into 45 with handle 0 and do
// not hand the head out as a token.
TEST_F(Queries, TheListEndsAnswer45) {
  TokenRecord* a = add(0, 2, 1);
  TokenRecord* b = add(3, 2);
  // A value that is neither 0 nor a handle in use here shows that the query wrote its result, even
  // when that result is 0.
  LX_HTOKEN out = 99;
  EXPECT_EQ(NlpGetNextToken(handle_, h(a), &out), 73);
  EXPECT_EQ(out, h(b));
  EXPECT_EQ(NlpGetNextToken(handle_, h(b), &out), 45);
  EXPECT_EQ(out, 0);
  EXPECT_EQ(NlpGetPrevToken(handle_, h(b), &out), 73);
  EXPECT_EQ(out, h(a));
  out = 99;
  EXPECT_EQ(NlpGetPrevToken(handle_, h(a), &out), 45);
  EXPECT_EQ(out, 0);
}

TEST_F(Queries, FieldsOfAToken) {
  TokenRecord* t = add(0, 2, 1);
  LX_USHORT v = 0;
  EXPECT_EQ(NlpGetTokenType(handle_, h(t), &v), 73);
  EXPECT_EQ(v, 1);
  EXPECT_EQ(NlpGetNumTrail(handle_, h(t), &v), 73);
  EXPECT_EQ(v, 1);
  // add() refreshes the content word once the token is made, so it is already filled in here.
  EXPECT_EQ(NlpGetContent(handle_, h(t), &v), 73);
  EXPECT_NE(v, 0);
  EXPECT_EQ(NlpGetStringFlag(handle_, h(t), &v), 73);
  EXPECT_EQ(v, 0);
  LX_UPTR address = 0;
  EXPECT_EQ(NlpGetStringAddr(handle_, h(t), &address), 73);
  // The token points at the caller's own bytes and not at a copy in the pool, so a text must
  // outlive the tokens made over it.
  EXPECT_EQ(address, reinterpret_cast<LX_UPTR>(text_));
  EXPECT_EQ(NlpGetTokenLen(handle_, h(t), 255, &v), 73);
  EXPECT_EQ(v, 2);
}

TEST_F(Queries, ASimpleTokenIsItsOwnComponent) {
  TokenRecord* t = add(0, 2);
  LX_UINT count = 9;
  EXPECT_EQ(NlpGetNumComponent(handle_, h(t), &count), 73);
  EXPECT_EQ(count, 0u);
  // With no components, number 0, number 1 and a number far too high all lead back to the token
  // itself with 73, so a caller cannot detect the end of the components from the return code.
  for (LX_UINT n : {0u, 1u, 5u}) {
    LX_HTOKEN c = 0;
    EXPECT_EQ(NlpGetComponent(handle_, h(t), n, &c), 73) << n;
    EXPECT_EQ(c, h(t)) << n;
  }
}

TEST_F(Queries, PropertiesOfACompoundSkipItsComponents) {
  TokenRecord* a = add(0, 2, 2);  // "ab" with a gap: the join makes a compound
  TokenRecord* b = add(3, 2);
  // Added before the join, so that the check of the ids below shows the first component's property
  // reaching the compound, ahead of the one added to it afterwards.
  ASSERT_EQ(NlpAddProperty(*ctx_, a, 0x3002, 5, 0), 73);
  TokenRecord* c = nullptr;
  ASSERT_EQ(NlpJoinTokens(*ctx_, a, b, c), 73);
  ASSERT_EQ(NlpAddProperty(*ctx_, c, 0x4004, 6, 2), 73);
  LX_UINT count = 0;
  EXPECT_EQ(NlpGetNumComponent(handle_, h(c), &count), 73);
  EXPECT_EQ(count, 2u);
  LX_HTOKEN comp = 0;
  // Components count from 1, so 2 is the second joined token. The 5 below exceeds the count of 2
  // and yields the compound itself, again with 73.
  EXPECT_EQ(NlpGetComponent(handle_, h(c), 2, &comp), 73);
  EXPECT_EQ(comp, h(b));
  EXPECT_EQ(NlpGetComponent(handle_, h(c), 5, &comp), 73);
  EXPECT_EQ(comp, h(c));
  EXPECT_EQ(propertyIds(c), (std::vector<uint16_t>{0x3002, 0x4004}));
  LX_HTOKEN p = 0;
  EXPECT_EQ(NlpGetFirstProperty(handle_, h(c), 0x4004, &p), 73);
  LX_USHORT id = 0;
  LX_UPTR value = 0;
  EXPECT_EQ(NlpGetPval(handle_, p, &id, &value), 73);
  EXPECT_EQ(id, 0x4004);
  EXPECT_EQ(value, 6u);
  // The handle goes in by value while the out pointer names the same variable, so the end of the
  // chain, 46, also replaces the old handle with 0.
  EXPECT_EQ(NlpGetNextProperty(handle_, p, 0, &p), 46);
  EXPECT_EQ(p, 0);
  EXPECT_EQ(NlpGetFirstProperty(handle_, h(c), 0x3999, &p), 46);
  // 0x13002 has 0x3002 in its low 16 bits, an id the compound does carry. Cutting the argument to
  // 16 bits would find that property; 46 shows the whole number is compared.
  EXPECT_EQ(NlpGetFirstProperty(handle_, h(c), 0x10000 + 0x3002, &p), 46);
  p = 7;
  // A null property handle has an answer of its own, 263, unlike the 35 of other bad handles, and
  // the out value is still cleared.
  EXPECT_EQ(NlpGetNextProperty(handle_, 0, 0, &p), 263);
  EXPECT_EQ(p, 0);
}

TEST_F(Queries, StringCopies) {
  // 14 "ab" 15 from a double-byte token broken in shift mode.
  unsigned char dbcs[] = {0x42, 0xC1, 0x42, 0xC2};
  // The four stored bytes hold no shift characters. The flags 0x42 make the query put 14 and 15
  // around them while copying, so the copy can be two bytes longer than the text.
  TokenRecord* shifted = NlpNewToken(*ctx_, 1, 0, 0x42, dbcs, 4, 0);
  TokenRecord* plain = add(0, 2);
  NlpAppendToken(*ctx_, shifted);
  struct Case {
    const char* what;
    TokenRecord* token;
    uint32_t size;
    uint16_t selector;
    std::vector<unsigned char> expected;  // the buffer's first size bytes
  };
  // Too little room is not an error: every case answers 73. With size 8 the shifted token takes 1
  // + 4 + 1 bytes and one NUL, leaving the eighth byte at 0x7F; with size 5 the closing 15 is
  // dropped, and no NUL follows.
  const Case cases[] = {
      {"exact size: no NUL", plain, 2, 255, {'a', 'b'}},
      {"larger: a NUL", plain, 4, 255, {'a', 'b', 0, 0x7F}},
      {"shift bytes", shifted, 8, 255, {14, 0x42, 0xC1, 0x42, 0xC2, 15, 0, 0x7F}},
      {"254 without shift bytes", shifted, 6, 254, {0x42, 0xC1, 0x42, 0xC2, 0, 0x7F}},
      {"no room for the shift-in", shifted, 5, 255, {14, 0x42, 0xC1, 0x42, 0xC2}},
      {"no room at all", plain, 0, 255, {}},
  };
  for (const Case& c : cases) {
    // The spare byte gives even the case of size 0 a real buffer to point to; the resize below
    // drops it before the comparison.
    std::vector<unsigned char> buffer(c.expected.size() + 1, 0x7F);
    EXPECT_EQ(NlpGetString(handle_, h(c.token), buffer.data(), c.size, c.selector), 73) << c.what;
    buffer.resize(c.expected.size());
    EXPECT_EQ(buffer, c.expected) << c.what;
  }
  // A null buffer is refused only when a size is claimed for it; with size 0 nothing is to be
  // written and the answer is 73.
  EXPECT_EQ(NlpGetString(handle_, h(plain), nullptr, 4, 255), 25);
  EXPECT_EQ(NlpGetString(handle_, h(plain), nullptr, 0, 255), 73);
}

// A shift character broken off before the text counts only when asked for
// by 255 or 8.
TEST_F(Queries, ShiftComponentsBeforeTheTextAreSkipped) {
  unsigned char so[] = {14};
  TokenRecord* shift = NlpNewToken(*ctx_, kTypeShift, 0, 0, so, 1, 0);
  NlpAppendToken(*ctx_, shift);
  TokenRecord* word = add(0, 2);
  TokenRecord* c = nullptr;
  ASSERT_EQ(NlpJoinTokens(*ctx_, shift, word, c), 73);
  // The literal is split because a hex escape takes every hex digit that follows: unsplit, the
  // letters a and b would become part of the number.
  EXPECT_EQ(text(c, 255), std::string("\x0e" "ab"));
  EXPECT_EQ(text(c, 8), std::string("\x0e"));
  EXPECT_EQ(text(c, 1), "ab");
  EXPECT_EQ(text(c, 254), "ab");
  LX_USHORT length = 0;
  // The length here is 1 + 2 = 3 although the copy under the same selector writes only the two
  // letters, so it cannot serve as the count of bytes copied.
  EXPECT_EQ(NlpGetTokenLen(handle_, h(c), 1, &length), 73);
  EXPECT_EQ(length, 3);  // selector 1 takes the shift character's length too
  EXPECT_EQ(NlpGetTokenLen(handle_, h(c), 254, &length), 73);
  EXPECT_EQ(length, 2);
  LX_UINT begin = 0;
  EXPECT_EQ(NlpGetBeginType(handle_, h(c), &begin), 73);
  EXPECT_EQ(begin, 1u);  // its first text component begins with a small letter
}

// The content word ORs 1, 2 and 4 as they are, any other class as 8, and
// nothing for a two-byte character without a class of its own.
TEST_F(Queries, TheContentWord) {
  uint8_t classes[256];
  std::memset(classes, 8, sizeof classes);
  classes[unsigned('a')] = 1;
  classes[unsigned('B')] = 2;
  classes[unsigned('1')] = 4;
  classes[unsigned(' ')] = 9;
  ClassLookup twoByte = [](Context&, uint32_t ch) -> uint16_t { return ch == 0x8260 ? 2 : 256; };
  struct Case {
    const char* what;
    std::vector<unsigned char> text;
    uint16_t flags;
    uint16_t content;
  };
  // The first case gives 1 | 2 | 4 = 7. The hyphen keeps the table's fill value 8, so "a-" gives 1
  // | 8 = 9. The bytes 0x82 0x60 are looked up as the one character 0x8260, class 2, while 0x8140
  // gets 256, which adds nothing.
  const Case cases[] = {
      {"letters and a digit", {'a', 'B', '1'}, 0, 7},
      {"a delimiter", {'a', '-'}, 0, 9},
      {"a blank is another class", {'a', ' '}, 0, 9},
      {"a two-byte character without a class", {0x81, 0x40}, kFlagTwoByte, 0},
      {"a two-byte capital", {0x82, 0x60, 0x81, 0x40}, kFlagTwoByte, 2},
      {"no text", {}, 0, 0},
  };
  for (const Case& c : cases) {
    std::vector<unsigned char> text = c.text;
    // The record lies on the stack, in no pool: this call takes the record itself and needs no
    // handle.
    TokenRecord t{1, 0, 0, 0, text.data(), static_cast<uint16_t>(text.size()), 0xFF, c.flags, 0};
    uint16_t content = 0xFFFF;
    NlpTokenContent(*ctx_, t, classes, twoByte, content);
    EXPECT_EQ(content, c.content) << c.what;
  }
}

TEST_F(Queries, AnOddHandleAddressesPoolTwo) {
  alignas(8) unsigned char pool2[512] = {};
  usePool(pool2, sizeof pool2, kPool2);
  TokenRecord record{6, 3, 0, 0, text_, 2, 0, 0, 0};
  // The record is copied straight into the second pool at offset 0x100, with no list started
  // there. Its handle is that offset with the lowest bit set, 0x0101; handles into the first pool
  // are even.
  std::memcpy(pool2 + 0x100, &record, sizeof record);
  LX_USHORT v = 0;
  EXPECT_EQ(NlpGetTokenType(handle_, 0x0101, &v), 73);
  EXPECT_EQ(v, 6);
  EXPECT_EQ(NlpGetNumTrail(handle_, 0x0101, &v), 73);
  EXPECT_EQ(v, 3);
  EXPECT_EQ(h(pool2 + 0x100), 0x0101);
}

TEST_F(Queries, BogusHandlesAnswer35) {
  add(0, 2);
  struct Case {
    const char* what;
    LX_HTOKEN handle;
  };
  // The second handle is aligned and starts inside the pool, but only 8 bytes remain there, too
  // few for a record. The last one points 2 bytes into the token just added.
  const Case cases[] = {
      {"null", 0},
      {"past the pool's end", static_cast<LX_HTOKEN>(sizeof pool1_ - 8)},
      {"far past it", 0xFFF0},
      {"odd without pool 2", 0x0101},
      {"misaligned", kPoolHeaderSize + 2},
  };
  for (const Case& c : cases) {
    LX_USHORT v = 7;
    EXPECT_EQ(NlpGetTokenType(handle_, c.handle, &v), 35) << c.what;
    EXPECT_EQ(v, 0) << c.what;
    LX_HTOKEN next = 7;
    EXPECT_EQ(NlpGetNextToken(handle_, c.handle, &next), 35) << c.what;
    EXPECT_EQ(next, 0) << c.what;
    char buffer[8];
    EXPECT_EQ(NlpGetString(handle_, c.handle, buffer, sizeof buffer, 255), 35) << c.what;
    LX_USHORT id = 7;
    LX_UPTR value = 7;
    EXPECT_EQ(NlpGetPval(handle_, c.handle, &id, &value), 35) << c.what;
    EXPECT_EQ(id, 0) << c.what;
    EXPECT_EQ(value, 0u) << c.what;
  }
}

// An ended context's slot stays within the table's count while another
// context lives: it answers 28, like a handle beyond the count.
TEST_F(Queries, AnEndedContextAnswers28) {
  LX_HTOKEN token = h(add(0, 2));  // taken while the context lives
  LX_HNLPSERV other = startContext();
  // The second context must hold the higher slot, since it is what keeps the table's count from
  // falling below the ended one.
  ASSERT_GT(other, handle_);
  ASSERT_EQ(endContext(handle_), 73);
  ASSERT_GE(contextTableSize(), handle_);
  for (LX_HNLPSERV gone : {handle_, LX_HNLPSERV{0}, LX_HNLPSERV(contextTableSize() + 1)}) {
    LX_USHORT v = 7;
    EXPECT_EQ(NlpGetTokenType(gone, token, &v), 28);
    EXPECT_EQ(v, 0);
    LX_UINT count = 7;
    EXPECT_EQ(NlpGetNumComponent(gone, token, &count), 28);
    EXPECT_EQ(count, 0u);
    LX_HTOKEN p = 7;
    // Property handle 0 would answer 263 in a live context; 28 shows that the context is checked
    // first.
    EXPECT_EQ(NlpGetNextProperty(gone, 0, 0, &p), 28);
  }
}

TEST_F(Queries, NullOutPointersAnswer25) {
  TokenRecord* t = add(0, 2);
  LX_HTOKEN tk = h(t);
  LX_USHORT id = 0;
  EXPECT_EQ(NlpGetNextToken(handle_, tk, nullptr), 25);
  EXPECT_EQ(NlpGetPrevToken(handle_, tk, nullptr), 25);
  EXPECT_EQ(NlpGetTokenType(handle_, tk, nullptr), 25);
  EXPECT_EQ(NlpGetNumTrail(handle_, tk, nullptr), 25);
  EXPECT_EQ(NlpGetContent(handle_, tk, nullptr), 25);
  EXPECT_EQ(NlpGetStringFlag(handle_, tk, nullptr), 25);
  EXPECT_EQ(NlpGetStringAddr(handle_, tk, nullptr), 25);
  EXPECT_EQ(NlpGetTokenLen(handle_, tk, 255, nullptr), 25);
  EXPECT_EQ(NlpGetBeginType(handle_, tk, nullptr), 25);
  EXPECT_EQ(NlpGetNumComponent(handle_, tk, nullptr), 25);
  EXPECT_EQ(NlpGetComponent(handle_, tk, 1, nullptr), 25);
  EXPECT_EQ(NlpGetFirstProperty(handle_, tk, 0, nullptr), 25);
  EXPECT_EQ(NlpGetNextProperty(handle_, tk, 0, nullptr), 25);
  // One null out pointer is enough for 25, even when the other is valid.
  EXPECT_EQ(NlpGetPval(handle_, tk, &id, nullptr), 25);
  EXPECT_EQ(NlpGetPval(handle_, tk, nullptr, nullptr), 25);
}

// The request entry's handle of a first token: an address in neither pool
// gives no made-up handle but 0, with the fault kept for the request's 86.
TEST_F(Queries, AnAddressOutsideThePoolsHasNoHandle) {
  TokenRecord* t = add(0, 2);
  EXPECT_EQ(NlpTokenHandle(*ctx_, t), h(t));
  // Handing out a good handle leaves no fault, so the number checked below comes from the foreign
  // address.
  EXPECT_EQ(ctx_->faultNumber, 0u);
  TokenRecord outside{};
  EXPECT_EQ(NlpTokenHandle(*ctx_, &outside), 0);
  EXPECT_EQ(ctx_->faultNumber, kFaultForeignToken);

  // Through the entry: the tokenizer hands back such an address.
  static TokenRecord stray{};
  ownOps(*ctx_).analysis.setTokLanguage = [](Context&, uint16_t) -> uint16_t { return 73; };
  // The lambda captures nothing and can name the stray record only because that is static. It
  // reports success itself, so the 86 below is not its own answer.
  ownOps(*ctx_).analysis.tokenize = [](LX_CB&, Context&, void*& first, bool& more) -> uint16_t {
    first = &stray;
    more = false;
    return 73;
  };
  LX_CB cb = request(257, handle_);
  LX_ELEMENT element{};
  cb.lx_elements_p = &element;
  cb.lx_elements_ct = 1;
  cb.lx_reply_p = pool1_;
  cb.lx_reply_size = sizeof pool1_;
  NlpEntry(&cb);
  EXPECT_EQ(cb.lx_rc, 86);
  EXPECT_EQ(cb.lx_hFirstToken, 0);
  EXPECT_EQ(cb.lx_unexpected_ln, kFaultForeignToken);
}

}  // namespace
}  // namespace qvx::lex::test
