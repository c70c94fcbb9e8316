// The double-byte side of the morphology: a small Japanese dictionary in
// the compiler's double-byte word form, the segmenters' look-ups on it and
// function 17 on code page 932.
#include <algorithm>
#include <cstring>

#include "engine/engine.h"
#include "morph/doublebyte/lookup.h"
#include "morphfixture.h"
#include "text/codepage.h"

namespace qvx::lex::test {
namespace {

// Categories: a number and a name whose last letter is the word class (N
// noun, V verb), as the Japanese dictionaries tag them.
const char* kJapanese =
    "日本\t12noun\n"
    "日本語\t13noun\n"
    "本\t14noun\n"
    "走る\t20vbv:1\t走った\n";

std::string ebcdic(const std::string& text) { return dictc::toPage500(text); }

class WideLookup : public MorphTest {
 protected:
  Context& ctx() { return *findContext(handle_); }
  uint16_t lookUp(uint8_t token, const std::string& utf8, LookupResults& out) {
    std::string bytes = sjis(utf8);
    return NlpLookupDict(ctx(), token, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out);
  }
  // A function-17 request on Shift-JIS elements; `continues` marks the
  // elements that go on into the next.
  LX_CB wideRequest(std::vector<std::string> words, uint8_t token, uint8_t continues = 0) {
    LX_CB cb = morphRequest(17, {}, {token});
    texts_.clear();
    for (const std::string& w : words) texts_.push_back(sjis(w));
    elements_.assign(texts_.size(), LX_ELEMENT{});
    for (size_t i = 0; i < texts_.size(); ++i) {
      elements_[i] = {reinterpret_cast<LX_UCHAR*>(texts_[i].data()), nullptr,
                      static_cast<LX_USHORT>(texts_[i].size()), 0, 1, 0, 0, 0};
      if (i < continues) elements_[i].lx_input_f = 128 | 8;
    }
    cb.lx_num_cpg = 932;
    cb.lx_elements_p = elements_.data();
    cb.lx_elements_ct = static_cast<LX_USHORT>(elements_.size());
    return cb;
  }
};

TEST(WideWordForm, BytesBecomeTheLettersOfTheirNibbles) {
  // 0x93 0xFA: nibbles 9, 3, 15, 10 -> codes 10, 4, 16, 11, the first two exchanged.
  EXPECT_EQ(dictc::wideWordForm("\x93\xFA"), "djpk");
  EXPECT_EQ(dictc::wideWordForm(std::string(18, '\x81')).size(), 36u);
  EXPECT_EQ(dictc::wideWordForm(std::string(19, '\x81')), "");  // past 36 codes
  EXPECT_EQ(dictc::wideWordForm(""), "");
  std::vector<dictc::LemmaEntry> lemmas{{"日本", "noun", {"日本|本"}}};
  std::string error;
  ASSERT_TRUE(dictc::toWideWordForms(lemmas, 932, error)) << error;
  EXPECT_EQ(lemmas[0].lemma, dictc::wideWordForm(sjis("日本")));
  EXPECT_EQ(lemmas[0].forms[0], dictc::wideWordForm(sjis("日本")) + "|" + dictc::wideWordForm(sjis("本")));
  lemmas = {{"abc€", "noun", {}}};
  EXPECT_FALSE(dictc::toWideWordForms(lemmas, 932, error));  // no form in the page
  EXPECT_FALSE(dictc::toWideWordForms(lemmas, 850, error));  // no double-byte page
}

TEST_F(WideLookup, LookingUpOneDictionary) {
  uint8_t token = activateWide(kJapanese);
  LookupResults out;
  ASSERT_EQ(lookUp(token, "日本", out), 73);
  ASSERT_EQ(out.count, 1);
  EXPECT_EQ(out.records[0].posId, 12);
  EXPECT_EQ(std::string(out.records[0].tag), ebcdic("NOUN"));  // the id's digits cut off
  EXPECT_EQ(out.records[0].wordClass, 2);
  ASSERT_EQ(lookUp(token, "走った", out), 73);  // a form gives its base form's category
  ASSERT_EQ(out.count, 1);
  EXPECT_EQ(out.records[0].posId, 20);
  EXPECT_EQ(out.records[0].wordClass, 1);
  LookupResults base;
  ASSERT_EQ(lookUp(token, "走る", base), 73);
  EXPECT_EQ(base.records[0].entry, out.records[0].entry);

  EXPECT_EQ(lookUp(token, "東京", out), 87);
  EXPECT_EQ(out.count, 0);
  EXPECT_EQ(lookUp(token, "日本日本日本日本日本", out), 87);  // ten characters: past 36 codes
  EXPECT_EQ(lookUp(token + 1, "日本", out), 11);
  EXPECT_EQ(NlpLookupDict(ctx(), token, nullptr, 0, out), 87);
}

// 本 is three lemmas' form: three consecutive entries, each leading to
// all three base forms.
const char* kHomographs =
    "本\t1noun\n本\t2noun\n本\t3verb\n"
    "日本\t12noun\n"
    "走る\t20vbv:1\t走った\n";

// All at once every base form comes once; stepping from the position each
// look-up reached visits every matching entry once, in dictionary order,
// and ends with 87.
TEST_F(WideLookup, SteppingFromThePositionReached) {
  const struct {
    const char* word;
    size_t entries;
    std::vector<int> ids;
  } cases[] = {{"本", 3, {1, 2, 3}}, {"日本", 1, {12}}, {"走った", 1, {20}}};
  uint8_t token = activateWide(kHomographs);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    const std::string word = sjis(c.word);
    const auto* w = reinterpret_cast<const uint8_t*>(word.data());
    auto idsOf = [](const LookupResults& out, std::vector<int>& ids) {
      for (int i = 0; i < out.count; ++i) ids.push_back(out.records[i].posId);
      std::sort(ids.begin(), ids.end());
    };
    LookupResults out;
    ASSERT_EQ(NlpLookupDict(ctx(), token, w, word.size(), out), 73);
    std::vector<int> once;
    idsOf(out, once);
    EXPECT_EQ(once, c.ids);

    std::vector<uint32_t> positions;
    std::vector<int> stepped;
    LookupResume at, next{7, 7};
    const LookupResume* from = nullptr;
    uint16_t rc;
    while (positions.size() <= c.entries &&
           (rc = NlpLookupDict(ctx(), token, w, word.size(), out, from, &next)) == 73) {
      EXPECT_TRUE(positions.empty() || next.position > positions.back());
      EXPECT_EQ(next.value, 0);  // full forms, no stems
      positions.push_back(next.position);
      idsOf(out, stepped);
      at = next;
      from = &at;
    }
    EXPECT_EQ(rc, 87);
    EXPECT_EQ(out.count, 0);
    EXPECT_EQ(positions.size(), c.entries);
    std::sort(stepped.begin(), stepped.end());
    stepped.erase(std::unique(stepped.begin(), stepped.end()), stepped.end());
    EXPECT_EQ(stepped, c.ids);
  }
}

// Nothing past the last match: 87, and the context's engine keeps the word
// it was working on.
TEST_F(WideLookup, ResumingPastTheLastMatch) {
  uint8_t token = activateWide(kJapanese);
  engine::Engine& e = engine::engineOf(ctx());
  const uint8_t before[] = {3, 1, 20};
  std::memcpy(e.coded, before, sizeof before);
  e.length = sizeof before;
  const std::string word = sjis("日本");
  const auto* w = reinterpret_cast<const uint8_t*>(word.data());
  LookupResults out;
  LookupResume reached;
  ASSERT_EQ(NlpLookupDict(ctx(), token, w, word.size(), out, nullptr, &reached), 73);
  ASSERT_EQ(out.count, 1);
  for (LookupResume from : {reached, LookupResume{UINT32_MAX, 0}}) {
    LookupResume untouched{7, 7};
    EXPECT_EQ(NlpLookupDict(ctx(), token, w, word.size(), out, &from, &untouched), 87);
    EXPECT_EQ(untouched.position, 7u);
    EXPECT_EQ(e.length, sizeof before);
    EXPECT_EQ(std::memcmp(e.coded, before, sizeof before), 0);
  }
}

// Korean tags are numbered by their place in the tag table (9: not there);
// other languages have no ids.
TEST_F(WideLookup, PartOfSpeechIdsByLanguage) {
  const char* list = "日本\tnn\n本\tvxcv\n語\tzz\n";
  struct Case {
    uint16_t language;
    const char* word;
    uint16_t id;
  } cases[] = {{11438, "日本", 1}, {11438, "本", 45}, {11438, "語", 9}, {4029, "本", 0}};
  uint8_t korean = activateWide(list, 11438, "ko.dic");
  uint8_t chinese = activateWide(list, 4029, "zh.dic");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    LookupResults out;
    ASSERT_EQ(lookUp(c.language == 11438 ? korean : chinese, c.word, out), 73);
    EXPECT_EQ(out.records[0].posId, c.id);
  }
}

TEST_F(WideLookup, LookingUpAListOfDictionaries) {
  uint8_t first = activateWide("本\t14noun\n", 10564, "first.dic");
  uint8_t second = activateWide(kJapanese, 10564, "second.dic");
  LookupResults out;
  const std::string word = sjis("日本語");
  const auto* w = reinterpret_cast<const uint8_t*>(word.data());
  const uint8_t both[] = {first, second};
  ASSERT_EQ(NlpLookupAllDicts(ctx(), both, 2, w, word.size(), out), 73);
  EXPECT_EQ(out.records[0].posId, 13);
  EXPECT_EQ(out.dictToken, 0);  // several were asked
  ASSERT_EQ(NlpLookupAllDicts(ctx(), &second, 1, w, word.size(), out), 73);
  EXPECT_EQ(out.dictToken, second);
  EXPECT_EQ(NlpLookupAllDicts(ctx(), &first, 1, w, word.size(), out), 87);
  EXPECT_EQ(NlpLookupAllDicts(ctx(), both, 0, w, word.size(), out), 87);
}

TEST_F(WideLookup, StemsThatBeginAText) {
  uint8_t token = activateWide(kJapanese);
  ASSERT_EQ(NlpSelectCodePage(handle_, 932), 73);
  std::string text = sjis("日本語です");
  StemResults out;
  ASSERT_EQ(NlpStemLookup(ctx(), token, reinterpret_cast<const uint8_t*>(text.data()), text.size(), out), 73);
  std::vector<int> lengths;
  for (int i = 0; i < out.count; ++i) lengths.push_back(out.stems[i].length);
  std::sort(lengths.begin(), lengths.end());
  EXPECT_EQ(lengths, (std::vector<int>{4, 6}));  // 日本 and 日本語, in bytes
  for (std::string none : {sjis("東京"), std::string("\x93")}) {  // unknown; half a character
    EXPECT_EQ(NlpStemLookup(ctx(), token, reinterpret_cast<const uint8_t*>(none.data()), none.size(), out), 87);
    EXPECT_EQ(out.count, 0);
  }
  // A host page is looked up as its PC partner and comes back.
  ASSERT_EQ(NlpSelectCodePage(handle_, 939), 73);
  text = sjis("本");
  EXPECT_EQ(NlpStemLookup(ctx(), token, reinterpret_cast<const uint8_t*>(text.data()), text.size(), out), 73);
  EXPECT_EQ(ctx().currentPage->number, 939u);
}

TEST_F(WideLookup, BaseFormsOnADoubleBytePage) {
  uint8_t token = activateWide(kJapanese);
  LX_CB cb = wideRequest({"日本"}, token);
  NlpEntry(&cb);
  ASSERT_EQ(cb.lx_rc, 73);
  EXPECT_EQ(cb.lx_dict_found_in, token);
  const std::string word = sjis("日本");
  std::vector<uint8_t> expected = {4};
  expected.insert(expected.end(), word.begin(), word.end());
  expected.push_back(1);
  std::string tag = ebcdic("NOUN");
  expected.insert(expected.end(), tag.begin(), tag.end());
  expected.insert(expected.end(), 7 - tag.size(), 0);
  expected.insert(expected.end(), {2, 12, 0});
  std::vector<uint8_t> got = bytes(cb);
  ASSERT_EQ(got.size(), expected.size() + 2 + 1 + 1 + word.size() + 1);
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), got.begin()));
  EXPECT_EQ(got[expected.size() + 2], 1);  // one form: the word
  EXPECT_EQ(got[expected.size() + 3], 4);
  EXPECT_EQ(got.back(), 0);
  EXPECT_EQ(elements_[0].lx_rc, 73);

  // The same word again comes from the word result cache, unchanged.
  LX_CB again = wideRequest({"日本"}, token);
  NlpEntry(&again);
  EXPECT_EQ(again.lx_rc, 73);
  EXPECT_EQ(bytes(again), got);
}

TEST_F(WideLookup, TheLongestRunOfContinuingElements) {
  uint8_t token = activateWide(kJapanese);
  LX_CB cb = wideRequest({"日本", "語"}, token, 1);
  NlpEntry(&cb);
  ASSERT_EQ(cb.lx_rc, 73);
  EXPECT_EQ(cb.lx_reply_used, 1 + 6 + 1 + 13 + 1 + 6 + 1u);  // 日本語 as one word
  EXPECT_EQ(elements_[0].lx_rc, 73);
  EXPECT_EQ(elements_[1].lx_rc, 73);
  EXPECT_EQ(elements_[0].lx_input_f, 128 | 8);  // the marks stay for the caller

  cb = wideRequest({"日本", "です"}, token, 1);
  NlpEntry(&cb);
  ASSERT_EQ(cb.lx_rc, 73);  // 日本です is unknown; 日本 is found
  EXPECT_EQ(elements_[1].lx_rc, 87);
  EXPECT_EQ(elements_[0].lx_rc, 73);
  EXPECT_EQ(cb.lx_reply_used, 1 + 4 + 1 + 13 + 1 + 4 + 1u);

  cb = wideRequest({"東京"}, token);
  NlpEntry(&cb);
  EXPECT_EQ(cb.lx_rc, 87);
  EXPECT_EQ(cb.lx_reply_used, 0u);

  cb = wideRequest({"本"}, token);
  cb.lx_reply_size = 10;  // the result's head does not fit
  NlpEntry(&cb);
  EXPECT_EQ(cb.lx_rc, 93);
  cb = wideRequest({"日本"}, token);
  cb.lx_reply_size = 10;  // a saved reply that does not fit
  NlpEntry(&cb);
  EXPECT_EQ(cb.lx_rc, 76);
}

TEST_F(WideLookup, LanguagesWithoutALookUp) {
  uint8_t token = activateWide(kJapanese, 6011);
  LX_CB cb = wideRequest({"日本"}, token);
  NlpEntry(&cb);
  EXPECT_EQ(cb.lx_rc, 65);
}

}  // namespace
}  // namespace qvx::lex::test
