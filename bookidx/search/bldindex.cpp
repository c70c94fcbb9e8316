// The index phase: index order and word codes, the frequent-word table, the
// lemma pair tables and the vocabulary index.
#include <algorithm>
#include <cstring>

#include "ground/booklimits.h"
#include "lemmas/lemmas.h"
#include "qvx/bookfile/bookfile.h"
#include "reader/reader.h"
#include "search.h"
#include "sort/sorts.h"

namespace qvx::bookidx {

namespace {
// Builds the index phase's results in xg: index order and word codes first, then the
// frequent-word, lemma and vocabulary tables. The steps hand data on only through xg, so their
// order matters. Numbering sets wordcode and max_uhfl; the frequent-word step reads wordcode and
// sets vhf_ndxO; the lemma tables need the final codes, and the vocabulary index needs max_uhfl,
// the index order and vhf_ndxO.
constexpr int32_t kMaxCodeN1 = 220;

template <class T>
T* table(const char* name, int32_t n, XG& xg) {
  // Asks for at least one element, so an empty vocabulary still requests a non-zero size.
  return static_cast<T*>(bldgstor(name, sizeof(T) * static_cast<size_t>(std::max(n, 1)), xg));
}

// Index order and the two-byte code of every vocabulary number.
void numberWords(XG& xg) {
  int32_t n = xg.unique;
  xg.anptr = table<uint16_t>("BLDINDEX:anptr", n, xg);
  xg.wordnum = table<uint16_t>("BLDINDEX:wordnum", n, xg);
  xg.normflgs = table<unsigned char>("BLDINDEX:normflgs", n, xg);
  xg.runEnd.assign(static_cast<size_t>(std::max(n, 0)), 0);
  bldsortn(xg.wordptr, n, xg.anptr, xg.normflgs, xg.wordnum, xg.runEnd.data());
  int32_t codeN1 = bldcoden1(n);
  xg.header.code_n1 = static_cast<unsigned char>(codeN1);
  xg.uhfl_max = codeN1;
  // Two-byte codes start above the one-byte range: 10000 words give code_n1 200 and codes 51200 to
  // 61199, which fit 16 bits.
  xg.max_uhfl = codeN1 * 256;
  xg.wordcode = table<uint16_t>("BLDINDEX:wordcode", kMaxVocabulary, xg);
  xg.shortcode = table<int16_t>("BLDINDEX:shortcode", kMaxVocabulary, xg);
  // -1 marks a word without a one-byte code; chooseFrequent overwrites it for the words it picks.
  std::fill(xg.shortcode, xg.shortcode + kMaxVocabulary, int16_t{-1});
  for (int32_t i = 0; i < n; ++i)
    xg.wordcode[xg.wordocc[i]] = static_cast<uint16_t>(xg.wordnum[i] + xg.max_uhfl);
}

// The code_n1 most frequent words get one-byte codes, numbered in the byte
// order of their texts; their two-byte codes stand from offset 3212.
void chooseFrequent(XG& xg) {
  int32_t n = xg.unique;
  xg.ultras = static_cast<uint16_t>(std::min(xg.uhfl_max, n));
  if (xg.ultras != 0) {
    xg.freqptr = table<uint16_t>("BLDINDEX:freqptr", n, xg);
    bldsortfront(n, xg.ultras, xg.freqptr, xg);
    xg.uhfl_ptr = table<unsigned char*>("BLDINDEX:uhfl_ptr", kMaxCodeN1, xg);
    for (int32_t i = 0; i < xg.ultras; ++i) xg.uhfl_ptr[i] = xg.wordptr[xg.freqptr[i]];
    bldsortu(xg.uhfl_ptr, xg.ultras);
  }
  // This pointer holds only until the index buffer grows, so the codes are written before
  // bldvocindex appends blocks.
  unsigned char* codes = xg.index + book::kFrequentOffset;
  for (int32_t b = 0; b < xg.ultras; ++b) {
    // Sorting the pointers by text lost their list positions, so each word is looked up again to
    // reach its number.
    int32_t at = bldfind(xg.uhfl_ptr[b], xg);
    uint16_t number = xg.wordocc[at];
    xg.shortcode[number] = static_cast<int16_t>(b);
    book::put16(codes + 2 * b, xg.wordcode[number]);
  }
  xg.header.uhfl_wds = xg.ultras;
  xg.header.uhfl_off = book::kFrequentOffset;
  // Rounds up to a multiple of four: 5 frequent words end at 3222, which gives 3224.
  xg.header.vhf_ndxO =
      static_cast<uint16_t>((book::kFrequentOffset + 2 * xg.ultras + 3) & ~size_t{3});
}

// Work arrays that only this phase needs.
void releaseWork(XG& xg) {
  bldgfree("BLDINDEX:freqptr", xg.freqptr, sizeof(uint16_t), xg);
  xg.freqptr = nullptr;
  bldgfree("BLDINDEX:uhfl_ptr", xg.uhfl_ptr, sizeof(unsigned char*), xg);
  xg.uhfl_ptr = nullptr;
}
}  // namespace

int32_t bldcoden1(int32_t entries) {
  int32_t n1 = (kMaxVocabulary - entries) / 256;
  return std::clamp(n1, 0, kMaxCodeN1);
}

void bldsearch(XG& xg) {
  bldmsg(" BLDINDEX: Indexing BOOK vocabulary", xg);
  book::BookIndexHeader& head = xg.header;
  head.lem_off = book::kLemmaOffset;
  std::memcpy(head.cbver, book::kVersion, sizeof head.cbver);
  head.book_CP = book::kBookCodePage;
  head.code_n2 = book::kCodeN2;
  numberWords(xg);
  chooseFrequent(xg);
  bldlemtables(xg);
  bldlexclose(xg);
  bldvocindex(xg);
  releaseWork(xg);
}

int32_t bldindex(XG& xg) {
  bldlemmas(xg);
  bldsearch(xg);
  return xg.unique;
}

}  // namespace qvx::bookidx
