// The builder's sorts and case-insensitive compare over EBCDIC texts.
#include "sort/sorts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "sort/collate.h"
#include "ebctext.h"
#include "qvx/codepage/codepage.h"

namespace {
using namespace qvx::bookidx;

using qvx::bookidx::test::ebcText;

struct Texts {
  std::vector<std::basic_string<unsigned char>> store;
  std::vector<unsigned char*> ptrs;
  explicit Texts(const std::vector<std::string>& words) {
    for (const auto& w : words) store.push_back(ebcText(w));
    for (auto& s : store) ptrs.push_back(s.data());
  }
};

TEST(Collate, CapitalAndSmallAccentedLettersCompareEqual) {
  // É and é of code page 850 (0x90, 0x82)
  EXPECT_EQ(strcmpn(ebcText("\x90t\x82").c_str(), ebcText("\x82T\x82").c_str()), 0);
  EXPECT_EQ(strcmpn(ebcText("APPLE").c_str(), ebcText("apple").c_str()), 0);
  EXPECT_EQ(strcmpn(ebcText("apple").c_str(), ebcText("APPLES").c_str()), -1);
  EXPECT_EQ(strcmpn(ebcText("b").c_str(), ebcText("A").c_str()), 1);
  EXPECT_EQ(kFoldLower[0xC1], 0x81);
  EXPECT_EQ(kFoldUpper[0xA9], 0xE9);
}

TEST(Sorts, CaseVariantsAreArrangedWithTheirFlags) {
  Texts t({"pear", "ApPlE", "aPPle", "APPLE", "apple", "Apple", "fig", "Fig"});
  int32_t n = static_cast<int32_t>(t.ptrs.size());
  std::vector<uint16_t> index(n), values(n);
  std::vector<unsigned char> flags(n, 0xEE);
  std::vector<int32_t> runEnds(n, -1);
  bldsortn(t.ptrs.data(), n, index.data(), flags.data(), values.data(), runEnds.data());
  std::vector<std::string> order;
  for (uint16_t i : index) order.push_back(
      std::vector<std::string>{"pear", "ApPlE", "aPPle", "APPLE", "apple", "Apple", "fig", "Fig"}[i]);
  // small, capitals, first capital, then the rest in EBCDIC byte order
  // (small letters below capitals)
  EXPECT_EQ(order, (std::vector<std::string>{"apple", "APPLE", "Apple", "aPPle", "ApPlE", "fig",
                                             "Fig", "pear"}));
  EXPECT_EQ(flags[0], 0xC2);
  EXPECT_EQ(flags[5], 0x80);  // "Fig" is the first-capital form, not the capitals one
  EXPECT_EQ(flags[7], 0);
  for (int32_t pos = 0; pos < n; ++pos) EXPECT_EQ(values[index[pos]], pos);
  // every position knows where its run of case variants ends
  EXPECT_EQ(runEnds, (std::vector<int32_t>{5, 5, 5, 5, 5, 7, 7, 8}));
}

// A run of case variants without its form in small letters keeps in front
// the entry a Shell sort (gaps n/2, n/4, ... 1, by case-insensitive order)
// leaves there; where every run has its small form, the sort's order of
// variants does not show. Both kinds of word list, against a plain Shell
// sort.
TEST(Sorts, ARunWithoutItsSmallFormKeepsTheShellSortsFirstEntry) {
  std::mt19937 random(5);
  for (const bool withSmallForms : {false, true}) {
    std::vector<std::string> words;
    for (int w = 0; w < 300; ++w) {
      std::string base;
      for (int k = 0; k < 2 + static_cast<int>(random() % 9); ++k) base += static_cast<char>('a' + random() % 4);
      std::set<std::string> forms;
      if (withSmallForms || random() % 2 == 0) forms.insert(base);
      for (int v = 0; v < 1 + static_cast<int>(random() % 4); ++v) {
        std::string form = base;
        for (char& c : form)
          if (random() % 2 == 0) c = static_cast<char>(c - 'a' + 'A');
        forms.insert(form);
      }
      for (const std::string& f : forms)
        if (std::find(words.begin(), words.end(), f) == words.end()) words.push_back(f);
    }
    std::shuffle(words.begin(), words.end(), random);
    Texts t(words);
    const auto n = static_cast<int32_t>(words.size());
    std::vector<uint16_t> index(n), values(n), shell(n);
    std::vector<unsigned char> flags(n);
    std::vector<int32_t> runEnds(n);
    bldsortn(t.ptrs.data(), n, index.data(), flags.data(), values.data(), runEnds.data());
    for (int32_t i = 0; i < n; ++i) shell[i] = static_cast<uint16_t>(i);
    for (int32_t gap = n / 2; gap > 0; gap /= 2)
      for (int32_t i = gap; i < n; ++i)
        for (int32_t j = i - gap; j >= 0 && strcmpn(t.ptrs[shell[j]], t.ptrs[shell[j + gap]]) > 0; j -= gap)
          std::swap(shell[j], shell[j + gap]);
    int32_t withoutSmall = 0;
    for (int32_t first = 0; first < n; first = runEnds[first]) {
      bool small = false;
      for (int32_t pos = first; pos < runEnds[first]; ++pos) {
        EXPECT_EQ(strcmpn(t.ptrs[index[pos]], t.ptrs[shell[pos]]), 0) << "the same run at " << pos;
        const std::string& word = words[index[pos]];
        small = small || std::none_of(word.begin(), word.end(), [](char c) { return std::isupper(c) != 0; });
      }
      if (small || runEnds[first] - first == 1) continue;
      ++withoutSmall;
      EXPECT_EQ(index[first], shell[first]) << words[index[first]];
    }
    EXPECT_EQ(withoutSmall > 0, !withSmallForms);
  }
}

TEST(Sorts, MoreCaseVariantsThanTheFlagByteCountsStayOneWord) {
  // 100 case variants of "abcdefg" (bit k of i: letter k in capitals)
  std::vector<std::string> words;
  for (int i = 0; i < 100; ++i) {
    std::string w = "abcdefg";
    for (int k = 0; k < 7; ++k)
      if (i >> k & 1) w[k] = static_cast<char>(w[k] - 'a' + 'A');
    words.push_back(w);
  }
  words.push_back("ABCDEFG");
  Texts t(words);
  int32_t n = static_cast<int32_t>(t.ptrs.size());
  std::vector<uint16_t> index(n), values(n);
  std::vector<unsigned char> flags(n, 0);
  bldsortn(t.ptrs.data(), n, index.data(), flags.data(), values.data());
  // small, capitals, first capital, then 98 more: the six bits stay full
  EXPECT_EQ(flags[0], 0xC0 | 0x3F);
  for (int32_t pos = 1; pos < n; ++pos) EXPECT_EQ(flags[pos], 0) << pos;
  EXPECT_EQ(std::string(words[index[0]]), "abcdefg");
  EXPECT_EQ(std::string(words[index[1]]), "ABCDEFG");
  EXPECT_EQ(std::string(words[index[2]]), "Abcdefg");
  for (int32_t pos = 4; pos < n; ++pos)
    EXPECT_LT(bytecmp(t.ptrs[index[pos - 1]], t.ptrs[index[pos]]), 0) << "byte order at " << pos;
}

TEST(Sorts, FrequencyOrderDescends) {
  XG xg{};
  int32_t counts[] = {5, 9, 9, 1};
  xg.wordcnt = counts;
  uint16_t index[4];
  bldsortf(4, index, xg);
  EXPECT_EQ(counts[index[0]], 9);
  EXPECT_EQ(counts[index[1]], 9);
  EXPECT_EQ(index[2], 0);
  EXPECT_EQ(index[3], 3);
}

// The frequent-word table takes the first entries of the frequency order, so
// which of equal counts make it is the Shell sort's choice: the front comes
// out the same set whether or not a count is shared across its edge.
TEST(Sorts, TheFrontOfTheFrequencyOrderIsTheSameSet) {
  std::mt19937 random(11);
  for (const int32_t spread : {3, 40, 100000}) {  // many equal counts, some, few
    XG xg{};
    std::vector<int32_t> counts(3000);
    for (int32_t& c : counts) c = static_cast<int32_t>(random() % spread);
    xg.wordcnt = counts.data();
    const auto n = static_cast<int32_t>(counts.size());
    std::vector<uint16_t> sorted(counts.size());
    bldsortf(n, sorted.data(), xg);
    for (const int32_t front : {0, 1, 7, 220, 2999, 3000}) {
      std::vector<uint16_t> index(counts.size());
      bldsortfront(n, front, index.data(), xg);
      std::multiset<uint16_t> got(index.begin(), index.begin() + front),
          want(sorted.begin(), sorted.begin() + front), all(index.begin(), index.end());
      EXPECT_EQ(got, want) << "spread " << spread << ", front " << front;
      EXPECT_EQ(all.size(), counts.size());
      EXPECT_EQ(std::set<uint16_t>(index.begin(), index.end()).size(), counts.size());
    }
  }
}

TEST(Sorts, WordListSortMovesCountsAndNumbersAlong) {
  Texts t({"zeta", "alpha", "mid", "Beta"});
  auto xg = std::make_unique<XG>();
  int32_t counts[] = {1, 2, 3, 4};
  uint16_t numbers[] = {10, 11, 12, 13};
  xg->wordptr = t.ptrs.data();
  xg->wordcnt = counts;
  xg->wordocc = numbers;
  xg->sorted = 20001;
  bldsorta(t.ptrs.data(), 4, *xg);
  // EBCDIC: small letters before capitals
  EXPECT_EQ(std::basic_string<unsigned char>(t.ptrs[0]), ebcText("alpha"));
  EXPECT_EQ(std::basic_string<unsigned char>(t.ptrs[3]), ebcText("Beta"));
  EXPECT_EQ(numbers[0], 11);
  EXPECT_EQ(counts[0], 2);
  EXPECT_EQ(numbers[3], 13);
  EXPECT_EQ(counts[3], 4);
  EXPECT_EQ(xg->limit, 1400);
}

// The sorts compare a text's first eight bytes as one number before the
// texts: texts that share those bytes, or end within them, still come out
// in the order of the whole text.
TEST(Sorts, TextsThatShareTheirFirstEightBytesSortByTheRest) {
  const std::vector<std::string> words = {"understood", "understand", "Understanding", "under",
                                          "UNDERSTAND", "understa",   "understandings", "underst",
                                          "Under",      "understan",  "unde"};
  const int32_t n = static_cast<int32_t>(words.size());
  Texts folded(words);
  std::vector<uint16_t> index(n), values(n);
  std::vector<unsigned char> flags(n);
  bldsortn(folded.ptrs.data(), n, index.data(), flags.data(), values.data());
  for (int32_t pos = 1; pos < n; ++pos)
    EXPECT_LE(strcmpn(folded.ptrs[index[pos - 1]], folded.ptrs[index[pos]]), 0) << pos;

  Texts exact(words);
  auto xg = std::make_unique<XG>();
  std::vector<int32_t> counts(n);
  std::vector<uint16_t> numbers(n);
  xg->wordptr = exact.ptrs.data();
  xg->wordcnt = counts.data();
  xg->wordocc = numbers.data();
  bldsorta(exact.ptrs.data(), n, *xg);
  for (int32_t pos = 1; pos < n; ++pos) EXPECT_LT(bytecmp(exact.ptrs[pos - 1], exact.ptrs[pos]), 0) << pos;
}

TEST(Sorts, ANotedSortIsMadeOverTheEntriesItWasNotedFor) {
  Texts t({"zeta", "alpha", "mid", "beta", "Gamma"});
  auto xg = std::make_unique<XG>();
  int32_t counts[] = {1, 2, 3, 4, 5};
  uint16_t numbers[] = {0, 1, 2, 3, 4};
  xg->wordptr = t.ptrs.data();
  xg->wordcnt = counts;
  xg->wordocc = numbers;
  xg->placeOf = {0, 1, 2, 3, 4};
  xg->limit = 150;
  xg->unique = 3;  // zeta, alpha, mid were in the list when the sort fell due
  bldsortlater(*xg);
  EXPECT_EQ(xg->sorted, 3);
  EXPECT_EQ(std::basic_string<unsigned char>(t.ptrs[0]), ebcText("zeta")) << "nothing moves yet";
  xg->unique = 5;
  bldsortdue(*xg);
  std::vector<std::basic_string<unsigned char>> order(t.ptrs.begin(), t.ptrs.end());
  EXPECT_EQ(order, (std::vector<std::basic_string<unsigned char>>{ebcText("alpha"), ebcText("mid"), ebcText("zeta"),
                                                                   ebcText("beta"), ebcText("Gamma")}));
  EXPECT_EQ(counts[0], 2);
  EXPECT_EQ(xg->placeOf[0], 2) << "zeta's number follows it";
  EXPECT_EQ(xg->placeOf[3], 3);
  bldsortdue(*xg);  // nothing is due any more
  EXPECT_EQ(std::basic_string<unsigned char>(t.ptrs[3]), ebcText("beta"));
}

}  // namespace
