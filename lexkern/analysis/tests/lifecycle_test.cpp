// A context's life through the request entry alone, on the real engine:
// start, a delimiter table of the caller's, a Korean dictionary, the token
// road, Korean base forms, deactivation and end; and the same with Japanese
// dictionaries (indexed and word list) through the token road and the
// analysis. The end leaves nothing of what text analysis made allocated.
#include "analysis/ja/tests/grammar.h"
#include "kojohab.h"
#include "morphfixture.h"

namespace qvx::lex::test {
namespace {

class ContextLife : public MorphTest {
 protected:
  LX_CB wordRequest(uint16_t function, uint16_t page, std::string& text, LX_ELEMENT& element,
                    uint16_t language = 11438) {
    element = LX_ELEMENT{reinterpret_cast<LX_UCHAR*>(text.data()), nullptr, static_cast<LX_USHORT>(text.size()),
                         0, 1, 0, 0, 0};
    LX_CB cb = request(function, handle_);
    cb.lx_num_cpg = page;
    cb.lx_lang_code = language;
    cb.lx_elements_p = &element;
    cb.lx_elements_ct = 1;
    reply_.assign(4096, 0);
    cb.lx_reply_p = reply_.data();
    cb.lx_reply_size = static_cast<LX_UINT>(reply_.size());
    return cb;
  }
  // A token list read through the exported queries: each token's text and
  // the values of its records of one id (for a word record 0x4005, its
  // class byte).
  using Words = std::vector<std::pair<std::string, std::vector<unsigned>>>;
  Words words(LX_HTOKEN first, LX_USHORT id) {
    Words out;
    for (LX_HTOKEN t = first; t && out.size() < 100;) {
      char buffer[256] = {};
      NlpGetString(handle_, t, buffer, sizeof buffer, 255);
      std::vector<unsigned> values;
      LX_HTOKEN p = 0;
      for (LX_USHORT rc = NlpGetFirstProperty(handle_, t, id, &p); rc == 73;
           rc = NlpGetNextProperty(handle_, p, id, &p)) {
        LX_USHORT got = 0;
        LX_UPTR value = 0;
        NlpGetPval(handle_, p, &got, &value);
        const auto* record = reinterpret_cast<const unsigned char*>(value);
        values.push_back(id == 0x4005 ? record[sizeof(char*) + 5] : static_cast<unsigned>(value));
      }
      if (buffer[0]) out.emplace_back(buffer, values);  // the unit start carries no text
      if (NlpGetNextToken(handle_, t, &t) != 73) break;
    }
    return out;
  }
};

// Shift-JIS double-byte characters of the Japanese tests.
std::string kanji(unsigned n) {
  unsigned lead = 0x88 + n / 188, trail = 0x40 + n % 188;
  if (trail >= 0x7F) ++trail;
  return {static_cast<char>(lead), static_cast<char>(trail)};
}
const std::string kNo = "\x82\xcc";  // hiragana no, a particle

// Category tables whose codes the analysis knows: nouns answer 19 (the noun
// class); a particle's code 2 belongs to no class. Every code
// connects to every other, so the dictionaries' words decide the cut.
JsTables analysisTables() {
  JsTables t = grammarTables();
  auto le16 = [](std::vector<uint8_t>& v, uint16_t x) {
    v.push_back(static_cast<uint8_t>(x));
    v.push_back(static_cast<uint8_t>(x >> 8));
  };
  std::vector<uint16_t> codes(40, 0);
  codes[0] = 10;
  codes[kNoun] = 19;
  codes[kParticle] = 2;
  t.c.clear();
  for (uint16_t c : codes) le16(t.c, c);
  t.d.clear();
  for (uint16_t r = 0; r < 20; ++r) {
    le16(t.d, 0);
    le16(t.d, r == 10 ? 100 : r);
    t.d.insert(t.d.end(), 16, 0xFF);
  }
  return t;
}

TEST_F(ContextLife, EndFreesWhatTextAnalysisMade) {
  uint8_t classes[16] = {};
  ASSERT_EQ(NlpSetDelimTable(handle_, classes, sizeof classes), 73);  // the context's own table
  uint8_t token = activateWide("학교\tnn\n", 11438, "ko.dic", 933);

  // The token road over Korean text of page 944.
  std::string text = convert("학교에서 책을", "EUC-KR", "UTF-8");
  LX_ELEMENT element;
  LX_CB tokens = wordRequest(259, 944, text, element);
  tokens.lx_elt_format = 0;
  NlpEntry(&tokens);
  EXPECT_EQ(tokens.lx_rc, 45);  // the whole text in one call
  EXPECT_NE(tokens.lx_hFirstToken, 0);

  // Korean base forms on both pages: the analyser's blocks are made.
  for (uint16_t page : {944, 933}) {
    std::string word = convert("학교에서", page == 944 ? "EUC-KR" : "IBM933", "UTF-8");
    LX_CB cb = wordRequest(17, page, word, element);
    cb.lx_elt_format = 1;
    cb.lx_dict_tkns_ct = 1;
    cb.lx_dict_tkns[0] = token;
    NlpEntry(&cb);
    EXPECT_EQ(cb.lx_rc, 73) << page;
  }

  LX_CB off = request(10, handle_);
  off.lx_dict_tkns_ct = 1;
  off.lx_dict_tkns[0] = token;
  NlpEntry(&off);
  EXPECT_EQ(off.lx_rc, 73);
  EXPECT_EQ(endContext(handle_), 73);
  handle_ = 0;
  EXPECT_EQ(liveAllocations(), live_);
}

// An indexed dictionary and a word list through the token road (259) and
// the analysis (768): both cut the text, and deactivation and end free the
// segmenter's, the analysis's and the dictionaries' memory.
TEST_F(ContextLife, JapaneseRoadAndAnalysisLeaveNothing) {
  JsFileWriter indexed;
  indexed.add(kanji(1), categoryBit(kNoun));
  indexed.add(kNo, categoryBit(kParticle));
  JsFileOptions o;
  o.tables = analysisTables();
  uint8_t js = activateFile(write("lxqjpn.dic", indexed.write(o)));
  std::string list = "QVXWL1.0 K7\x1cJAPANESE\n" + kanji(2) + kanji(3) + " 1\n";
  uint8_t ju = activateFile(write("user.jpn", std::vector<uint8_t>(list.begin(), list.end())));
  ASSERT_NE(js, 0);
  ASSERT_NE(ju, 0);
  // The token road cuts by the dictionaries and marks each word with its
  // category's code; the analysis keeps the words of a class (nouns, 64)
  // and drops the particle, whose code belongs to none.
  const struct {
    uint16_t function;
    LX_USHORT id;
    Words expect;
  } rows[] = {
      {259, 0x3044, {{kanji(1), {19}}, {kNo, {2}}, {kanji(2) + kanji(3), {19}}}},
      {768, 0x4005, {{kanji(1), {64}}, {kanji(2) + kanji(3), {64}}}},
  };
  for (const auto& row : rows) {
    std::string text = kanji(1) + kNo + kanji(2) + kanji(3);
    LX_ELEMENT element;
    LX_CB cb = wordRequest(row.function, 932, text, element, 10564);
    cb.lx_elt_format = 0;
    cb.lx_dict_tkns_ct = 2;
    cb.lx_dict_tkns[0] = js;
    cb.lx_dict_tkns[1] = ju;
    cb.lx_wordre_f = 1;
    cb.lx_pos_f = 5;  // no selection by part of speech: the segmenter's classes stand
    NlpEntry(&cb);
    EXPECT_EQ(cb.lx_rc, row.function == 259 ? 45 : 73) << row.function;
    EXPECT_EQ(cb.lx_cont_reply_f, 0) << row.function;
    EXPECT_EQ(words(cb.lx_hFirstToken, row.id), row.expect) << row.function;
  }

  for (uint8_t token : {js, ju}) {  // deactivation takes one token a call
    LX_CB off = request(10, handle_);
    off.lx_dict_tkns_ct = 1;
    off.lx_dict_tkns[0] = token;
    NlpEntry(&off);
    EXPECT_EQ(off.lx_rc, 73) << int{token};
  }
  EXPECT_EQ(endContext(handle_), 73);
  handle_ = 0;
  EXPECT_EQ(liveAllocations(), live_);
}

}  // namespace
}  // namespace qvx::lex::test
