// Finding a word's synonym record: the section's head and index, checked
// against the section before anything is read, then the records of the
// block skipped up to the word's.
#include "locate.h"

#include "qvx/dict/dictformat.h"

namespace qvx::lex::syn {
namespace {

using namespace synfmt;
using dictfmt::get16;
using dictfmt::get32;

constexpr uint16_t kRcNoSection = 65;
constexpr uint32_t kExtensionLimit = 1u << 18;
constexpr int kSection = 4;

uint32_t get24(const uint8_t* p) { return uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2]; }

}  // namespace

uint16_t openSection(const uint8_t* image, size_t imageSize, Section& s, uint32_t& fault) {
  s = Section{};
  if (!image || imageSize < dictfmt::kHeadSize + dictfmt::kHeaderSize) return kRcNoSection;
  const uint8_t* header = image + dictfmt::kHeadSize;
  uint32_t at = get32(image + 4 * (dictfmt::kHeadSection1 + kSection - 1));
  if (!at) return kRcNoSection;
  s.blockSize = get16(header + dictfmt::kBlockSize);
  s.startBlock = get16(header + dictfmt::kSections[kSection].start);
  s.blockCount = get16(header + dictfmt::kSections[kSection].blocks);
  s.size = size_t{s.blockCount} * s.blockSize;
  fault = kFaultBlock;
  if (at > imageSize || s.size > imageSize - at || s.size < kIndexAt) return kRcFault;
  s.base = image + at;
  uint32_t headBlocks = get16(s.base + kHeadBlocks);
  s.indexCount = get16(s.base + kIndexCount);
  size_t headBytes = size_t{headBlocks} * s.blockSize;
  if (headBytes > s.size || kIndexAt + size_t{s.indexCount} * kIndexEntrySize > headBytes) return kRcFault;
  s.index = s.base + kIndexAt;
  s.firstRecordBlock = uint32_t{get16(header + kFirstBlockField)} + get16(header + kHeadBlocksField);
  s.noInflection = get32(s.base + kInflection) == 0;
  s.extendClass = kExtensionLimit - get16(header + 130) < get16(header + 82);
  s.letters = s.base + kLetters;
  s.ownLetters = s.base + kOwnLetters;
  fault = 0;
  return kRcOk;
}

void prepareDecoder(const Section& s, Decoder& d) {
  d = Decoder{};
  d.noInflection = s.noInflection;
  d.extendClass = s.extendClass;
  d.letters = s.letters;
  d.ownLetters = s.ownLetters;
}

uint16_t locateRecord(const Section& s, uint32_t wordNumber, Decoder& d, DictStream& stream, bool& found) {
  found = false;
  // The last block whose starting number does not pass the word's; empty
  // slots (0) are passed over.
  uint32_t position = 0, start = 0;
  for (uint32_t i = 0; i < s.indexCount; ++i) {
    uint32_t first = get24(s.index + size_t{i} * kIndexEntrySize);
    if (first == 0) continue;
    if (first > wordNumber) break;
    position = i;
    start = first;
    found = true;
  }
  if (!found) return kRcOk;
  // The block the index names must be one of the section's own: a damaged
  // header or index never sends the reader into another section.
  uint64_t block = uint64_t{s.firstRecordBlock} + position;
  if (block < s.startBlock || block >= uint64_t{s.startBlock} + s.blockCount) {
    d.fault = kFaultBlock;
    return kRcFault;
  }
  size_t offset = static_cast<size_t>(block - s.startBlock) * s.blockSize;
  openMemoryStream(stream, s.base + offset, s.size - offset);
  for (uint32_t n = start; n < wordNumber; ++n)
    if (uint16_t rc = skipRecord(stream, d); rc != kRcOk) return rc;
  return kRcOk;
}

}  // namespace qvx::lex::syn
