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
    std::string e = ebcdic(w);
    g.push_back(static_cast<uint8_t>(e.size()));
    g.insert(g.end(), e.begin(), e.end());
  }
  g.push_back(static_cast<uint8_t>(descriptors.size()));
  for (const std::string& d : descriptors) {
    std::string e = ebcdic(d);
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

TEST_F(Generate, AReplyThatDoesNotFitAnswers76) {
  uint8_t token = activate(kEnglish);
  LX_CB cb = morphRequest(18, {"WALK"}, {token});
  cb.lx_reply_size = 20;
  NlpEntry(&cb);
  EXPECT_EQ(cb.lx_rc, 76);
  EXPECT_LE(cb.lx_reply_used, 20u);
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
