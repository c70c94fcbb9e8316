// The text phase: codes each tokenized record, packs the records into text
// blocks (text work file), collects the occurrences for the cross-reference
// phase, fills the header record and writes the builder part in its order.
#include "bldtext.h"

#include <sys/types.h>

#include <cstdio>
#include <cstring>
#include <span>
#include <vector>

#include "xref/bldxref.h"
#include "ground/booklimits.h"
#include "output/bookout.h"
#include "xref/occurrences.h"
#include "search/search.h"
#include "textpack.h"
#include "tokensource.h"
#include "texttables.h"
#include "wordcode.h"
#include "qvx/os.h"

namespace qvx::bookidx {

namespace {
namespace bldtext { constexpr const char* kModule = "BLDTEXT"; }
constexpr int32_t kLogEvery = 10000;

FILE* openWork(const char* name, const char* mode, const char* what, int32_t code, XG& xg) {
  FILE* file = name != nullptr ? qvx::os::openStream(name, mode) : nullptr;
  if (file == nullptr) bldretn(bldtext::kModule, what, code, xg);
  return file;
}

void closeWork(FILE*& file, const char* name, XG& xg) {
  qvx::os::closeStream(file);
  file = nullptr;
  if (xg.debug == 0 && name != nullptr) qvx::os::removeFile(name);
}

// The next record of the tokenized source: false at its end.
bool bldtok(TokenSource& source, std::span<const uint16_t>& numbers, XG& xg) {
  const TokenSource::Got got = source.next(numbers);
  if (got == TokenSource::Got::kShort) bldretn(bldtext::kModule, "error reading temp file", BLDX_WRITE, xg);
  return got == TokenSource::Got::kRecord;
}

// Codes every record of the tokenized source into the text work file and
// notes its words' occurrences.
TextPacker codeText(WordCoder& coder, xref::Occurrences& occurrences, XG& xg) {
  xg.TEXT = openWork(xg.pTXTname, "wb+", "Open of text work file failed", BLDX_OPEN_WORK, xg);
  xg.TSRC = openWork(xg.pTSRname, "rb", "Open of tokenized source file failed", BLDX_OPEN_WORK, xg);
  TextPacker packer(xg, [&](const unsigned char* block) {
    if (qvx::os::writeStream(block, book::kBlockSize, xg.TEXT) != book::kBlockSize)
      bldretn(bldtext::kModule, "error writing temp file", BLDX_WRITE, xg);
  });
  // The tokenized source holds two bytes a word and a few a line.
  if (fseeko(xg.TSRC, 0, SEEK_END) == 0) {
    const off_t size = ftello(xg.TSRC);
    if (size > 0) occurrences.expect(static_cast<size_t>(size) / 2);
  }
  std::rewind(xg.TSRC);
  TokenSource source(xg.TSRC);
  std::span<const uint16_t> numbers;
  int32_t records = 0;
  while (bldtok(source, numbers, xg)) {
    if (++records % kLogEvery == 0)
      bldmsg(bldfmt(" BLDTEXT: BOOK text records built: %ld", static_cast<long>(records)), xg);
    const size_t n = numbers.size();
    int counted = 0;
    const bool topic = coder.startsTopic(numbers);
    // The words are noted as they are coded while the line's record is
    // sure whatever its coded size; else once the packer has placed it.
    const uint32_t record = packer.recordFor(2 * n, topic);
    unsigned char* const codes = packer.lineRoom(2 * n);
    const size_t bytes = coder.codeLine(numbers, codes, counted, occurrences, record);
    packer.addLine({codes, bytes}, counted, topic);
    if (record == 0) coder.noteLine(numbers, occurrences, packer.record());
  }
  closeWork(xg.TSRC, xg.pTSRname, xg);
  bldmsg(bldfmt(" BLDTEXT: BOOK text records built: %ld", static_cast<long>(records)), xg);
  packer.finish();
  if (qvx::os::flushStream(xg.TEXT) != 0) bldretn(bldtext::kModule, "error writing temp file", BLDX_WRITE, xg);
  return packer;
}

// Copies `blocks` blocks of a work file into the book file.
void copyWork(FILE* file, uint32_t blocks, const char* module, XG& xg) {
  unsigned char block[book::kBlockSize];
  std::rewind(file);
  for (uint32_t b = 0; b < blocks; ++b) {
    if (qvx::os::readStream(block, sizeof block, file) != sizeof block)
      bldretn(module, "error reading temp file", BLDX_WRITE, xg);
    bldputblock(block, xg);
  }
}

void writePart(const unsigned char* chunkBlock, uint32_t textBlocks, XG& xg) {
  for (int32_t i = 0; i < xg.index_blks; ++i) bldputblock(xg.index + i * book::kBlockSize, xg);
  copyWork(xg.TEXT, textBlocks, bldtext::kModule, xg);
  closeWork(xg.TEXT, xg.pTXTname, xg);
  for (int32_t b = 0; b < xg.top_blks; ++b) bldputblock(xg.top_cblk[b], xg);
  for (int b = 0; b < xg.lem_blks; ++b) bldputblock(xg.lem_cblk[b], xg);
  if (chunkBlock != nullptr) bldputblock(chunkBlock, xg);
  for (int b = 0; b < xg.xrf_blks; ++b) bldputblock(xg.xrf_cblk[b], xg);
  copyWork(xg.XREF, xg.xrf_dbls, "BLDXREF", xg);
  closeWork(xg.XREF, xg.pXRFname, xg);
}
}  // namespace

PartLayout bldlayout(const XG& xg, uint32_t textBlocks, bool chunkBlock) {
  PartLayout at{};
  at.text = static_cast<uint32_t>(xg.index_blks);
  at.topics = at.text + textBlocks;
  at.lemmas = at.topics + static_cast<uint32_t>(xg.top_blks);
  at.chunk = at.lemmas + xg.lem_blks;
  at.xref = at.chunk + (chunkBlock ? 1 : 0);
  at.data = at.xref + xg.xrf_blks;
  at.end = at.data + xg.xrf_dbls;
  return at;
}

void bldtext(XG& xg) {
  bldmsg("BLDTEXT: Adding compressed text", xg);
  WordCoder coder(xg);
  xref::Occurrences occurrences(coder.indexTexts(), coder.lemmaPairs(), xg.runEnd);
  coder.noteWith(occurrences);
  TextPacker packer = codeText(coder, occurrences, xg);
  book::BookIndexHeader& head = xg.header;
  head.chunk_M = bldcount16(bldtext::kModule, packer.record(), xg);
  head.txt_blks = bldcount16(bldtext::kModule, packer.blocks(), xg);
  head.tpmax = bldcount16(bldtext::kModule, static_cast<int64_t>(packer.topics().size()), xg);
  std::vector<uint16_t> chunks = bldchunktable(packer.chunks(), xg);
  if (head.chunk_O == 0) head.chunk_O = static_cast<uint16_t>(book::kFrequentOffset + 2 * head.uhfl_wds);
  if (head.chunk_O + 4u > book::kBlockSize)
    bldretn(bldtext::kModule, "Book file limit exceeded: no room for the chunk table", BLDX_LIMIT, xg);
  bool chunkBlock = !bldchunkfits(chunks, head.chunk_O);
  xg.top_blks = bldtopicblocks(packer.topics().size(), xg);
  PartLayout at = bldlayout(xg, packer.blocks(), chunkBlock);
  xg.top_blks = 0;  // counted again as bldtopics takes each block
  bldtopics(packer.topics(), bldcount16(bldtext::kModule, bldlink(at.topics), xg), xg);
  bldlemlink(bldcount16(bldtext::kModule, bldlink(at.lemmas), xg), xg);
  std::vector<xref::DirEntry> directory = bldxref(occurrences, packer.record(), xg);
  at = bldlayout(xg, packer.blocks(), chunkBlock);
  head.text_blk = bldcount16(bldtext::kModule, bldlink(at.text), xg);
  head.srchblk = bldcount16(bldtext::kModule, bldlink(at.xref), xg);
  head.srch_off = xg.xrf_blks == 0 ? book::kXrefDirOffset : 0;
  head.pagblks = bldcount16(bldtext::kModule, at.end, xg);
  book::encodeIndexHeader(head, xg.index);
  xg.B_chunk = static_cast<uint16_t*>(bldgstor("BLDTEXT:B_chunk", book::kBlockSize, xg));
  auto* chunkBytes = reinterpret_cast<unsigned char*>(xg.B_chunk);
  bldputchunks(chunks, bldcount16(bldtext::kModule, bldlink(at.chunk), xg), xg.index, head.chunk_O, chunkBytes);
  // The directory numbers the data blocks from 1; the blocks before them
  // move those numbers on.
  bldputdirectory(directory, at.data, xg.index, xg);
  writePart(chunkBlock ? chunkBytes : nullptr, packer.blocks(), xg);
}

}  // namespace qvx::bookidx
