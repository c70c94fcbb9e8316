// Function 18 (forms by form number, with descriptors and filters) and
// function 25 (the forms of a second word that match the first's).
#include <gtest/gtest.h>

#include "morphfixture.h"

namespace qvx::lex::test {
namespace {

using Generate = MorphTest;

// Group bytes: form number (low byte first), word count, words, descriptor
// count, descriptors.
std::vector<uint8_t> group(uint16_t number, const std::vector<std::string>& words,
                           const std::vector<std::string>& descriptors) {
  std::vector<uint8_t> g = {static_cast<uint8_t>(number), static_cast<uint8_t>(number >> 8),
                            static_cast<uint8_t>(words.size())};
  for (const std::string& w : words) {
    std::string e = dictc::toPage500(w);
    g.push_back(static_cast<uint8_t>(e.size()));
    g.insert(g.end(), e.begin(), e.end());
  }
  g.push_back(static_cast<uint8_t>(descriptors.size()));
  for (const std::string& d : descriptors) {
    std::string e = dictc::toPage500(d);
    e.resize(4, '\x40');
    g.insert(g.end(), e.begin(), e.end());
  }
  return g;
}

// "WALK", one entry: "VERB", type 1, reserved, entry number 1, groups.
std::vector<uint8_t> walkReply(const std::vector<std::vector<uint8_t>>& groups, int entries = 1) {
  std::vector<uint8_t> r = {4, 0xE6, 0xC1, 0xD3, 0xD2, static_cast<uint8_t>(entries)};
  if (!entries) return r;
  for (uint8_t b : {0xE5, 0xC5, 0xD9, 0xC2, 0, 0, 0, 1, 0, 0, 1, 0}) r.push_back(b);
  r.push_back(static_cast<uint8_t>(groups.size()));
  for (const auto& g : groups) r.insert(r.end(), g.begin(), g.end());
  return r;
}

TEST_F(Generate, EveryFormSlotWithItsDescriptors) {
  uint8_t token = activate(kEnglish);
  LX_CB cb = morphRequest(18, {"WALK"}, {token});
  NlpEntry(&cb);
  ASSERT_EQ(cb.lx_rc, 73);
  EXPECT_EQ(cb.lx_dict_found_in, token);
  EXPECT_EQ(bytes(cb), walkReply({group(1, {"WALK"}, {"INF"}), group(2, {"WALKS"}, {"3SG"}),
                                  group(3, {"WALKED"}, {"PAST", "PART"}), group(4, {"WALKING"}, {"ING"})}));
}

TEST_F(Generate, Filters) {
  uint8_t token = activate(kEnglish);
  const uint8_t kPart[8] = {0xD7, 0xC1, 0xD9, 0xE3, 0, 0, 0, 0};  // "PART", end
  const uint8_t kNoun[7] = {0xD5, 0xD6, 0xE4, 0xD5, 0, 0, 0};
  const uint8_t kVerb[7] = {0xE5, 0xC5, 0xD9, 0xC2, 0, 0, 0};
  struct Case {
    const char* name;
    void (*set)(LX_CB&, const uint8_t*, const uint8_t*, const uint8_t*);
    uint16_t rc;
    std::vector<uint8_t> reply;
  };
  const Case cases[] = {
      {"category type of no entry", [](LX_CB& cb, const uint8_t*, const uint8_t*, const uint8_t*) { cb.lx_morph_pos = 2; },
       73, walkReply({}, 0)},
      {"category type kept", [](LX_CB& cb, const uint8_t*, const uint8_t*, const uint8_t*) { cb.lx_morph_pos = 1; },
       73, walkReply({group(1, {"WALK"}, {"INF"}), group(2, {"WALKS"}, {"3SG"}),
                      group(3, {"WALKED"}, {"PAST", "PART"}), group(4, {"WALKING"}, {"ING"})})},
      {"another tag", [](LX_CB& cb, const uint8_t*, const uint8_t* noun, const uint8_t*) { std::memcpy(cb.lx_morph_pcode, noun, 7); },
       73, walkReply({}, 0)},
      {"the same tag, one form", [](LX_CB& cb, const uint8_t*, const uint8_t*, const uint8_t* verb) {
         std::memcpy(cb.lx_morph_pcode, verb, 7);
         cb.lx_morph_form_id = 2;
       },
       73, walkReply({group(2, {"WALKS"}, {"3SG"})})},
      {"another reference number", [](LX_CB& cb, const uint8_t*, const uint8_t*, const uint8_t*) { cb.lx_morph_paradigm = 2; },
       73, walkReply({}, 0)},
      {"a form id above the slots", [](LX_CB& cb, const uint8_t*, const uint8_t*, const uint8_t*) { cb.lx_morph_form_id = 5; },
       106, {}},
      {"descriptors asked for", [](LX_CB& cb, const uint8_t* part, const uint8_t*, const uint8_t*) {
         cb.lx_morph_mask_inp = const_cast<uint8_t*>(part);
       },
       73, walkReply({group(3, {"WALKED"}, {"PART"})})},
  };
  for (const Case& c : cases) {
    LX_CB cb = morphRequest(18, {"WALK"}, {token});
    c.set(cb, kPart, kNoun, kVerb);
    NlpEntry(&cb);
    EXPECT_EQ(cb.lx_rc, c.rc) << c.name;
    if (c.rc == 73) {
      EXPECT_EQ(bytes(cb), c.reply) << c.name;
    }
  }
}

// At a sentence begin an English "Bill" stands for the noun "bill", which
// the dictionary has: its forms cased after the caller's word.
TEST_F(Generate, AtASentenceBeginOtherSpellingsAnswerToo) {
  uint8_t token = activate("Bill\tname\nbill\tnoun\tbills\n");
  const std::vector<uint8_t> word = {4, 0xC2, 0x89, 0x93, 0x93};  // "Bill"
  const std::vector<uint8_t> name = {0xD5, 0xC1, 0xD4, 0xC5, 0, 0, 0, 0, 0, 0, 1, 0,  // "NAME", type 0, entry 1
                                     1, 1, 0, 1, 4, 0xC2, 0x89, 0x93, 0x93, 0};         // form 1: "Bill"
  const std::vector<uint8_t> noun = {0xD5, 0xD6, 0xE4, 0xD5, 0, 0, 0, 2, 0, 0, 2, 0,  // "NOUN", type 2, entry 2
                                     2, 1, 0, 1, 4, 0xC2, 0x89, 0x93, 0x93, 0,          // form 1: "Bill"
                                     2, 0, 1, 5, 0xC2, 0x89, 0x93, 0x93, 0xA2, 0};      // form 2: "Bills"
  auto reply = [&](std::vector<std::vector<uint8_t>> entries) {
    std::vector<uint8_t> r = word;
    r.push_back(static_cast<uint8_t>(entries.size()));
    for (const auto& e : entries) r.insert(r.end(), e.begin(), e.end());
    return r;
  };
  for (uint8_t sentenceBegin : {0, 1}) {
    LX_CB cb = morphRequest(18, {"Bill"}, {token});
    cb.lx_sent_begin_f = sentenceBegin;
    NlpEntry(&cb);
    ASSERT_EQ(cb.lx_rc, 73);
    EXPECT_EQ(bytes(cb), sentenceBegin ? reply({noun}) : reply({name})) << int{sentenceBegin};
  }
}

TEST_F(Generate, AReplyThatDoesNotFitAnswers76) {
  uint8_t token = activate(kEnglish);
  LX_CB cb = morphRequest(18, {"WALK"}, {token});
  cb.lx_reply_size = 20;
  NlpEntry(&cb);
  EXPECT_EQ(cb.lx_rc, 76);
  EXPECT_LE(cb.lx_reply_used, 20u);
}

// 256 of anything would wrap a count byte to 0: the reply stops at 255 and
// answers 76 even when the area has room.
TEST_F(Generate, CountsStopAt255) {
  std::string list;
  std::string alternatives = "walk";
  for (int i = 0; i < 256; ++i) {
    std::string name = {static_cast<char>('a' + i / 26 % 26), static_cast<char>('a' + i % 26), 'q'};
    list += name + "\tnoun\tzork\n";
    alternatives += "|" + name + "x";
  }
  list += "plenty\tverb\t" + alternatives + "\n";
  dictc::CompileOptions o;
  o.blockSize = 2048;  // the paradigm of 257 endings fits a block
  uint8_t token = activate(list.c_str(), "many.dic", o);
  struct Case {
    uint16_t function;
    const char* word;
  };
  for (const Case& c : {Case{17, "ZORK"}, Case{18, "PLENTY"}}) {
    LX_CB cb = morphRequest(c.function, {c.word}, {token});
    reply_.assign(65536, 0);
    cb.lx_reply_p = reply_.data();
    cb.lx_reply_size = static_cast<LX_UINT>(reply_.size());
    NlpEntry(&cb);
    EXPECT_EQ(cb.lx_rc, 76) << c.word;
    EXPECT_LT(cb.lx_reply_used, 65536u / 2) << c.word;
    if (c.function == 17) {
      EXPECT_EQ(reply_[5], 255) << "entry count";
    }
  }
}

// A form longer than the word buffer is left out, not cut: a 60-letter
// stem with a 10-letter ending, and with a 4-letter one.
TEST(FormGenerator, AFormPastTheWordBufferIsLeftOut) {
  std::vector<uint8_t> section(16, 0);
  section[5] = 16;  // the ending table right after the head
  const std::vector<uint8_t> table = {0, 0, 0, 2, 0, 0, 0, 12, 0, 0, 0, 24,
                                      10, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 0,  // ten b
                                      4, 3, 3, 3, 3, 0};                    // four c
  section.insert(section.end(), table.begin(), table.end());
  MorphData md;
  md.paradigms = section.data();
  md.paradigmsSize = section.size();
  Lemma lemma;
  std::fill(lemma.codes, lemma.codes + 60, 1);
  lemma.length = 60;
  lemma.stemLength = 60;
  Paradigm p;
  p.slots = 2;
  p.endings = {{1}, {2, 1}};
  std::vector<Form> forms;
  EXPECT_EQ(generateForms(md, lemma, p, 1, forms), 73);
  EXPECT_TRUE(forms.empty());
  EXPECT_EQ(generateForms(md, lemma, p, 2, forms), 73);
  ASSERT_EQ(forms.size(), 1u);
  EXPECT_EQ(forms[0].length, 64);
  EXPECT_EQ(forms[0].codes[63], 3);
}

// A record's part letters go into every generated form; a form they do not
// apply to is not the lemma's. Lemma "ab", stem "ab"; form 1 the empty
// ending, form 2 "c", the joining mark, "d".
TEST(FormGenerator, PartLettersGoIntoEveryForm) {
  std::vector<uint8_t> section(16, 0);
  section[5] = 16;
  const std::vector<uint8_t> table = {0, 0, 0, 2, 0, 0, 0, 12, 0, 0, 0, 14,
                                      0, 0,               // ending 1: no letters, no shifts
                                      3, 3, 28, 4, 0};    // ending 2: c, mark, d
  section.insert(section.end(), table.begin(), table.end());
  MorphData md;
  md.paradigms = section.data();
  md.paradigmsSize = section.size();
  Paradigm p;
  p.slots = 2;
  p.endings = {{1}, {2}};
  struct Case {
    std::vector<uint8_t> run;
    std::vector<uint8_t> form1, form2;  // empty: left out
  };
  const Case cases[] = {
      {{19, 66}, {1, 2, 19}, {1, 2, 3, 19, 28, 4}},  // s where part 2 starts
      {{19, 67}, {}, {1, 2, 3, 28, 4, 19}},          // s where part 3 would start
  };
  for (const Case& c : cases) {
    Lemma lemma;
    lemma.codes[0] = 1, lemma.codes[1] = 2;
    lemma.length = lemma.stemLength = 2;
    lemma.partLetters = c.run.data();
    lemma.partLetterCount = static_cast<uint8_t>(c.run.size());
    std::vector<Form> forms;
    for (uint32_t number : {1u, 2u}) {
      ASSERT_EQ(generateForms(md, lemma, p, number, forms), 73);
      const std::vector<uint8_t>& expected = number == 1 ? c.form1 : c.form2;
      ASSERT_EQ(forms.size(), expected.empty() ? 0u : 1u) << number;
      if (!expected.empty()) {
        EXPECT_EQ(std::vector<uint8_t>(forms[0].codes, forms[0].codes + forms[0].length), expected) << number;
      }
    }
  }
}

TEST_F(Generate, CombinedCallTakesTheFirstWordsFormToTheSecond) {
  uint8_t token = activate(kEnglish);
  LX_CB cb = morphRequest(25, {"RAN", "WALK"}, {token});
  NlpEntry(&cb);
  ASSERT_EQ(cb.lx_rc, 73);
  // "RAN", "WALK", one form: "WALKED" (past and participle, collected once).
  std::vector<uint8_t> expected = {3, 0xD9, 0xC1, 0xD5, 4, 0xE6, 0xC1, 0xD3, 0xD2,
                                   1, 6, 0xE6, 0xC1, 0xD3, 0xD2, 0xC5, 0xC4};
  EXPECT_EQ(bytes(cb), expected);
  EXPECT_EQ(cb.lx_elements_ct, 2);
  EXPECT_EQ(cb.lx_elements_p, elements_.data());
  EXPECT_EQ(cb.lx_morph_mask_inp, nullptr);
}

// A node keeps at most 20 of the first word's descriptors. "AA" carries 21
// (D01-D20 of form 1, then Z); the 21st is dropped, so of "BA" only the
// form with one of the first 20 is collected, not "BB" (form 2, Z alone).
TEST_F(Generate, CombinedCallKeepsTwentyDescriptorsANode) {
  std::string slot1;
  for (int i = 1; i <= 20; ++i) slot1 += (i > 1 ? "|D" : "D") + std::string(i < 10 ? "0" : "") + std::to_string(i);
  std::string list = "@descriptors\tx\t" + slot1 + "|Z\tZ\naa\tx\tab\nba\tx\tbb\n";
  uint8_t token = activate(list.c_str());
  LX_CB analysed = morphRequest(17, {"AA"}, {token});
  NlpEntry(&analysed);
  ASSERT_EQ(analysed.lx_rc, 73);
  EXPECT_EQ(reply_[analysed.lx_reply_used - 4 * 21 - 1], 21) << "function 17 writes all 21";
  LX_CB cb = morphRequest(25, {"AA", "BA"}, {token});
  NlpEntry(&cb);
  ASSERT_EQ(cb.lx_rc, 73);
  const std::vector<uint8_t> expected = {2, 0xC1, 0xC1, 2, 0xC2, 0xC1, 1, 2, 0xC2, 0xC1};  // AA, BA, one form: BA
  EXPECT_EQ(bytes(cb), expected);
}

TEST_F(Generate, CombinedCallAnswers) {
  uint8_t token = activate(kEnglish);
  {
    LX_CB cb = morphRequest(25, {"RAN"}, {token});
    NlpEntry(&cb);
    EXPECT_EQ(cb.lx_rc, 25);
  }
  {
    LX_CB cb = morphRequest(25, {"XYZZY", "WALK"}, {token});
    NlpEntry(&cb);
    EXPECT_EQ(cb.lx_rc, 87);
    EXPECT_EQ(cb.lx_reply_used, 0u);
  }
  {
    // "mice" is a noun: no verb form of "walk" carries its category type.
    LX_CB cb = morphRequest(25, {"MICE", "WALK"}, {token});
    NlpEntry(&cb);
    EXPECT_EQ(cb.lx_rc, 62);
  }
  {
    LX_CB cb = morphRequest(25, {"RAN", "WALK"}, {token});
    cb.lx_reply_size = 10;
    NlpEntry(&cb);
    EXPECT_EQ(cb.lx_rc, 76);
  }
}

}  // namespace
}  // namespace qvx::lex::test
