// The paradigm a dictionary names for preloading (the last category row
// "FF0"): read into the dictionary's morphology buffer when it is loaded,
// and served from there to the form generator.
#include <cstring>

#include "sections.h"
#include "qvx/dict/dictformat.h"
#include "qvx/lexkern/fileserv.h"
#include "qvx/lexkern/status.h"
#include "services/lexalloc.h"

namespace qvx::lex {
namespace {

using namespace morphfmt;
using dictfmt::get16;
using dictfmt::get32;
using dictfmt::put16;
using dictfmt::put32;

// The buffer: the paradigm reference it was read through (4 bytes), the
// category, the slot count and the kept value (16-bit each), the first
// ending index of every slot and the end (16-bit, slots + 1 of them), then
// the ending numbers (32-bit).
constexpr size_t kBufReference = 0;
constexpr size_t kBufCategory = 4;
constexpr size_t kBufSlots = 6;
constexpr size_t kBufValue = 8;
constexpr size_t kBufStarts = kPreloadHead;

// The paradigm reference number of the preload row, 0 when there is none.
uint32_t preloadNumber(const MorphData& md) {
  if (!md.categories || md.categoriesSize < kCategoryFirstRow) return 0;
  uint32_t rows = get16(md.categories + kCategoryRows);
  size_t last = kCategoryFirstRow + (size_t{rows} - 1) * kCategoryRowSize;
  if (rows < 2 || last + kCategoryRowSize > md.categoriesSize) return 0;
  const uint8_t* row = md.categories + last;
  if (std::memcmp(row, kPreloadTag, sizeof kPreloadTag) != 0) return 0;
  uint32_t n = get16(row + kPreloadNumber);
  return n ? n : kPreloadNone;
}

// The decoded paradigm into the buffer; false when it does not fit.
bool encode(const uint8_t reference[4], const Paradigm& p, uint8_t* buffer) {
  size_t numbers = 0;
  for (const auto& slot : p.endings) numbers += slot.size();
  size_t startsEnd = kBufStarts + 2 * (size_t{p.slots} + 1);
  if (preloadSize(p.slots, numbers) > kPreloadBufferSize) return false;
  std::memset(buffer, 0, kPreloadBufferSize);
  std::memcpy(buffer + kBufReference, reference, 4);
  put16(buffer + kBufCategory, p.category);
  put16(buffer + kBufSlots, p.slots);
  put16(buffer + kBufValue, p.value);
  size_t index = 0;
  for (size_t s = 0; s < p.slots; ++s) {
    put16(buffer + kBufStarts + 2 * s, static_cast<uint16_t>(index));
    for (uint32_t number : p.endings[s]) put32(buffer + startsEnd + 4 * index++, number);
  }
  put16(buffer + kBufStarts + 2 * size_t{p.slots}, static_cast<uint16_t>(index));
  return true;
}

}  // namespace

uint16_t preloadParadigm(const uint8_t* image, size_t imageSize, uint8_t*& buffer) {
  MorphData md;
  morphDataOf(image, imageSize, md);  // the category table and paradigms suffice
  uint32_t n = preloadNumber(md);
  if (n == 0) return kRcOk;
  if (n == kPreloadNone || n > 0xFFFF) return kRcNoBaseForm;
  // The row names one of the category table's paradigm references: read it
  // the way an entry that names it indirectly would.
  uint8_t indirect[4] = {kRefIndirect, 0, 0, 0};
  put16(indirect + 2, static_cast<uint16_t>(n));
  uint8_t reference[4];
  Paradigm p;
  if (!resolveParadigmReference(md, indirect, reference) || readParadigm(md, indirect, p) != kRcOk)
    return kRcNoBaseForm;
  uint16_t rc = kRcOk;
  auto* made = static_cast<uint8_t*>(NlpAlloc(nullptr, "dict morph", kPreloadBufferSize, &rc));
  if (rc != kRcOk) return kRcDictNoMemory;
  if (!encode(reference, p, made)) {
    NlpFreeBlock(made);
    return kRcNoBaseForm;
  }
  buffer = made;
  return kRcOk;
}

bool preloadedParadigm(const MorphData& md, const uint8_t reference[4], Paradigm& out) {
  const uint8_t* b = md.preloaded;
  if (!b || std::memcmp(b + kBufReference, reference, 4) != 0) return false;
  out = {};
  out.category = get16(b + kBufCategory);
  out.slots = get16(b + kBufSlots);
  out.value = get16(b + kBufValue);
  size_t numbersAt = kBufStarts + 2 * (size_t{out.slots} + 1);
  out.endings.resize(out.slots);
  for (size_t s = 0; s < out.slots; ++s)
    for (size_t i = get16(b + kBufStarts + 2 * s); i < get16(b + kBufStarts + 2 * (s + 1)); ++i)
      out.endings[s].push_back(get32(b + numbersAt + 4 * i));
  return true;
}

}  // namespace qvx::lex
