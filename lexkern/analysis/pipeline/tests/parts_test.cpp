// Function 769's records and the words made of parts: type codes by
// structure byte, hyphenated and multi-part words, decompositions, tokens
// that are not looked up or carry class values (made by hand, as the
// segmenters will leave them).
#include "pipefix.h"

namespace qvx::lex::test {
namespace {

class PartsTest : public PipeFixture {
 protected:
  HandToken word(const std::string& text, std::vector<std::pair<uint16_t, uintptr_t>> props = {}) {
    HandToken t;
    t.text = text;
    t.props = std::move(props);
    return t;
  }
  // Each record as "id/structure/type" (the structure byte of 0x4005 only).
  static std::string layout(const std::vector<Out>& out) {
    std::string s;
    char buffer[32];
    for (const Out& o : out)
      for (const Rec& r : o.recs) {
        if (r.id == kPropWord)
          std::snprintf(buffer, sizeof buffer, "%s%04X/%02X/%d", s.empty() ? "" : " ", r.id,
                        r.structure, r.typeCode);
        else
          std::snprintf(buffer, sizeof buffer, "%s%04X/%d", s.empty() ? "" : " ", r.id, r.typeCode);
        s += buffer;
      }
    return s;
  }
};

TEST_F(PartsTest, RecordsOf769AreOneByteLongerAndCarryTypeCodes) {
  // The records keep a type-code byte after their last field; 0x403D has
  // the same size under both functions.
  EXPECT_EQ(offsetof(WordRecord, typeCode), 15u);
  EXPECT_EQ(offsetof(BaseRecord, typeCode), 10u);
  EXPECT_EQ(offsetof(FormRecord, typeCode), 9u);
  EXPECT_EQ(offsetof(SynonymRecord, typeCode), 10u);
  struct Row {
    uint8_t structure;
    uint8_t word, synonym, base, form, phonetic;
  };
  const Row rows[] = {{0x00, 20, 6, 15, 10, 10}, {0x21, 20, 6, 15, 10, 10}, {0x03, 10, 5, 6, 5, 5},
                      {0x41, 10, 5, 6, 5, 5},    {0x91, 10, 5, 6, 5, 5},    {0xC3, 6, 3, 5, 4, 4},
                      {0x11, 0, 0, 0, 0, 0},     {0xC4, 0, 0, 0, 0, 0}};
  for (const Row& r : rows) {
    EXPECT_EQ(typeCodeOf(r.structure, kPropWord), r.word) << int(r.structure);
    EXPECT_EQ(typeCodeOf(r.structure, kPropSynonym), r.synonym) << int(r.structure);
    EXPECT_EQ(typeCodeOf(r.structure, kPropBase), r.base) << int(r.structure);
    EXPECT_EQ(typeCodeOf(r.structure, kPropWordForm), r.form) << int(r.structure);
    EXPECT_EQ(typeCodeOf(r.structure, kPropPhonetic), r.phonetic) << int(r.structure);
  }
  known("cats", 2, "cat");
  addText("cats");
  LX_CB cb = analyse(kAnalyseForms);
  cb.lx_wordre_f = 1;
  EXPECT_EQ(layout(output(send(cb))), "4005/01/20 4006/15");
  // Under 768 the byte is there and 0.
  cb.lx_func_code = kAnalyse;
  EXPECT_EQ(layout(output(send(cb))), "4005/01/0 4006/0");
}

TEST_F(PartsTest, HyphenatedWordNotFoundWholeIsSplit) {
  known("well", 6, "well");
  known("known", 1, "know");
  byHand({word("well-known", {{0x3019, 6}})});
  LX_CB cb = analyse(kAnalyseForms);
  cb.lx_wordre_f = 1;
  cb = send(cb);
  ASSERT_EQ(cb.lx_rc, 73);
  std::vector<Out> out = output(cb);
  ASSERT_EQ(out.size(), 1u);
  // The whole (0x10), its parts (0x40 + found), the joined base forms; the
  // whole takes the class of the last part.
  EXPECT_EQ(shownOut(out), "well-known:32 well:1 =well known:32 =know =well-know");
  EXPECT_EQ(layout(out), "4005/10/20 4005/41/10 4006/6 4005/41/10 4006/6 4006/15");
  // Parts are numbered by their hyphen-part index in the second byte.
  EXPECT_EQ(out[0].recs[1].position, 1u << 8);
  EXPECT_EQ(out[0].recs[3].position, 2u << 8);
}

TEST_F(PartsTest, HyphenatedWordFoundWholeStaysWhole) {
  known("e-mail", 2, "e-mail");
  byHand({word("e-mail", {{0x3019, 2}})});
  EXPECT_EQ(shownOut(output(send(analyse()))), "e-mail:64");
}

TEST_F(PartsTest, SlashWordIsMultiPart) {
  known("and", 6, "and");
  byHand({word("and/or", {{0x3035, 0}})});
  LX_CB cb = analyse(kAnalyseForms);
  cb.lx_wordre_f = 1;
  std::vector<Out> out = output(send(cb));
  EXPECT_EQ(shownOut(out), "and/or:255 and:1 =and or:255 =and/or");
  EXPECT_EQ(layout(out), "4005/20/20 4005/81/10 4006/6 4005/80/10 4006/15");
}

TEST_F(PartsTest, HyphenatedPartOfMultiPartWordIsSplitAgain) {
  known("and", 6, "and");
  known("well", 6, "well");
  known("known", 1, "know");
  known("e-mail", 2, "e-mail");
  struct Row {
    const char* text;
    const char* shown;
    const char* layout;
  };
  const Row rows[] = {
      // Unknown whole: the part (0x80 + 0x10) is split, its pieces inside
      // both (0xC0), its own joined base form going into the whole's.
      {"and/well-known", "and/well-known:255 and:1 =and well-known:32 well:1 =well known:32 =know =well-know =and/well-know",
       "4005/20/20 4005/81/10 4006/6 4005/90/10 4005/C1/10 4006/6 4005/C1/10 4006/6 4006/6 4006/15"},
      // Known whole: the part stays one hyphenated word (0x80 + 0x10).
      {"and/e-mail", "and/e-mail:255 and:1 =and e-mail:64 =e-mail =and/e-mail",
       "4005/20/20 4005/81/10 4006/6 4005/91/10 4006/6 4006/15"},
  };
  for (const Row& r : rows) {
    byHand({word(r.text, {{0x3035, 0}})});
    LX_CB cb = analyse(kAnalyseForms);
    cb.lx_wordre_f = 1;
    cb = send(cb);
    ASSERT_EQ(cb.lx_rc, 73) << r.text;
    std::vector<Out> out = output(cb);
    ASSERT_EQ(out.size(), 1u) << r.text;
    EXPECT_EQ(shownOut(out), r.shown) << r.text;
    EXPECT_EQ(layout(out), r.layout) << r.text;
    // The second part's index in the first byte; its pieces' hyphen-part
    // index, counted from 1 within the part, in the second.
    EXPECT_EQ(out[0].recs[3].position, 2u) << r.text;
    if (out[0].recs.size() > 6) {
      EXPECT_EQ(out[0].recs[4].position, 2u | (1u << 8));
      EXPECT_EQ(out[0].recs[6].position, 2u | (2u << 8));
    }
  }
}

TEST_F(PartsTest, DecompositionGivesGroupsOfComponents) {
  fake::fakeEngine().capabilities[1] = 32 | 16;
  known("Dampf", 2, "Dampf");
  known("Schiff", 2, "Schiff");
  // Two decompositions: Dampf|Schiff and Dam|pfSchiff.
  fake::fakeEngine().decompositions["DampfSchiff"] =
      decompositionReply({{"Dampf", "Schiff"}, {"Dam", "pfSchiff"}});
  addText("DampfSchiff");
  LX_CB cb = analyse(kAnalyseForms);
  cb.lx_wordde_f = 1;
  cb.lx_wordre_f = 1;
  std::vector<Out> out = output(send(cb));
  EXPECT_EQ(shownOut(out), "DampfSchiff:255 Dampf:64 =Dampf Schiff:64 =Schiff Dam:255 PfSchiff:255 =DampfSchiff");
  EXPECT_EQ(layout(out), "4005/02/20 4005/03/10 4006/6 4005/03/10 4006/6 4005/03/10 4005/03/10 4006/15");
  // Position: group and component index in the third and fourth bytes.
  EXPECT_EQ(out[0].recs[3].position, (1u << 16) | (2u << 24));
  EXPECT_EQ(out[0].recs[5].position, (2u << 16) | (1u << 24));
  // Without the flag, or without the capability, the word stays unknown.
  cb.lx_wordde_f = 0;
  EXPECT_EQ(shownOut(output(send(cb))), "DampfSchiff:255");
}

// A part of a hyphenated or slash word that no dictionary knows is taken
// apart like a whole word: the part with state 2, its components with state
// 3 and the part's and the word's indexes, the part's joined base form in
// the word's.
TEST_F(PartsTest, UnknownPartsAreDecomposed) {
  fake::fakeEngine().capabilities[1] = 32 | 16;
  known("and", 6, "and");
  known("well", 6, "well");
  known("steam", 2, "steam");
  known("ship", 2, "ship");
  fake::fakeEngine().decompositions["steamship"] = decompositionReply({{"steam", "ship"}});
  struct Row {
    const char* text;
    uint16_t prop;
    uint8_t decompose;
    const char* shown;
    const char* layout;
    uint32_t firstComponent;  // position of the first component record
  };
  const Row rows[] = {
      {"well-steamship", 0x3019, 1,
       "well-steamship:255 well:1 =well steamship:255 steam:64 =steam ship:64 =ship =steamship "
       "=well-steamship",
       "4005/10/20 4005/41/10 4006/6 4005/42/10 4005/43/10 4006/6 4005/43/10 4006/6 4006/6 4006/15",
       (2u << 8) | (1u << 16) | (1u << 24)},
      // Without the flag the part stays unknown.
      {"well-steamship", 0x3019, 0, "well-steamship:255 well:1 =well steamship:255 =well-steamship",
       "4005/10/20 4005/41/10 4006/6 4005/40/10 4006/15", 0},
      // A part the engine cannot take apart stays unknown.
      {"well-xyzzy", 0x3019, 1, "well-xyzzy:255 well:1 =well xyzzy:255 =well-xyzzy",
       "4005/10/20 4005/41/10 4006/6 4005/40/10 4006/15", 0},
      {"and/steamship", 0x3035, 1,
       "and/steamship:255 and:1 =and steamship:255 steam:64 =steam ship:64 =ship =steamship "
       "=and/steamship",
       "4005/20/20 4005/81/10 4006/6 4005/82/10 4005/83/10 4006/6 4005/83/10 4006/6 4006/6 4006/15",
       2u | (1u << 16) | (1u << 24)},
      // Inside a hyphenated part of a slash word: both indexes and 0xC3.
      {"and/well-steamship", 0x3035, 1,
       "and/well-steamship:255 and:1 =and well-steamship:255 well:1 =well steamship:255 steam:64 "
       "=steam ship:64 =ship =steamship =well-steamship =and/well-steamship",
       "4005/20/20 4005/81/10 4006/6 4005/90/10 4005/C1/10 4006/6 4005/C2/10 4005/C3/6 4006/5 "
       "4005/C3/6 4006/5 4006/6 4006/6 4006/15",
       2u | (2u << 8) | (1u << 16) | (1u << 24)},
  };
  for (const Row& r : rows) {
    byHand({word(r.text, {{r.prop, 0}})});
    LX_CB cb = analyse(kAnalyseForms);
    cb.lx_wordre_f = 1;
    cb.lx_wordde_f = r.decompose;
    cb = send(cb);
    ASSERT_EQ(cb.lx_rc, 73) << r.text;
    std::vector<Out> out = output(cb);
    ASSERT_EQ(out.size(), 1u) << r.text;
    EXPECT_EQ(shownOut(out), r.shown) << r.text;
    EXPECT_EQ(layout(out), r.layout) << r.text;
    uint32_t position = 0;
    for (const Rec& rec : out[0].recs)
      if (rec.id == kPropWord && (rec.structure & 3) == kComponent) {
        position = rec.position;
        break;
      }
    EXPECT_EQ(position, r.firstComponent) << r.text;
  }
}

// An unknown part gets its phonetic form as an unknown word does; the
// components of a decomposed one as found words do.
TEST_F(PartsTest, UnknownPartsGetPhoneticForms) {
  fake::fakeEngine().capabilities[1] = 32 | 16 | 8;
  fake::fakeEngine().phonetic[1] = [](const std::string& w) { return w + "!"; };
  known("well", 6, "well");
  known("ab", 2, "ab");
  fake::fakeEngine().decompositions["abcd"] = decompositionReply({{"ab", "cd"}});
  byHand({word("well-xyzzy", {{0x3019, 0}}), word("well-abcd", {{0x3019, 0}})});
  LX_CB cb = analyse();
  cb.lx_wordde_f = 1;
  cb.lx_phonetic_f = 1;
  cb = send(cb);
  ASSERT_EQ(cb.lx_rc, 73);
  EXPECT_EQ(shownOut(output(cb)),
            "well-xyzzy:255 well:1 #well! xyzzy:255 #xyzzy! =well-xyzzy "
            "well-abcd:255 well:1 #well! abcd:255 #abcd! ab:64 #ab! cd:255 =abcd =well-abcd");
}

TEST_F(PartsTest, ComponentsOfACapitalisedWordAreCapitalised) {
  fake::fakeEngine().capabilities[1] = 32 | 16;
  known("Dampf", 2, "Dampf");
  known("Schiff", 2, "Schiff");
  known("dampf", 1, "dampf");
  known("schiff", 1, "schiff");
  struct Row {
    const char* word;
    const char* first;
    const char* second;
    const char* shown;
  };
  const Row rows[] = {
      // A capital first letter capitalises a small first letter of each
      // component; capitals and other characters stay as they are.
      {"Dampfschiff", "Dampf", "schiff", "Dampfschiff:255 Dampf:64 =Dampf Schiff:64 =Schiff =DampfSchiff"},
      {"D3schiff", "D", "3schiff", "D3schiff:255 D:255 3schiff:255 =D3schiff"},
      // A small first letter leaves the components as they are.
      {"dampfschiff", "dampf", "schiff", "dampfschiff:255 dampf:32 =dampf schiff:32 =schiff =dampfschiff"},
  };
  std::string text, shown;
  for (const Row& r : rows) {
    fake::fakeEngine().decompositions[r.word] = decompositionReply({{r.first, r.second}});
    text += (text.empty() ? "" : " ") + std::string(r.word);
    shown += (shown.empty() ? "" : " ") + std::string(r.shown);
  }
  addText(text);
  LX_CB cb = analyse(kAnalyseForms);
  cb.lx_wordde_f = 1;
  cb.lx_wordre_f = 1;
  EXPECT_EQ(shownOut(output(send(cb))), shown);
}

TEST_F(PartsTest, DecompositionBufferIsCapped) {
  fake::fakeEngine().capabilities[1] = 32 | 16;
  fake::fakeEngine().decomposeAlwaysFull = true;
  addText("DampfSchiff");
  LX_CB cb = analyse();
  cb.lx_wordde_f = 1;
  cb = send(cb);
  EXPECT_EQ(cb.lx_rc, 86);
  EXPECT_EQ(cb.lx_unexpected_ln, 878u);
}

// Tokens the segmenters mark: 0x3022 is not looked up, 0x3044 carries class
// values. With lx_pos_f 5 (class mask 0) base forms never qualify and class
// values count only through their table.
TEST_F(PartsTest, TokensNotLookedUpAndClassValues) {
  known("cats", 2, "cat");
  byHand({word("xyz", {{0x3022, 0}}), word("noun", {{0x3044, 19}}), word("mark", {{0x3044, 50}}),
          word("both", {{0x3022, 0}, {0x3044, 13}}), word("cats")});
  LX_CB cb = analyse();
  EXPECT_EQ(shownOut(output(send(cb))), "xyz:255 cats:64");
  cb.lx_pos_f = 5;
  EXPECT_EQ(shownOut(output(send(cb))), "xyz:255 noun:64");
  // With a class mask the marked words' own readings decide (noun, mark and
  // cats looked up); with mask 0 only cats is.
  EXPECT_EQ(fake::fakeEngine().morphCalls, 4);
}

TEST_F(PartsTest, ExcludedTokensGiveNothingAndAlternateTextReplaces) {
  known("joined", 2, "join");
  HandToken alt = word("jo");
  alt.altText = "joined";
  byHand({word("'s", {{0x3007, 0}}), word("l'", {{0x302F, 0}}), alt});
  std::vector<Out> out = output(send(analyse()));
  EXPECT_EQ(shownOut(out), "joined:64");
  // Its copy in pool 2 is copied again into the reply area.
  EXPECT_EQ(out[0].first(kPropWord)->position, 0u);
}

// 769: words written without blanks next to a piece of kind 5 come
// unanalysed, consecutive ones joined; blanks end the run.
TEST_F(PartsTest, PiecesAndJoinedRuns) {
  known("gh", 2, "gh");
  auto tight = [this](const std::string& text, uint16_t type = 1) {
    HandToken t = word(text);
    t.trail = 0;
    t.type = type;
    return t;
  };
  byHand({tight("ab"), tight("cd"), tight("x", 5), word("ef"), word("gh")});
  LX_CB cb = send(analyse(kAnalyseForms));
  ASSERT_EQ(cb.lx_rc, 73);
  std::vector<Out> out = output(cb);
  EXPECT_EQ(shownOut(out), "abcd:255 x:255 ef:255 gh:64");
  std::vector<uint16_t> types;
  for (const Out& o : out) types.push_back(o.type);
  EXPECT_EQ(types, (std::vector<uint16_t>{9, 5, 9, 9}));
  // Under 768 there are no pieces: every word is analysed.
  EXPECT_EQ(shownOut(output(send(analyse()))), "ab:255 cd:255 ef:255 gh:64");
}

TEST_F(PartsTest, JoinedRunIsCutAt255Bytes) {
  auto tight = [this](const std::string& text, uint16_t type = 1) {
    HandToken t = word(text);
    t.trail = 0;
    t.type = type;
    return t;
  };
  byHand({tight(std::string(100, 'a')), tight(std::string(100, 'b')), tight(std::string(100, 'c')),
          tight("x", 5)});
  std::vector<Out> out = output(send(analyse(kAnalyseForms)));
  ASSERT_EQ(out.size(), 2u);
  const Rec* joined = out[0].first(kPropWord);
  ASSERT_NE(joined, nullptr);
  EXPECT_EQ(joined->text, std::string(100, 'a') + std::string(100, 'b') + std::string(55, 'c'));
  EXPECT_EQ(out[0].text.size(), 255u);
}

}  // namespace
}  // namespace qvx::lex::test
