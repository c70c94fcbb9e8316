// The block links of a book file, read from its layout alone: the sections
// of the builder part are placed by their counts and heads, then every
// stored link is checked against them. Links count from 1 at the block of
// the header record; vhfl_blk and the first-word table count from 0.
#include "booklinks.h"

#include <cstdint>

namespace qvx::test {

namespace {
constexpr size_t kBlock = 4096;

// Positions inside the class count blocks from 0 at the header record's block, while stored links
// count from 1, so a link n is read as position n - 1. The section fields stay 0 until
// placeSections fills them, and the checks depend on them.
class LinkReader {
 public:
  explicit LinkReader(const std::string& book) : book_(book) {}

  // Without a header record there is nothing to measure against, so only that fault is returned.
  // Later faults are collected rather than stopping at the first. Faults add up in the object, so
  // a second call would repeat them.
  std::vector<std::string> faults() {
    if (!readPart()) return faults_;
    placeSections();
    checkIndex();
    checkText();
    checkTopics();
    checkLemmas();
    checkChunk();
    checkXref();
    return faults_;
  }

 private:
  // Past the end of the book a byte reads as 0, so a wrong count or link in the file ends in a
  // reported mismatch and not in a read outside the string.
  unsigned byteAt(size_t at) const { return at < book_.size() ? static_cast<unsigned char>(book_[at]) : 0; }
  unsigned be16(size_t at) const { return byteAt(at) << 8 | byteAt(at + 1); }
  // A 16-bit word of the builder part's block at `position`.
  unsigned word(unsigned position, size_t offset) const { return be16(start_ + position * kBlock + offset); }
  unsigned head(unsigned position) const { return word(position, 0); }
  unsigned field(size_t offset) const { return word(0, offset); }

  void fault(const std::string& what) { faults_.push_back(what); }

  bool readPart() {
    if (book_.size() < kBlock || book_.size() % kBlock != 0) {
      fault("the file is not a whole number of blocks");
      return false;
    }
    start_ = size_t{be16(0)} * kBlock;
    if (start_ + kBlock > book_.size() || field(16) != 0x40F1 || field(18) != 0x4BF2) {
      fault("no book index header record at the block usBlockCount names");
      return false;
    }
    blocks_ = field(22);
    if (start_ + blocks_ * kBlock != book_.size()) fault("pagblks does not reach the file's end");
    return true;
  }

  // Positions (from 0) of the sections, in the order the builder writes them.
  void placeSections() {
    const unsigned vhfl = field(40), groups = field(46), firstWords = field(38);
    // The first-word table either lies in the header block, at the offset in field 38, or fills a
    // block of its own after the vocabulary blocks. With vhfl 1, two groups and the table in the
    // header, the index takes 3 blocks and the text starts at position 3.
    const bool ownBlock = word(0, firstWords) != 0x0300;
    indexBlocks_ = vhfl + groups + (ownBlock ? 1 : 0);
    text_ = indexBlocks_;
    topics_ = text_ + field(56);
    const unsigned tpmax = field(62);
    // The first 248 topics need no block, and each further block takes 2046, rounded up: 248 gives
    // 0 blocks, 249 gives 1, 2294 still 1 and 2295 gives 2.
    topicBlocks_ = tpmax > 248 ? (tpmax - 248 + 2045) / 2046 : 0;
    lemmas_ = topics_ + topicBlocks_;
    lemmaBlocks_ = 0;
    // No count is read for the lemma blocks, so the chain itself is followed. A link past the part
    // ends it, and the limit stops a chain that runs in a circle.
    for (unsigned next = field(606); next != 0 && lemmaBlocks_ <= 100; ++lemmaBlocks_)
      next = next - 1 < blocks_ ? word(next - 1, 2) : 0;
    chunk_ = lemmas_ + lemmaBlocks_;
    const unsigned chunkAt = field(52);
    chunkBlock_ = word(0, chunkAt) == 0 && word(0, chunkAt + 2) != 0;
    xref_ = chunk_ + (chunkBlock_ ? 1 : 0);
    const unsigned entries = field(2204);
    // A zero in field 26 means the directory has its own blocks, up to 818 entries of 5 bytes
    // after a 2-byte count: 819 entries take 2 blocks.
    xrefBlocks_ = field(26) == 0 ? (entries + 817) / 818 : 0;
    data_ = xref_ + xrefBlocks_;
    if (data_ > blocks_) fault("the sections before the data blocks pass pagblks");
  }

  void checkIndex() {
    const unsigned vhfl = field(40), groups = field(46);
    for (unsigned b = 0; b < groups; ++b)
      if (head(vhfl + b) != 0x0100) fault("vhfl_blk + " + std::to_string(b) + " is no vocabulary index block");
    // The first-word table: entries of a length byte, a code, a text and a
    // block number counted from 0.
    const unsigned at = field(38);
    const bool ownBlock = indexBlocks_ > vhfl + groups;
    const size_t table = start_ + (ownBlock ? (vhfl + groups) * kBlock : at);
    if (be16(table) != 0x0300) {
      fault("no first-word table");
      return;
    }
    const size_t end = table + 4 + be16(table + 2);
    unsigned expected = vhfl;
    // The length byte does not count itself, hence the step of length + 1. The block number is the
    // last two bytes: with length 5 it stands at entry + 4 and entry + 5.
    for (size_t entry = table + 4; entry < end; entry += byteAt(entry) + 1u, ++expected) {
      const size_t number = entry + byteAt(entry) - 1;
      if (be16(number) != expected)
        fault("first-word table entry names block " + std::to_string(be16(number)) + ", not " +
              std::to_string(expected));
    }
    if (expected != vhfl + groups) fault("the first-word table does not name every vocabulary block");
  }

  void checkText() {
    if (field(58) != indexBlocks_ + 1)
      fault("text_blk is " + std::to_string(field(58)) + ", not the " + std::to_string(indexBlocks_) +
            " index blocks + 1");
    for (unsigned b = 0; b < field(56); ++b)
      if (head(text_ + b) != 0x0000) fault("text block " + std::to_string(b) + " has no text block head");
  }

  // A link (from 1) must name the block at `position`.
  void expectLink(unsigned link, unsigned position, const std::string& what) {
    if (link != position + 1)
      fault(what + " is " + std::to_string(link) + ", not " + std::to_string(position + 1));
  }

  void checkTopics() {
    unsigned link = field(106);
    for (unsigned b = 0; b < topicBlocks_; ++b) {
      expectLink(link, topics_ + b, "the link to topic block " + std::to_string(b));
      // A link outside the part cannot be followed, so the walk ends after the fault just
      // reported.
      if (link == 0 || link > blocks_) return;
      link = word(link - 1, 2);
    }
    if (link != 0) fault("the topic chain goes on past its last block");
  }

  // The number of blocks came from this same chain, so what is tested here is that the blocks
  // stand one after another from lemmas_ on.
  void checkLemmas() {
    unsigned link = field(606);
    for (unsigned b = 0; b < lemmaBlocks_; ++b) {
      expectLink(link, lemmas_ + b, "the link to lemma block " + std::to_string(b));
      if (link == 0 || link > blocks_) return;
      link = word(link - 1, 2);
    }
  }

  void checkChunk() {
    if (chunkBlock_) expectLink(field(field(52) + 2), chunk_, "the link to the chunk block");
  }

  void checkXref() {
    // With the directory in the header block there are no directory blocks, xref_ equals data_,
    // and this link must name the first data block.
    expectLink(field(28), xref_, "srchblk");
    const unsigned entries = field(2204);
    std::vector<unsigned> links;
    if (field(26) == 2204) {
      for (unsigned i = 0; i < entries; ++i) links.push_back(be16(start_ + 2208 + 5 * i));
    } else {
      for (unsigned b = 0; b < xrefBlocks_; ++b) {
        const unsigned count = word(xref_ + b, 0);
        for (unsigned i = 0; i < count; ++i) links.push_back(word(xref_ + b, 2 + 5 * i));
      }
    }
    if (links.size() != entries) fault("the directory holds other than its count of entries");
    // Each directory entry stands for one data block, so the entries must fill the part exactly
    // from data_ to its end.
    if (data_ + links.size() != blocks_) fault("the data blocks do not end the builder part");
    for (size_t i = 0; i < links.size(); ++i) {
      // The first data block is 1, moved on by the blocks before the data.
      expectLink(links[i], data_ + static_cast<unsigned>(i), "directory entry " + std::to_string(i));
      if (links[i] >= 1 && links[i] <= blocks_ && head(links[i] - 1) != 0x0001)
        fault("directory entry " + std::to_string(i) + " lands on no data block");
    }
  }

  // Held by reference: the string must outlive the reader.
  const std::string& book_;
  std::vector<std::string> faults_;
  size_t start_ = 0;
  unsigned blocks_ = 0;
  unsigned indexBlocks_ = 0, text_ = 0, topics_ = 0, topicBlocks_ = 0, lemmas_ = 0, lemmaBlocks_ = 0;
  unsigned chunk_ = 0, xref_ = 0, xrefBlocks_ = 0, data_ = 0;
  bool chunkBlock_ = false;
};
}  // namespace

std::vector<std::string> BookLinkFaults(const std::string& book) { return LinkReader(book).faults(); }

}  // namespace qvx::test
