// Word codes of the text phase.
#include "wordcode.h"

#include "ground/booklimits.h"
#include "lemmas/lemmas.h"

namespace qvx::bookidx {

namespace {
constexpr unsigned char kJoinMark = 0x01;
}

WordCoder::WordCoder(XG& xg) : xg_(xg) {
  size_t n = xg.unique > 0 ? static_cast<size_t>(xg.unique) : 0;
  index_.assign(n, -1);
  codes_.assign(n, WordCode{});
  for (size_t i = 0; i < n; ++i)
    if (xg.wordocc[i] < n) index_[xg.wordocc[i]] = xg.wordnum[i];
  makeCodes();
}

void WordCoder::makeCodes() {
  for (size_t v = 0; v < codes_.size(); ++v) {
    if (index_[v] < 0) continue;
    WordCode& known = codes_[v];
    known.index = static_cast<uint32_t>(index_[v]);
    known.counts = xg_.occptr[v][0] == kJoinMark ? 0 : 1;
    // The index phase numbered the frequent words' one-byte codes.
    const int32_t frequent = xg_.shortcode != nullptr ? xg_.shortcode[v] : -1;
    const int64_t code = int64_t{xg_.max_uhfl} + index_[v];
    if (frequent >= 0) {
      known.bytes[0] = static_cast<unsigned char>(frequent);
      known.size = 1;
    } else if (code <= UINT16_MAX) {
      known.bytes[0] = static_cast<unsigned char>(code >> 8);
      known.bytes[1] = static_cast<unsigned char>(code);
      known.size = 2;
    }
  }
}

void WordCoder::codeless(uint16_t v) {
  if (v >= codes_.size() || index_[v] < 0) bldretn("BLDTEXT", "word not found", BLDX_WORD_NOT_FOUND, xg_);
  // Only a code past the 16-bit limit is left: ended here as the limit says.
  bldcount16("BLDTEXT", int64_t{xg_.max_uhfl} + index_[v], xg_);
  bldretn("BLDTEXT", "word not found", BLDX_WORD_NOT_FOUND, xg_);
}

std::vector<const unsigned char*> WordCoder::indexTexts() const {
  std::vector<const unsigned char*> texts(index_.size());
  for (size_t k = 0; k < texts.size(); ++k) texts[k] = xg_.wordptr[xg_.anptr[k]];
  return texts;
}

std::vector<std::pair<uint32_t, uint32_t>> WordCoder::lemmaPairs() const {
  std::vector<std::pair<uint32_t, uint32_t>> pairs;
  const LemmaPair* table = bldlempairs(xg_);
  if (table == nullptr) return pairs;
  for (int32_t p = 0; p < xg_.lemmas; ++p) {
    int32_t word = indexOf(table[p].word), lemma = indexOf(table[p].lemma);
    if (word >= 0 && lemma >= 0) pairs.emplace_back(word, lemma);
  }
  return pairs;
}

}  // namespace qvx::bookidx
