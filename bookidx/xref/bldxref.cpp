// The cross-reference phase and the placing of its directory.
#include "bldxref.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "ground/booklimits.h"
#include "qvx/os.h"

namespace qvx::bookidx {

namespace {
namespace bldxref { constexpr const char* kModule = "BLDXREF"; }
}

// Both the block count after the data phase and the placing of the directory rest on this number.
// Up to 100 entries give 0, which means the header record holds them.
uint16_t bldxrefblocks(size_t entries, XG& xg) {
  if (entries <= static_cast<size_t>(xref::kHeaderDirEntries)) return 0;
  // Rounds up: 101 to 818 entries take one block, 819 take two.
  size_t blocks = (entries + xref::kBlockDirEntries - 1) / xref::kBlockDirEntries;
  // Checked before the count is narrowed to 16 bits, so a cut-off value is never returned.
  bldlimit(bldxref::kModule, Limit::XrefBlocks, static_cast<int64_t>(blocks), xg);
  return static_cast<uint16_t>(blocks);
}

std::vector<xref::DirEntry> bldxref(const xref::Occurrences& occurrences, uint32_t records,
                                    XG& xg) {
  bldmsg("BLDXREF: Adding cross-reference data", xg);
  xg.XREF = xg.pXRFname != nullptr ? qvx::os::openStream(xg.pXRFname, "wb+") : nullptr;
  if (xg.XREF == nullptr) bldretn(bldxref::kModule, "Open of xref work file failed", BLDX_OPEN_XREF, xg);
  // Called from add() when the next entry no longer fits the open block, and from finish() for the
  // last one, so blocks reach the work file in number order.
  xref::DataBlocks blocks(static_cast<uint32_t>(xg.max_uhfl), [&](const unsigned char* block) {
    if (qvx::os::writeStream(block, book::kBlockSize, xg.XREF) != book::kBlockSize)
      bldretn(bldxref::kModule, "error writing temp file", BLDX_WRITE, xg);
    bldabort(xg);
  });
  // One buffer, with room for the data of any word.
  const std::unique_ptr<unsigned char[]> data(new unsigned char[xref::occurrenceRoom(records)]);
  // The first of() sorts the notes into lists, so all lines must be noted by now. Words go up, as
  // add() needs for its steps.
  for (uint32_t word = 0; word < occurrences.size(); ++word) {
    const std::span<const uint16_t> list = occurrences.of(word);
    // A word without occurrences gets no entry; the next entry's step spans the gap, so word 9
    // after word 5 has step 4.
    if (list.empty()) continue;
    const size_t size = xref::occurrenceData(list, records, data.get());
    if (!blocks.add(word, {data.get(), size}))
      bldretn(bldxref::kModule,
              bldfmt("Book file limit exceeded: cross-reference entry of word %u (%zu records) "
                     "larger than a data block",
                     word, list.size()),
              BLDX_LIMIT, xg);
  }
  // Must come before the flush and the counts: the last, partly filled block is still in memory.
  blocks.finish();
  if (qvx::os::flushStream(xg.XREF) != 0) bldretn(bldxref::kModule, "error writing temp file", BLDX_WRITE, xg);
  xg.xrf_dbls = bldcount16(bldxref::kModule, blocks.blocks(), xg);
  xg.xrf_blks = bldxrefblocks(blocks.directory().size(), xg);
  return blocks.directory();
}

void bldputdirectory(const std::vector<xref::DirEntry>& directory, uint32_t base,
                     unsigned char* first, XG& xg) {
  xref::Bytes bytes = xref::directoryBytes(directory, base);
  // Also keeps the 16-bit count below in range: past 20 blocks (16,360 entries) the build ends
  // here.
  uint16_t blocks = bldxrefblocks(directory.size(), xg);
  book::put16(first + book::kXrefDirOffset, static_cast<uint16_t>(directory.size()));
  book::put16(first + book::kXrefDirOffset + 2, 0);
  if (blocks == 0) {
    if (!bytes.empty()) std::memcpy(first + book::kXrefDirOffset + 4, bytes.data(), bytes.size());
    return;
  }
  size_t done = 0;
  for (uint16_t b = 0; b < blocks; ++b) {
    auto* block = static_cast<unsigned char*>(bldgstor("BLDXREF:xrf_cblk", book::kBlockSize, xg));
    xg.xrf_cblk[b] = block;
    // A directory of 900 entries fills one block with 818 and the next with 82. A full block takes
    // 2 + 818 * 5 = 4092 bytes.
    size_t count = directory.size() - done;
    if (count > static_cast<size_t>(xref::kBlockDirEntries)) count = xref::kBlockDirEntries;
    book::put16(block, static_cast<uint16_t>(count));
    std::memcpy(block + 2, bytes.data() + done * xref::kDirEntrySize, count * xref::kDirEntrySize);
    done += count;
  }
  xg.xrf_blks = blocks;
}

}  // namespace qvx::bookidx
