// Word codes of the text phase.
#include "wordcode.h"

#include "ground/booklimits.h"
#include "lemmas/lemmas.h"

namespace qvx::bookidx {

namespace {
constexpr unsigned char kJoinMark = 0x01;
constexpr unsigned char kSmallS = 0xA2, kSmallH = 0x88;
}

// Turns the index phase's lists into tables looked up by vocabulary number. index_ must be filled
// before makeCodes, which skips the words still at -1.
WordCoder::WordCoder(XG& xg) : xg_(xg) {
  size_t n = xg.unique > 0 ? static_cast<size_t>(xg.unique) : 0;
  index_.assign(n, -1);
  // Each word starts without a code; those makeCodes passes over keep this mark, by which
  // firstCodeless finds them.
  words_.assign(n, Word{kCodelessOne, 0});
  flags_.assign(n, 0);
  for (size_t i = 0; i < n; ++i)
    if (xg.wordocc[i] < n) index_[xg.wordocc[i]] = xg.wordnum[i];
  makeCodes();
}

void WordCoder::makeCodes() {
  for (size_t v = 0; v < words_.size(); ++v) {
    if (index_[v] < 0) continue;
    const unsigned char* text = xg_.occptr[v];
    if (text[0] == kSmallS && text[1] == kSmallH) flags_[v] |= kTopic;
    const uint64_t counts = text[0] == kJoinMark ? 0 : kCountsOne;
    // The index phase numbered the frequent words' one-byte codes.
    const int32_t frequent = xg_.shortcode != nullptr ? xg_.shortcode[v] : -1;
    // Two-byte codes start behind the max_uhfl codes: with max_uhfl 200, index number 800 gives
    // 1000, or 0x03E8, stored with 0x03 in the lowest byte and 0xE8 in the next. A code above
    // 65535 is not stored, so the word stays codeless.
    const int64_t code = int64_t{xg_.max_uhfl} + index_[v];
    if (frequent >= 0)
      words_[v].code = static_cast<unsigned char>(frequent) | kSizeOne | counts;
    else if (code <= UINT16_MAX)  // the high byte first
      words_[v].code = static_cast<uint64_t>(code >> 8) | static_cast<uint64_t>(code & 0xFF) << 8 |
                  2 * kSizeOne | counts;
  }
}

// Called once the occurrences are built from indexTexts and lemmaPairs, and before any line is
// coded, since noteLine relies on the notes and kIndexes flags set here. UINT32_MAX stands for a
// word without an index number.
void WordCoder::noteWith(const xref::Occurrences& occurrences) {
  for (size_t v = 0; v < words_.size(); ++v) {
    words_[v].noted = 0;
    words_[v].note = occurrences.noteOf(index_[v] < 0 ? UINT32_MAX : static_cast<uint32_t>(index_[v]));
    if (index_[v] >= 0 && occurrences.indexes(static_cast<uint32_t>(index_[v]))) flags_[v] |= kIndexes;
  }
}

// For a line whose record was not known until the packer placed it. The first word decides for the
// whole line: without kIndexes on it, nothing is noted.
void WordCoder::noteLine(std::span<const uint16_t> numbers, xref::Occurrences& occurrences,
                         uint32_t record) {
  if (numbers.empty() || (flagsOf(numbers[0]) & kIndexes) == 0) return;
  xref::Occurrences::Line line = occurrences.beginLine(static_cast<uint16_t>(record), numbers.size());
  // Each word noted, met before in the record or not: the lists take a
  // record once.
  for (uint16_t v : numbers) line.note(v < words_.size() ? words_[v].note : occurrences.noteOf(UINT32_MAX));
  occurrences.endLine(line);
}

void WordCoder::codeless(uint16_t v) {
  if (v >= words_.size() || index_[v] < 0) bldretn("BLDTEXT", "word not found", BLDX_WORD_NOT_FOUND, xg_);
  // Only a code past the 16-bit limit is left: ended here as the limit says.
  bldcount16("BLDTEXT", int64_t{xg_.max_uhfl} + index_[v], xg_);
  bldretn("BLDTEXT", "word not found", BLDX_WORD_NOT_FOUND, xg_);
}

void WordCoder::firstCodeless(std::span<const uint16_t> numbers) {
  for (uint16_t v : numbers)
    if (v >= words_.size() || (words_[v].code & ~(kCodelessOne - 1)) != 0) codeless(v);
  bldretn("BLDTEXT", "word not found", BLDX_WORD_NOT_FOUND, xg_);
}

// Ordered by index number, the same number noteWith passes to noteOf. The pointers lead to the
// texts held through xg; nothing is copied.
std::vector<const unsigned char*> WordCoder::indexTexts() const {
  std::vector<const unsigned char*> texts(index_.size());
  for (size_t k = 0; k < texts.size(); ++k) texts[k] = xg_.wordptr[xg_.anptr[k]];
  return texts;
}

// Pairs are given as index numbers, word first, then lemma. A pair is dropped when either side has
// none, and without a lemma table the list is empty.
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
