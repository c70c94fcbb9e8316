// Function 17 on the host double-byte pages: a word between shift codes
// looked up through its PC partner page in a dictionary compiled for that
// page, and answered in the host page's bytes; the pages' bytes are
// iconv's.
#include "morph/doublebyte/hostword.h"
#include "morphfixture.h"
#include "text/dbcspages.h"

namespace qvx::lex::test {
namespace {

// Characters that both the Japanese and the simplified Chinese sets hold.
const char* kLemmas = "大\tnoun\n大型\tnoun\n";

struct HostPage {
  uint16_t page;
  const char* charset;
  uint16_t dictPage;  // the PC page the dictionary is compiled for
  uint16_t language;
};
const HostPage kHostPages[] = {
    {939, "IBM939", 932, 10564}, {935, "IBM935", 1381, 4029}, {937, "IBM937", 948, 4030}};

class HostPath : public MorphTest {
 protected:
  // A function-17 request on the elements' bytes as they stand on `page`;
  // `continues` marks the elements that go on into the next.
  LX_CB hostRequest(const HostPage& p, std::vector<std::string> words, uint8_t token, uint8_t continues = 0) {
    LX_CB cb = morphRequest(17, {}, {token});
    texts_ = std::move(words);
    elements_.assign(texts_.size(), LX_ELEMENT{});
    for (size_t i = 0; i < texts_.size(); ++i) {
      elements_[i].lx_data_p = reinterpret_cast<LX_UCHAR*>(texts_[i].data());
      elements_[i].lx_data_len = static_cast<LX_USHORT>(texts_[i].size());
      elements_[i].lx_type = 1;
      if (i < continues) elements_[i].lx_input_f = 128 | 8;
    }
    cb.lx_num_cpg = p.page;
    cb.lx_elements_p = elements_.data();
    cb.lx_elements_ct = static_cast<LX_USHORT>(elements_.size());
    return cb;
  }
  uint8_t activateFor(const HostPage& p) {
    return activateWide(kLemmas, p.language, "host" + std::to_string(p.page) + ".dic", p.dictPage);
  }
};

// The reply as the base-form reader walks it, by hand: the word, one
// result whose head names the noun, its one form the word again.
std::string expectedReply(const std::string& word) {
  std::string tag = dictc::toPage500("NOUN");
  tag.resize(7, '\0');
  std::string r(1, char(word.size()));
  r += word;
  r += '\1';
  r += tag;
  r += '\2';  // the class of a tag ending in N
  return r;
}

TEST_F(HostPath, AWordBetweenShiftCodesIsAnsweredInTheHostPagesBytes) {
  for (const HostPage& p : kHostPages) {
    SCOPED_TRACE(p.page);
    uint8_t token = activateFor(p);
    const std::string word = inCharset("大型", p.charset);
    ASSERT_EQ(word.front(), '\x0E');
    ASSERT_EQ(word.back(), '\x0F');

    LX_CB cb = hostRequest(p, {word}, token);
    NlpEntry(&cb);
    ASSERT_EQ(cb.lx_rc, 73);
    EXPECT_EQ(cb.lx_dict_found_in, token);
    EXPECT_EQ(elements_[0].lx_rc, 73);
    std::vector<uint8_t> got = bytes(cb);
    std::string head = expectedReply(word);
    ASSERT_EQ(got.size(), head.size() + 4 + 1 + 1 + word.size() + 1);
    EXPECT_EQ(std::string(got.begin(), got.begin() + head.size()), head);
    size_t form = head.size() + 4;  // past the id and the entry number
    EXPECT_EQ(got[form], 1);
    EXPECT_EQ(std::string(got.begin() + form + 1, got.end() - 1), std::string(1, char(word.size())) + word);
    EXPECT_EQ(got.back(), 0);

    // Again from the word result cache, unchanged.
    LX_CB again = hostRequest(p, {word}, token);
    NlpEntry(&again);
    EXPECT_EQ(again.lx_rc, 73);
    EXPECT_EQ(bytes(again), got);
  }
}

// The word in several elements, or in several shift-coded runs, is one
// word between one pair of shift codes in the reply.
TEST_F(HostPath, RunsAndElementsMakeOneWord) {
  for (const HostPage& p : kHostPages) {
    SCOPED_TRACE(p.page);
    uint8_t token = activateFor(p);
    const std::string word = inCharset("大型", p.charset);
    const std::string big = inCharset("大", p.charset), type = inCharset("型", p.charset);
    const std::string pair = type.substr(1, 2);
    struct Case {
      const char* name;
      std::vector<std::string> elements;
    } cases[] = {
        {"two runs", {big + type}},
        {"cut at an element's end", {word.substr(0, 3), pair + "\x0F"}},
        {"no shift-in", {word.substr(0, word.size() - 1)}},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      LX_CB cb = hostRequest(p, c.elements, token, static_cast<uint8_t>(c.elements.size() - 1));
      NlpEntry(&cb);
      ASSERT_EQ(cb.lx_rc, 73);
      std::vector<uint8_t> got = bytes(cb);
      EXPECT_EQ(std::string(got.begin(), got.begin() + 1 + word.size()), std::string(1, char(word.size())) + word);
      for (const LX_ELEMENT& e : elements_) EXPECT_EQ(e.lx_rc, 73);
    }
  }
}

TEST_F(HostPath, WordsTheRoadDoesNotAnswer) {
  for (const HostPage& p : kHostPages) {
    SCOPED_TRACE(p.page);
    uint8_t token = activateFor(p);
    const std::string big = inCharset("大", p.charset);
    struct Case {
      const char* name;
      std::string bytes;
      uint16_t rc;
    } cases[] = {
        {"not in the dictionary", inCharset("中", p.charset), 87},
        {"a pair without a PC partner", "\x0E\x7F\x7F\x0F", 87},
        {"single bytes only", "\xC1\xC2", 37},
        {"a single byte after the shift-in", big + "\xC1", 37},
        {"a single byte before the shift-out", "\xC1" + big, 37},
        {"half a pair", std::string("\x0E\x45\x0F", 3), 37},
        {"shift codes only", std::string("\x0E\x0F", 2), 37},
        {"as long as a coded word", "\x0E" + std::string(62, '\x45') + "\x0F", 87},
        {"longer than a coded word", "\x0E" + std::string(64, '\x45') + "\x0F", 37},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      LX_CB cb = hostRequest(p, {c.bytes}, token);
      NlpEntry(&cb);
      EXPECT_EQ(cb.lx_rc, c.rc);
      EXPECT_EQ(cb.lx_reply_used, 0u);
      EXPECT_EQ(std::vector<uint8_t>(reply_.begin(), reply_.begin() + 4), std::vector<uint8_t>(4, 0xEE));
    }
  }
}

// The word needs its length + 3 bytes (length byte and shift codes); a
// reply area without room answers 93 and a saved reply that does not fit 76.
TEST_F(HostPath, AReplyAreaTooSmall) {
  for (const HostPage& p : kHostPages) {
    SCOPED_TRACE(p.page);
    uint8_t token = activateFor(p);
    const std::string word = inCharset("大", p.charset);  // shift-out, one pair, shift-in
    for (uint32_t size : {uint32_t(word.size()), uint32_t(word.size() + 2)}) {
      LX_CB cb = hostRequest(p, {word}, token);
      cb.lx_reply_size = size;  // the word does not fit; the word and count but no head
      NlpEntry(&cb);
      EXPECT_EQ(cb.lx_rc, 93) << size;
    }
    LX_CB cb = hostRequest(p, {word}, token);
    NlpEntry(&cb);
    ASSERT_EQ(cb.lx_rc, 73);
    cb = hostRequest(p, {word}, token);
    cb.lx_reply_size = 10;
    NlpEntry(&cb);
    EXPECT_EQ(cb.lx_rc, 76);
  }
}

// A PC page's word of the same bytes as a host word without its shift
// codes is another word: the cache keeps them apart.
TEST_F(HostPath, TheCacheKeepsHostAndPcWordsApart) {
  const HostPage& p = kHostPages[0];
  uint8_t token = activateFor(p);
  const std::string host = inCharset("大", p.charset);
  LX_CB cb = hostRequest(p, {host}, token);
  NlpEntry(&cb);
  ASSERT_EQ(cb.lx_rc, 73);
  HostPage pc = p;
  pc.page = 932;
  cb = hostRequest(pc, {host.substr(1, 2)}, token);
  NlpEntry(&cb);
  EXPECT_EQ(cb.lx_rc, 87);
}

TEST(HostWordPairs, PairsOfAWhollyDoubleByteWord) {
  uint8_t pairs[8];
  size_t n = 0;
  const std::string ok = std::string("\x0E\x45\x41\x0F\x0E\x46\x42", 7);
  ASSERT_TRUE(NlpHostWordPairs(reinterpret_cast<const uint8_t*>(ok.data()), ok.size(), pairs, sizeof pairs, n));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(pairs), n), "\x45\x41\x46\x42");
  EXPECT_FALSE(NlpHostWordPairs(reinterpret_cast<const uint8_t*>(ok.data()), ok.size(), pairs, 3, n));
  const std::string nul = std::string("\x0E\x45\x00\x0F", 4);
  EXPECT_FALSE(NlpHostWordPairs(reinterpret_cast<const uint8_t*>(nul.data()), nul.size(), pairs, sizeof pairs, n));
  EXPECT_FALSE(NlpHostWordPairs(nullptr, 0, pairs, sizeof pairs, n));
}

}  // namespace
}  // namespace qvx::lex::test

namespace qvx::lex::test {
namespace {

// A host page's single bytes as its PC partner's: letters, digits and the
// blank of the EBCDIC pages become ASCII (never bytes that a Japanese PC page
// reads as half-width kana); shift codes and bytes of no such character
// become 0x7F.
TEST(HostByteToPc, LettersDigitsAndBlankBecomeTheirPcBytes) {
  struct Case {
    uint16_t page;
    uint8_t host, pc;
  } cases[] = {{939, 0xE6, 'W'}, {939, 0xA6, 'w'}, {939, 0xA2, 's'}, {939, 0x40, ' '}, {939, 0xF3, '3'},
               {935, 0xC1, 'A'}, {937, 0x81, 'a'}, {933, 0xF0, '0'}, {939, 0x0E, 0x7F}, {939, 0x0F, 0x7F}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    const DbcsPage* page = findDbcsPage(c.page);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(NlpHostByteToPc(*page, c.host), c.pc) << int(c.host);
  }
  EXPECT_EQ(NlpPcPartnerOf(939), 942);
  EXPECT_EQ(NlpPcPartnerOf(932), 0);
}

}  // namespace
}  // namespace qvx::lex::test
