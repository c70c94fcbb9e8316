// Hyphenation (function 3, kind 10) on dictionaries with hand-built
// hyphenation sections: the record, the chooser, the stored data's readers
// and what they make of damaged data.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "context/context.h"
#include "engine/hyph/hyph.h"
#include "engine/hyph/rulereader.h"
#include "engine/lexdata/langdata.h"
#include "qvx/buildcmn/stage.h"
#include "qvx/dict/dictformat.h"
#include "qvx/dict/hyphformat.h"
#include "wordrequest.h"

namespace qvx::lex::engine::test {
namespace {

using dictfmt::put16;
constexpr size_t kBlock = 512;
constexpr size_t kHeadBlocks = 4;
constexpr size_t kLetterTable = 256;   // 256 slots of 2 bytes
constexpr size_t kGroups = 768;
constexpr size_t kExceptionsAt = 1536;

void put24(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 16);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v);
}

// 2-bit codes, four to a byte, most significant first.
std::vector<uint8_t> packCodes(const std::vector<uint8_t>& codes) {
  std::vector<uint8_t> bytes((codes.size() + 3) / 4);
  for (size_t i = 0; i < codes.size(); ++i) bytes[i / 4] |= static_cast<uint8_t>(codes[i] << (6 - 2 * (i % 4)));
  return bytes;
}

// A gap section laid out by hand: head blocks (index, letter table, ending
// groups, exception entries), then the gap blocks.
struct GapSection {
  std::vector<uint8_t> bytes = std::vector<uint8_t>(kHeadBlocks * kBlock);
  size_t nextGroup = kGroups;
  GapSection() { put16(bytes.data() + hyphfmt::kFirstGapBlock, kHeadBlocks); }
  void block(uint32_t firstWord, const std::vector<uint8_t>& codes) {
    uint16_t n = dictfmt::get16(bytes.data());
    put24(bytes.data() + hyphfmt::kIndexEntries + 3 * n, firstWord);
    put16(bytes.data(), static_cast<uint16_t>(n + 1));
    std::vector<uint8_t> b = packCodes(codes);
    b.resize(kBlock);
    bytes.insert(bytes.end(), b.begin(), b.end());
  }
  void endings(uint8_t letter, const std::vector<uint8_t>& group) {
    put16(bytes.data() + hyphfmt::kEndingTable, kLetterTable);
    put16(bytes.data() + kLetterTable + 2 * letter, static_cast<uint16_t>(nextGroup));
    std::copy(group.begin(), group.end(), bytes.begin() + static_cast<long>(nextGroup));
    nextGroup += group.size();
  }
  void exceptions(const std::vector<std::vector<uint8_t>>& forms) {
    put16(bytes.data() + hyphfmt::kExceptions, kExceptionsAt);
    put16(bytes.data() + kExceptionsAt, static_cast<uint16_t>(forms.size()));
    size_t at = kExceptionsAt + 2;
    for (const auto& f : forms) {
      bytes[at] = 0;
      bytes[at + 1] = static_cast<uint8_t>(f.size());
      std::copy(f.begin(), f.end(), bytes.begin() + static_cast<long>(at + 2));
      at += 2 + f.size();
    }
  }
};

// The kind section: records of a word number and the kinds of its points.
std::vector<uint8_t> kindSection(const std::vector<std::pair<uint32_t, std::vector<uint8_t>>>& records) {
  std::vector<uint8_t> out(2);
  put16(out.data(), static_cast<uint16_t>(records.size()));
  for (const auto& [number, kinds] : records) {
    uint8_t head[4] = {0, 0, 0, static_cast<uint8_t>(kinds.size())};
    put24(head, number);
    out.insert(out.end(), head, head + 4);
    out.insert(out.end(), kinds.begin(), kinds.end());
  }
  return out;
}

// The English fixture's words in entry order, and their stored points:
// abacus a-b-a-c-u-s (1, 3, 5: gaps 1, 1, 1), hyphenation hy-phen-ation
// (2, 6: gaps 1, 2), the rest none.
const std::vector<std::string> kWords = {"abacus", "hyphenation", "seat", "table", "walking"};
const std::vector<uint8_t> kGapCodes = {3, 0, 1, 1, 1, /**/ 2, 1, 2, /**/ 0, /**/ 0, /**/ 0};

GapSection englishGaps() {
  GapSection g;
  g.block(0, kGapCodes);
  // "walking": points before a final "ing" (letter w = 23).
  g.endings(23, {1, 3 << 4 | 1, 9, 14, 7, 0});
  // "table" as an exception: ta-ble.
  g.exceptions({{20, 1, hyphfmt::kMarkPoint, 2, 12, 5}});
  return g;
}

class HyphTest : public EngineTest {
 protected:
  uint8_t dictionary(const std::string& name, const std::vector<std::string>& words, const GapSection& gaps,
                     const std::vector<uint8_t>& kinds, uint16_t language = 6011) {
    dictc::CompileOptions o;
    o.language = language;
    o.rawSections[hyphfmt::kGapSection] = gaps.bytes;
    if (!kinds.empty()) o.rawSections[hyphfmt::kKindSection] = kinds;
    return activateLemmas(name, bareLemmas(words), o);
  }
  uint8_t english() { return dictionary("en.dic", kWords, englishGaps(), kindSection({{1, {77, 28}}})); }
  // A fresh context, so that a first fault is this test's.
  void freshContext() {
    handle_ = lex::test::startContext();
    ctx_ = findContext(handle_);
    ASSERT_EQ(NlpSetSearchPath(handle_, dir_.c_str()), 73);
  }
};

struct Hyphenated {
  uint16_t rc;
  uint8_t position;
  std::string word;
  uint32_t fault;
};

Hyphenated hyphenate(LX_HNLPSERV handle, uint8_t token, const std::string& text, uint16_t lineEnd,
                     bool preferred = false, uint16_t range = 0, bool algorithmOnly = false) {
  WordRequest rq(3, handle, {text}, {token});
  rq.withReply(64);
  rq.cb.lx_chars_left = lineEnd;
  rq.cb.lx_pref_hyphen_f = preferred;
  rq.cb.lx_pref_range = range;
  rq.cb.lx_alg_only_f = algorithmOnly;
  uint16_t rc = rq.run();
  return {rc, rq.reply[0], std::string(reinterpret_cast<const char*>(rq.reply.data() + 2), rq.reply[1]),
          rq.cb.lx_unexpected_ln};
}

// The answer, the position and the word a request should give.
void expectRecord(const Hyphenated& h, uint16_t rc, uint8_t position, const std::string& word) {
  EXPECT_EQ(h.rc, rc);
  EXPECT_EQ(h.position, position);
  EXPECT_EQ(h.word, word);
}

TEST_F(HyphTest, FixtureWordsStandInEntryOrder) {
  uint8_t token = english();
  for (size_t i = 0; i < kWords.size(); ++i) {
    MatchResult m = find(token, kWords[i]);
    ASSERT_EQ(m.count, 1) << kWords[i];
    EXPECT_EQ(m.matches[0].position, i) << kWords[i];
  }
}

TEST_F(HyphTest, RecordAndChosenPoint) {
  uint8_t token = english();
  struct Case {
    const char* what;
    const char* text;
    uint16_t lineEnd;
    bool preferred;
    uint16_t range;
    uint16_t rc;
    uint8_t position;
    const char* word;
  } cases[] = {
      {"a 4-letter word", "seat", 3, false, 0, 73, 0, "seat"},
      {"no line end: every mark", "hyphenation", 0, false, 0, 81, 255, "hy-phen-ation"},
      {"no line end keeps the case", "HYPHENATION", 0, false, 0, 81, 255, "HY-PHEN-ATION"},
      {"the last candidate wins", "hyphenation", 8, false, 0, 73, 7, "hyphen-ation"},
      {"a line end before the first candidate", "hyphenation", 1, false, 0, 73, 0, "hyphenation"},
      {"minimums of 0 act as 2", "abacus", 5, false, 0, 73, 4, "aba-cus"},
      {"preferred: the better kind within the range", "hyphenation", 8, true, 5, 73, 3, "hy{phenation"},
      {"preferred: a point beyond the range", "hyphenation", 8, true, 3, 73, 7, "hyphen-ation"},
      {"preferred, no line end: the kinds written", "hyphenation", 0, true, 0, 81, 255, "hy{phen-ation"},
      {"the ending table's point", "walking", 0, false, 0, 81, 255, "walk-ing"},
      {"an exception entry", "table", 0, false, 0, 81, 255, "ta-ble"},
      {"algorithm only: no exception entry, no rules", "table", 0, false, 0, 87, 255, "table"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool algorithmOnly = std::string(c.what).rfind("algorithm only", 0) == 0;
    Hyphenated h = hyphenate(handle_, token, c.text, c.lineEnd, c.preferred, c.range, algorithmOnly);
    EXPECT_EQ(h.rc, c.rc);
    EXPECT_EQ(h.position, c.position);
    EXPECT_EQ(h.word, c.word);
  }
}

TEST_F(HyphTest, NoDictionaries) {
  english();
  // The dispatcher's check of the list comes first: 12.
  WordRequest rq(3, handle_, {"hyphenation"});
  rq.withReply(64);
  EXPECT_EQ(rq.run(), 12);
  // The kind's own check, reached by a caller that skips the dispatcher:
  // status 11, which the map turns into 86.
  Engine& e = NlpEngineSetup(10, rq.elements.data(), 1, rq.reply.data(), 64, 0, nullptr, *ctx_);
  EngineRequest req;
  EXPECT_THROW(NlpEngineHyph(e, req), qvx::StageExit);
  EXPECT_EQ(e.status, kStatusHyphNoDicts);
  EXPECT_EQ(NlpMapEngineStatus(e.status), 86);
}

TEST_F(HyphTest, AlgorithmOnlyNeverReadsExceptionEntries) {
  GapSection g = englishGaps();
  put16(g.bytes.data() + kExceptionsAt, 60000);  // damaged: far more entries than the section holds
  uint8_t token = dictionary("damaged.dic", kWords, g, {});
  EXPECT_EQ(hyphenate(handle_, token, "abacus", 0, false, 0, true).rc, 87);
  Hyphenated h = hyphenate(handle_, token, "abacus", 0);
  EXPECT_EQ(h.rc, 86);
  EXPECT_EQ(h.fault, hyph::kFaultException);
}

// Stored data is checked against its section, block and word: damage is
// fault 86 with the reader's number, never a read outside.
TEST_F(HyphTest, DamagedDataIsAFault) {
  struct Case {
    const char* what;
    void (*damage)(GapSection&, std::vector<uint8_t>& kinds);
    uint32_t fault;
  } cases[] = {
      {"index count past the section",
       [](GapSection& g, std::vector<uint8_t>&) { put16(g.bytes.data(), 30000); }, hyph::kFaultGapIndex},
      {"gap block outside the section",
       [](GapSection& g, std::vector<uint8_t>&) { put16(g.bytes.data() + hyphfmt::kFirstGapBlock, 900); },
       hyph::kFaultGapIndex},
      {"codes run past the block",
       [](GapSection& g, std::vector<uint8_t>&) {
         std::fill(g.bytes.begin() + kHeadBlocks * kBlock, g.bytes.end(), 0xFF);
       },
       hyph::kFaultGapWalk},
      {"points past the word",
       [](GapSection& g, std::vector<uint8_t>&) {
         g.bytes[kHeadBlocks * kBlock] = 0xC0;  // a count of 3 codes: 0, 0, 3, a gap of 9
         g.bytes[kHeadBlocks * kBlock + 1] = 0xC0;
       },
       hyph::kFaultGapWalk},
      {"ending-table offset outside",
       [](GapSection& g, std::vector<uint8_t>&) { g.endings(1, {200, 0x11, 19, 0}); put16(g.bytes.data() + kLetterTable + 2, 65000); },
       hyph::kFaultEndingTable},
      {"ending group longer than the section",
       [](GapSection& g, std::vector<uint8_t>&) {
         put16(g.bytes.data() + hyphfmt::kEndingTable, kLetterTable);
         put16(g.bytes.data() + kLetterTable + 2, static_cast<uint16_t>(g.bytes.size() - 2));
         g.bytes[g.bytes.size() - 2] = 1;
         g.bytes[g.bytes.size() - 1] = 0xFF;
       },
       hyph::kFaultEndingTable},
      {"replacement reads past the word",
       [](GapSection& g, std::vector<uint8_t>&) { g.endings(1, {1, 2 << 4 | 5, 21, 19, 1, 1, 1, 1, 0}); },
       hyph::kFaultReplacement},
      {"kinds record past its section",
       [](GapSection&, std::vector<uint8_t>& k) { k = kindSection({{0, {77}}}); k[5] = 200; },
       hyph::kFaultKinds},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    freshContext();
    GapSection g = englishGaps();
    std::vector<uint8_t> kinds = kindSection({{1, {77}}});
    c.damage(g, kinds);
    uint8_t token = dictionary("d" + std::to_string(n++) + ".dic", kWords, g, kinds);
    Hyphenated h = hyphenate(handle_, token, "abacus", 0);
    EXPECT_EQ(h.rc, 86);
    EXPECT_EQ(h.fault, c.fault);
  }
}

// Letters that change at a break: a Dutch diaeresis at a boundary of kind
// 155 goes, and the request answers 81 with the changed spelling.
TEST_F(HyphTest, DutchBreakChangesTheSpelling) {
  GapSection g;
  g.block(0, {1, 1});  // be-ëindigen: one gap of 1
  uint8_t token = dictionary("nl.dic", {"beëindigen"}, g, kindSection({{0, {155}}}), 14034);
  Hyphenated h = hyphenate(handle_, token, "be\x89indigen", 4);
  EXPECT_EQ(h.rc, 81);
  EXPECT_EQ(h.position, 3);
  EXPECT_EQ(h.word, "be-eindigen");
  // Without a line end the word keeps its letter.
  EXPECT_EQ(hyphenate(handle_, token, "be\x89indigen", 0).word, "be-\x89indigen");
}

// An English main dictionary may leave its hyphenation to its companion
// (the ".def" file of the same build date, numbering the words as it does):
// only when the main one says so and the companion says it holds it.
TEST_F(HyphTest, CompanionHoldsTheHyphenation) {
  constexpr uint8_t kPlain = 0x20;
  struct Case {
    const char* name;
    uint8_t mainContent;
    uint8_t companionContent;
    const char* companionDate;
    const char* hyphenation;
    const char* table;
  } cases[] = {
      {"linked", kPlain | hyphfmt::kContentHyphInCompanion, kPlain | hyphfmt::kContentHyphForMain, "01/01/26",
       "hy-phen-ation", "ta-ble"},
      {"the main one keeps its own", kPlain, kPlain | hyphfmt::kContentHyphForMain, "01/01/26", "hyphenation",
       "table"},
      {"the companion holds none", kPlain | hyphfmt::kContentHyphInCompanion, kPlain, "01/01/26", "hyphenation",
       "table"},
      {"another date: no companion", kPlain | hyphfmt::kContentHyphInCompanion,
       kPlain | hyphfmt::kContentHyphForMain, "02/01/26", "hyphenation", "table"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dictc::CompileOptions companion;
    companion.content = c.companionContent;
    companion.date = c.companionDate;
    companion.rawSections[hyphfmt::kGapSection] = englishGaps().bytes;
    companion.rawSections[hyphfmt::kKindSection] = kindSection({});
    std::vector<uint8_t> image;
    std::string error;
    ASSERT_TRUE(dictc::compileDictionary(bareLemmas(kWords), companion, image, error)) << error;
    write(std::string(c.name) + ".def", image);
    dictc::CompileOptions main;
    main.content = c.mainContent;
    uint8_t token = activateLemmas(std::string(c.name) + ".dic", bareLemmas(kWords), main);
    Hyphenated h = hyphenate(handle_, token, "hyphenation", 0);
    EXPECT_EQ(h.rc, 81);
    EXPECT_EQ(h.word, c.hyphenation);
    EXPECT_EQ(hyphenate(handle_, token, "table", 0).word, c.table);  // its exception entries too
  }
}

// A word found after the elided prefix its language splits off: the points
// are the rest's, the prefix stands in front again and the chosen position
// counts it.
TEST_F(HyphTest, ElidedPrefixIsPutBack) {
  ownOps(handle_).folders.languageData = dir_.c_str();
  std::ofstream(dir_ / "lang05.txt") << "prefix l d qu\n";
  uint8_t fr = dictionary("fr.dic", kWords, englishGaps(), {}, 7011);
  Hyphenated all = hyphenate(handle_, fr, "l'abacus", 0);
  Hyphenated chosen = hyphenate(handle_, fr, "L'ABACUS", 6);
  Hyphenated unknownPrefix = hyphenate(handle_, fr, "x'abacus", 0);
  ownOps(handle_).folders.languageData = nullptr;
  expectRecord(all, 81, 255, "l'a-ba-cu-s");
  expectRecord(chosen, 73, 6, "L'ABA-CUS");
  expectRecord(unknownPrefix, 87, 255, "x'abacus");
}

// Russian words are stored in the second block, whose vowels the engine's
// table takes for Greek consonants: a Russian dictionary's points are
// walked with the Cyrillic classes, by the compiler and the reader alike.
TEST(HyphGaps, RussianDictionariesWalkTheCyrillicVowels) {
  const std::vector<uint8_t> moloko = {94, 96, 93, 96, 92, 96};  // молоко: мо-ло-ко
  const LetterTable& russian = hyph::hyphLetterClasses(25);
  EXPECT_EQ(&hyph::hyphLetterClasses(3), &kLetterClass);
  size_t dropped = 0;
  std::vector<uint32_t> gaps = hyph::gapsForPoints(moloko.data(), moloko.size(), {2, 4}, dropped, russian);
  EXPECT_EQ(dropped, 0u);
  EXPECT_EQ(gaps, (std::vector<uint32_t>{1, 1}));
  hyph::Marked m;
  hyph::startMarked(m, moloko.data(), moloko.size());
  m.classes = &russian;
  ASSERT_EQ(hyph::placeGaps(gaps.data(), gaps.size(), m), 0u);
  for (size_t p = 1; p < m.length; ++p) EXPECT_EQ(m.marks[p] != 0, p == 2 || p == 4) << p;
  // With the engine's table the word has no vowel: the walk runs off its end.
  hyph::startMarked(m, moloko.data(), moloko.size());
  EXPECT_EQ(hyph::placeGaps(gaps.data(), gaps.size(), m), hyph::kFaultGapWalk);
  // The signs are neither: ь (110) is passed like a consonant, never a vowel.
  EXPECT_EQ(russian[110], kClassOther);
  EXPECT_EQ(russian[110 + kCapitalOffset], kClassOther);
  EXPECT_EQ(russian[96 + kCapitalOffset], kClassVowel);
}

// Listed Dutch loanwords typed without their grave accent get it back where
// they break at their boundary of kind 155; other words keep their letters.
TEST_F(HyphTest, DutchBoundaryWordsWriteTheirAccent) {
  GapSection g;
  g.block(0, {1, 3, /**/ 1, 3});  // premi-ere, premi-ers: a gap of 3 after two consonants
  uint8_t token = dictionary("nl2.dic", {"premiere", "premiers"}, g, kindSection({{0, {155}}, {1, {155}}}), 14034);
  expectRecord(hyphenate(handle_, token, "premiere", 6), 81, 6, "premi-\x8are");
  expectRecord(hyphenate(handle_, token, "PREMIERE", 6), 81, 6, "PREMI-\xd4RE");
  expectRecord(hyphenate(handle_, token, "premiere", 0), 81, 255, "premi-ere");
  expectRecord(hyphenate(handle_, token, "premiers", 6), 73, 6, "premi-ers");
}

bool splitAfterFour(Engine&, const uint8_t*, size_t length, HyphParts& parts) {
  if (length != 7) return false;
  parts.count = 2;
  parts.ends[0] = 4;
  parts.ends[1] = 7;
  return true;
}

// A compound that the dictionary holds only as its parts: mark 77 between
// them (written as the page's character for the code with preferred
// hyphenation).
TEST_F(HyphTest, CompoundOfStoredParts) {
  GapSection g;
  g.block(0, {0, 0});
  uint8_t token = dictionary("de.dic", {"haus", "tür"}, g, {}, 4841);
  EXPECT_EQ(hyphenate(handle_, token, "HAUST\x9aR", 0).rc, 87);  // no decomposition yet
  ownOps(handle_).words.hyphDecompose = splitAfterFour;
  Hyphenated h = hyphenate(handle_, token, "HAUST\x9aR", 0, true);
  Hyphenated chosen = hyphenate(handle_, token, "HAUST\x9aR", 5, true);
  EXPECT_EQ(h.rc, 81);
  EXPECT_EQ(h.word, "HAUS{T\x9aR");
  EXPECT_EQ(chosen.rc, 73);
  EXPECT_EQ(chosen.position, 5);
  EXPECT_EQ(chosen.word, "HAUS{T\x9aR");
}

// The parts of a compound stand in small letters where the dictionary
// writes them with a capital ("tür" of "Haustür"): a part is looked up
// without regard to case, as the decomposition found it.
TEST_F(HyphTest, CompoundPartsOfAnyCase) {
  GapSection g;
  g.block(0, {0, 0});
  uint8_t token = dictionary("de.dic", {"Haus", "Tür"}, g, {}, 4841);
  ownOps(handle_).words.hyphDecompose = splitAfterFour;
  Hyphenated h = hyphenate(handle_, token, "Haust\x81r", 0, true);
  EXPECT_EQ(h.rc, 81);
  EXPECT_EQ(h.word, "Haus{t\x81r");
}

bool balletTaenzer(Engine&, const uint8_t*, size_t length, HyphParts& parts) {
  if (length != 12) return false;
  parts.count = 2;
  parts.ends[0] = 7;   // "ballett"
  parts.ends[1] = 12;  // "tänzer", from letter 6
  parts.shared[1] = true;
  return true;
}

// A compound whose parts share a consonant ("Ballett" and "Tänzer" in
// "Ballettänzer"): each part is hyphenated whole, and a break between them
// writes the shared letter on both lines.
TEST_F(HyphTest, SharedConsonantIsWrittenAgain) {
  GapSection g;
  g.block(0, {1, 2, /**/ 1, 2});  // bal-lett, tän-zer: one gap each
  uint8_t token = dictionary("de2.dic", {"ballett", "tänzer"}, g, {}, 4841);
  ownOps(handle_).words.hyphDecompose = balletTaenzer;
  Hyphenated all = hyphenate(handle_, token, "Ballett\x84nzer", 0);
  Hyphenated atBoundary = hyphenate(handle_, token, "Ballett\x84nzer", 8);
  Hyphenated inside = hyphenate(handle_, token, "Ballett\x84nzer", 11);
  expectRecord(all, 81, 255, "Bal-lett-\x84n-zer");
  expectRecord(atBoundary, 81, 8, "Ballett-t\x84nzer");
  expectRecord(inside, 73, 10, "Ballett\x84n-zer");
}

// Of two points with only consonants between them the coding holds one:
// the later, before the next syllable, as many points kept as can be.
TEST(HyphGaps, TheLaterOfTwoPointsIsKept) {
  struct Case {
    const char* word;
    std::vector<uint8_t> points;
    std::vector<uint32_t> gaps;  // of the kept points
    size_t dropped;
  } cases[] = {
      {"talfahrt", {2, 3}, {2}, 1},            // Tal-fahrt, not Ta-lfahrt
      {"juniorchef", {2, 4, 5, 6}, {1, 1, 2}, 1},  // Ju-ni-or-chef
      {"abba", {1, 2}, {2}, 1},
      {"strand", {1, 4}, {1}, 1},             // 1 lies before the first vowel
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> letters = codesOf(c.word);
    size_t dropped = 0;
    EXPECT_EQ(hyph::gapsForPoints(letters.data(), letters.size(), c.points, dropped), c.gaps) << c.word;
    EXPECT_EQ(dropped, c.dropped) << c.word;
  }
}

// The coding the compiler writes is what the reader reads back; points the
// vowel-relative walk cannot reach are left out and counted.
TEST(HyphGaps, CompilerCodingReadsBack) {
  std::vector<uint8_t> letters = codesOf("hyphenation");
  size_t dropped = 0;
  std::vector<uint32_t> gaps = hyph::gapsForPoints(letters.data(), letters.size(), {1, 2, 6}, dropped);
  EXPECT_EQ(dropped, 1u);  // 1 lies in the consonants before the first vowel
  std::vector<uint8_t> codes;
  hyph::appendGapEntry(gaps, codes);
  hyph::appendGapEntry({7, 1}, codes);
  std::vector<uint8_t> block = packCodes(codes);
  block.resize(kBlock);
  std::vector<uint8_t> section(kBlock);
  put16(section.data(), 1);
  put16(section.data() + hyphfmt::kFirstGapBlock, 1);
  section.insert(section.end(), block.begin(), block.end());
  hyph::Marked m;
  hyph::startMarked(m, letters.data(), letters.size());
  ASSERT_EQ(hyph::readGaps({section.data(), section.size()}, kBlock, 0, m), 0u);
  for (size_t p = 1; p < m.length; ++p) EXPECT_EQ(m.marks[p] != 0, p == 2 || p == 6) << p;
  // The second word's entry, after stepping over the first's: gaps 7 and 1.
  hyph::startMarked(m, letters.data(), letters.size());
  ASSERT_EQ(hyph::readGaps({section.data(), section.size()}, kBlock, 1, m), 0u);
  for (size_t p = 1; p < m.length; ++p) EXPECT_EQ(m.marks[p] != 0, p == 8 || p == 9) << p;
}

// A rule program larger than the reader's buffer, with more letter groups
// than its descriptors: every letter of the charter's Latin alphabets has a
// rule that never applies; b's group alone passes 8160 bytes before its
// one rule that does; b and d take a hyphen between vowels.
std::string bigRuleProgram() {
  std::string p = "class V a e i o u y \xc3\xb8\n";
  const char* letters[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p",
                           "q", "r", "s", "t", "u", "v", "w", "x", "y", "z", "\xc3\xa0", "\xc3\xa1",
                           "\xc3\xa2", "\xc3\xa4", "\xc3\xa8", "\xc3\xa9", "\xc3\xaa", "\xc3\xab",
                           "\xc3\xac", "\xc3\xad", "\xc3\xae", "\xc3\xaf", "\xc3\xb2", "\xc3\xb3",
                           "\xc3\xb4", "\xc3\xb6", "\xc3\xb9", "\xc3\xba", "\xc3\xbb", "\xc3\xbc",
                           "\xc3\xbd", "\xc3\xa7", "\xc3\xa3", "\xc3\xb1", "\xc3\xb5", "\xc3\xa5",
                           "\xc3\xa6", "\xc3\xb8", "\xc3\xb0", "\xc3\xbe"};
  for (const char* l : letters) p += std::string(l) + "qqqq -> " + l + "\n";
  for (int i = 0; i < 60; ++i) p += "b" + std::string(140, 'q') + " -> b\n";
  p += "b -> -b / <V> _ <V>\nd -> -d / <V> _ <V>\n";
  return p;
}

std::vector<uint8_t> bigRulePart() {
  std::istringstream in(bigRuleProgram());
  std::vector<uint8_t> part;
  std::string error;
  EXPECT_TRUE(dictc::compileHyphenRules(in, part, error)) << error;
  return part;
}

bool fromMemory(void* source, uint64_t offset, uint8_t* buffer, size_t count) {
  const auto& bytes = *static_cast<const std::vector<uint8_t>*>(source);
  if (offset > bytes.size() || count > bytes.size() - offset) return false;
  std::copy_n(bytes.begin() + static_cast<long>(offset), count, buffer);
  return true;
}

TEST(HyphRuleReader, PagesGroupsThroughTheBuffer) {
  std::vector<uint8_t> part = bigRulePart();
  ASSERT_GT(part.size(), hyph::kRuleBufferSize);
  size_t directory = 40 + dictfmt::get16(part.data() + 18);
  hyph::RulePart rp{part.data(), directory, part.size(), fromMemory, &part};
  hyph::PagedRules rules(rp);
  const uint8_t* rule = nullptr;
  const uint8_t* end = nullptr;
  // b's group does not fit: it comes alone and cut, and the rest is read
  // after the rules that were in the buffer.
  ASSERT_TRUE(rules.first(2, rule, end));
  EXPECT_EQ(rules.groupsHeld(), 1u);
  int count = 1;
  while (rules.next(rule, end)) ++count;
  EXPECT_EQ(count, 62);
  // From d on, 48 groups fit; the letter after them needs a load of its own.
  ASSERT_TRUE(rules.first(4, rule, end));
  EXPECT_EQ(rules.groupsHeld(), hyph::kMaxGroups);
  unsigned loads = rules.loads();
  ASSERT_TRUE(rules.first(5, rule, end));
  EXPECT_EQ(rules.loads(), loads);  // e is held
  ASSERT_TRUE(rules.first(59, rule, end));  // o with stroke
  EXPECT_EQ(rules.loads(), loads + 1);
  EXPECT_FALSE(rules.first(81, rule, end));  // a letter without rules
  // A group that names bytes past the part is not read.
  std::vector<uint8_t> cut(part.begin(), part.begin() + static_cast<long>(directory) + 100);
  hyph::RulePart short_{cut.data(), directory, cut.size(), fromMemory, &cut};
  hyph::PagedRules damaged(short_);
  EXPECT_FALSE(damaged.first(26, rule, end));
}

// Rule-based marking of a word no dictionary holds, through function 3
// with the part loaded at activation.
TEST_F(HyphTest, RuleBasedMarking) {
  dictc::CompileOptions o;
  o.hyphenRulePart = bigRulePart();
  std::vector<uint8_t> image;
  std::string error;
  ASSERT_TRUE(dictc::compileDictionary(bareLemmas({"table"}), o, image, error)) << error;
  uint8_t token = activate("rules.dic", image, true);
  Hyphenated h = hyphenate(handle_, token, "abad\x9b", 0);
  EXPECT_EQ(h.rc, 81);
  EXPECT_EQ(h.word, "a-ba-d\x9b");
  // Activated without the flag, the part stays on disk: nothing marks the word.
  uint8_t plain = activate("rules2.dic", image);
  EXPECT_EQ(hyphenate(handle_, plain, "abad\x9b", 0).rc, 87);
}

}  // namespace
}  // namespace qvx::lex::engine::test
