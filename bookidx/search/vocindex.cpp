// The vocabulary index blocks: words in index order, each with its case
// variants, packed into groups of up to 9 words and super-groups of up to 10
// groups, and the first-word table that finds the block of a word.
#include <cstring>
#include <vector>

#include "ground/booklimits.h"
#include "sort/collate.h"
#include "qvx/bookfile/bookfile.h"
#include "search.h"
#include "qvx/bytes.h"

namespace qvx::bookidx {

namespace {
using book::kBlockSize;
using Bytes = std::vector<unsigned char>;
namespace vocindex { constexpr const char* kModule = "BLDINDEX"; }
constexpr size_t kBlockHead = 4;
constexpr int kGroupWords = 9;
constexpr int kSuperGroups = 10;
constexpr size_t kMaxText = 63;
// A super-group's head: its reserved prefix, a word code, a text.
constexpr size_t kSuperHead = 2 + 2 + 1 + kMaxText;
// The largest group that fits an empty block with a super-group around it.
constexpr size_t kMaxGroup = kBlockSize - kBlockHead - kSuperHead - 2;
constexpr unsigned char kCapitals = 0x40, kFirstCapital = 0x80;

void put16(Bytes& out, uint16_t value) { qvx::appendBe16(out, value); }

// One word of the index: its first index position, the position after its
// last case variant, and its flag byte.
struct Word {
  int32_t pos;
  int32_t end;
  unsigned char flags;
  uint16_t code;
  Bytes folded;
};

// The case-variant bytes of a word: 0x00 for its capitals form, 0x81 0x00
// for its first-capital form, then per further variant the count of its
// small letters and their positions. The further variants are not counted
// in the bytes (a reader takes them while it meets counts of 1 to 63), so
// a word keeps all of them, however many the flag byte's six bits can say.
void putVariants(const Word& word, const XG& xg, Bytes& out) {
  if (word.flags & kCapitals) out.push_back(0x00);
  if (word.flags & kFirstCapital) {
    out.push_back(0x81);
    out.push_back(0x00);
  }
  int32_t pos = word.pos + 1 + ((word.flags & kCapitals) ? 1 : 0) +
                ((word.flags & kFirstCapital) ? 1 : 0);
  for (; pos < word.end; ++pos) {
    const unsigned char* text = xg.wordptr[xg.anptr[pos]];
    const size_t countAt = out.size();
    out.push_back(0);
    for (size_t i = 0; text[i] != 0 && i < kMaxText; ++i)
      if (isSmallOnly(text[i])) out.push_back(static_cast<unsigned char>(i));
    out[countAt] = static_cast<unsigned char>(out.size() - countAt - 1);
  }
}

void putText(const Bytes& text, Bytes& out) {
  out.push_back(static_cast<unsigned char>(text.size()));
  out.insert(out.end(), text.begin(), text.end());
}

// A word that opens a group: its code, its folded text, its variants, into
// out (emptied first; it is kept from word to word, so it takes no heap
// block for each).
void firstForm(const Word& word, const XG& xg, Bytes& out) {
  out.clear();
  put16(out, word.code);
  putText(word.folded, out);
  putVariants(word, xg, out);
}

// A later word of a group: front-compressed against the word before it.
void laterForm(const Word& word, const Bytes& before, const XG& xg, Bytes& out) {
  size_t shared = 0;
  while (shared < before.size() && shared < word.folded.size() &&
         before[shared] == word.folded[shared])
    ++shared;
  out.clear();
  if (shared < before.size()) out.push_back(static_cast<unsigned char>(0x40 + shared));
  out.push_back(static_cast<unsigned char>(0xC0 + word.folded.size() - shared));
  out.insert(out.end(), word.folded.begin() + static_cast<long>(shared), word.folded.end());
  putVariants(word, xg, out);
}

class VocIndex {
 public:
  explicit VocIndex(XG& xg) : xg_(xg) { startBlock(); }

  void add(const Word& word) {
    if (groupWords_ == kGroupWords) closeGroup();
    Bytes& form = form_;
    if (groupWords_ == 0)
      firstForm(word, xg_, form);
    else
      laterForm(word, previous_, xg_, form);
    if (groupWords_ != 0 && group_.size() + form.size() > kMaxGroup) {
      closeGroup();
      firstForm(word, xg_, form);
    }
    if (form.size() > kMaxGroup)
      bldretn(vocindex::kModule,
              bldfmt("Book file limit exceeded: vocabulary index entry (%zu bytes, at most %zu)",
                     form.size(), kMaxGroup),
              BLDX_LIMIT, xg_);
    if (groupWords_ == 0) groupFirst_ = word;
    group_.insert(group_.end(), form.begin(), form.end());
    previous_ = word.folded;
    ++groupWords_;
  }

  // Closes what is open; returns the first-word table's entries.
  Bytes finish() {
    closeGroup();
    closeSuper();
    if (used_ > kBlockHead) flushBlock();
    return firstWords_;
  }
  int32_t blocks() const { return blocks_; }

 private:
  void startBlock() {
    std::memset(block_, 0, sizeof block_);
    block_[0] = 0x01;
    used_ = kBlockHead;
  }
  void flushBlock() {
    book::put16(block_ + 2, static_cast<uint16_t>(used_));
    bldindexappend(block_, xg_);
    ++blocks_;
    startBlock();
  }
  void closeSuper() {
    if (superStart_ == 0) return;
    used_ = static_cast<size_t>(bldl2add(block_ + used_, block_ + superStart_) - block_);
    superStart_ = 0;
    superGroups_ = 0;
  }
  // Places the finished group: in the open super-group, in a new one, or in
  // a new block.
  void closeGroup() {
    if (groupWords_ == 0) return;
    size_t need = (group_.size() < book::kOneByteLengthBound ? 1 : 2) + group_.size();
    size_t superSize = used_ - superStart_ - 2;
    if (superStart_ != 0 &&
        (superGroups_ == kSuperGroups || superSize + need > book::kMaxPrefixedLength))
      closeSuper();
    size_t head = 2 + 2 + 1 + groupFirst_.folded.size();
    if (used_ + need + (superStart_ == 0 ? head : 0) > kBlockSize) {
      closeSuper();
      flushBlock();
    }
    if (used_ == kBlockHead) noteFirstWord();
    if (superStart_ == 0) openSuper();
    used_ = static_cast<size_t>(bldl1add(group_.size(), block_ + used_, group_.data()) - block_);
    ++superGroups_;
    group_.clear();
    groupWords_ = 0;
  }
  void openSuper() {
    superStart_ = used_;
    Bytes head;
    put16(head, groupFirst_.code);
    putText(groupFirst_.folded, head);
    std::memcpy(block_ + used_ + 2, head.data(), head.size());
    used_ += 2 + head.size();
  }
  // The block about to be written is the next index block.
  void noteFirstWord() {
    uint16_t number = bldcount16(vocindex::kModule, xg_.index_blks, xg_);
    Bytes entry;
    put16(entry, groupFirst_.code);
    putText(groupFirst_.folded, entry);
    put16(entry, number);
    firstWords_.push_back(static_cast<unsigned char>(entry.size()));
    firstWords_.insert(firstWords_.end(), entry.begin(), entry.end());
  }

  XG& xg_;
  unsigned char block_[kBlockSize];
  size_t used_ = 0;
  size_t superStart_ = 0;  // 0: no super-group open
  int superGroups_ = 0;
  Bytes group_;
  Bytes form_;  // the form of the word being added
  int groupWords_ = 0;
  Word groupFirst_{};
  Bytes previous_;
  Bytes firstWords_;
  int32_t blocks_ = 0;
};

// The index order keeps a word's case variants together: its positions run
// up to the first text that differs from its own apart from case (as the
// index order's sort found, when it left its runs).
int32_t runEnd(int32_t pos, const XG& xg) {
  if (static_cast<size_t>(pos) < xg.runEnd.size()) return xg.runEnd[pos];
  const unsigned char* text = xg.wordptr[xg.anptr[pos]];
  int32_t end = pos + 1;
  while (end < xg.unique && strcmpn(text, xg.wordptr[xg.anptr[end]]) == 0) ++end;
  return end;
}

void foldedText(const unsigned char* text, Bytes& out) {
  out.clear();
  for (size_t i = 0; text[i] != 0 && i < kMaxText; ++i) out.push_back(kFoldLower[text[i]]);
}

// Places the first-word table after the frequent-word codes in block 0, or
// in a block of its own when it does not fit there.
void placeFirstWords(const Bytes& entries, XG& xg) {
  book::BookIndexHeader& head = xg.header;
  Bytes table = {3, 0};
  put16(table, static_cast<uint16_t>(entries.size()));
  table.insert(table.end(), entries.begin(), entries.end());
  if (entries.size() < 0xFF8u - head.vhf_ndxO) {
    std::memcpy(xg.index + head.vhf_ndxO, table.data(), table.size());
    xg.ndx_blks = 0;
    head.chunk_O = static_cast<uint16_t>((head.vhf_ndxO + table.size() + 1) & ~size_t{1});
    return;
  }
  if (table.size() > kBlockSize)
    bldretn(vocindex::kModule,
            bldfmt("Book file limit exceeded: first-word table (%zu bytes, at most %u)",
                   table.size(), kBlockSize),
            BLDX_LIMIT, xg);
  unsigned char block[kBlockSize] = {};
  std::memcpy(block, table.data(), table.size());
  bldindexappend(block, xg);
  xg.ndx_blks = 1;
  head.chunk_O = head.vhf_ndxO;
}
}  // namespace

void bldvocindex(XG& xg) {
  book::BookIndexHeader& head = xg.header;
  head.vhfl_blk = bldcount16(vocindex::kModule, xg.index_blks, xg);
  VocIndex index(xg);
  int32_t words = 0;
  Word word{};  // kept from word to word, with its text's room
  for (int32_t pos = 0; pos < xg.unique;) {
    word.pos = pos;
    word.end = runEnd(pos, xg);
    word.flags = xg.normflgs[pos];
    word.code = static_cast<uint16_t>(pos + xg.max_uhfl);
    foldedText(xg.wordptr[xg.anptr[pos]], word.folded);
    index.add(word);
    ++words;
    pos = word.end;
  }
  Bytes entries = index.finish();
  head.v_groups = bldcount16(vocindex::kModule, index.blocks(), xg);
  head.v_unique = bldcount16(vocindex::kModule, xg.unique, xg);
  head.v_normal = bldcount16(vocindex::kModule, words, xg);
  placeFirstWords(entries, xg);
}

}  // namespace qvx::bookidx
