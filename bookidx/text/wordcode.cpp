// Word codes of the text phase.
#include "wordcode.h"

#include "booklimits.h"
#include "lemmas.h"

namespace qvx::bookidx {

namespace {
constexpr int32_t kOneByte = 0x10000;  // marks a one-byte code in codes_
}

WordCoder::WordCoder(XG& xg) : xg_(xg) {
  size_t n = xg.unique > 0 ? static_cast<size_t>(xg.unique) : 0;
  index_.assign(n, -1);
  codes_.assign(n, -1);
  for (size_t i = 0; i < n; ++i)
    if (xg.wordocc[i] < n) index_[xg.wordocc[i]] = xg.wordnum[i];
}

uint32_t WordCoder::code(uint16_t v, std::vector<unsigned char>& out) {
  if (v >= codes_.size() || index_[v] < 0) bldretn("BLDTEXT", "word not found", BLDX_WORD_NOT_FOUND, xg_);
  int32_t& known = codes_[v];
  if (known < 0) {
    // The index phase numbered the frequent words' one-byte codes.
    int32_t frequent = xg_.shortcode != nullptr ? xg_.shortcode[v] : -1;
    if (frequent >= 0)
      known = kOneByte | frequent;
    else
      known = static_cast<int32_t>(bldcount16("BLDTEXT", int64_t{xg_.max_uhfl} + index_[v], xg_));
  }
  if (known & kOneByte) {
    out.push_back(static_cast<unsigned char>(known));
  } else {
    out.push_back(static_cast<unsigned char>(known >> 8));
    out.push_back(static_cast<unsigned char>(known));
  }
  return static_cast<uint32_t>(index_[v]);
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
