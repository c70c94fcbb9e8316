// Readers of a loaded dictionary's morphology sections: lemma records, the
// category table with its descriptor directory, and the paradigm section.
// Every offset and count is checked against its section before it is used.
#include <cstring>
#include <unordered_map>

#include "sections.h"
#include "qvx/dict/dictformat.h"
#include "qvx/lexkern/status.h"

namespace qvx::lex {
namespace {

using namespace morphfmt;
using dictfmt::get16;
using dictfmt::get32;

// A section of the image: its start through the head slot, its size from
// the header copy's block count.
const uint8_t* sectionOf(const uint8_t* image, size_t imageSize, int number, size_t& size) {
  const uint8_t* header = image + dictfmt::kHeadSize;
  uint32_t at = get32(image + 4 * (dictfmt::kHeadSection1 + number - 1));
  size = size_t{get16(header + dictfmt::kSections[number].blocks)} * get16(header + dictfmt::kBlockSize);
  if (!at || at + size > imageSize) {
    size = 0;
    return nullptr;
  }
  return image + at;
}

bool inside(size_t at, size_t count, size_t size) { return at <= size && count <= size - at; }

}  // namespace

bool morphDataOf(const uint8_t* image, size_t imageSize, MorphData& md) {
  md = {};
  if (!image || imageSize < dictfmt::kHeadSize + dictfmt::kHeaderSize) return false;
  const uint8_t* header = image + dictfmt::kHeadSize;
  md.blockSize = get16(header + dictfmt::kBlockSize);
  md.content = header[dictfmt::kLanguageIndexByte];
  md.lemmas = sectionOf(image, imageSize, 2, md.lemmasSize);
  md.categories = sectionOf(image, imageSize, 3, md.categoriesSize);
  md.paradigms = sectionOf(image, imageSize, 5, md.paradigmsSize);
  md.wideNumbers = header[dictfmt::kProfileByte] >= kWideProfile;
  md.lemmaOffsets = md.wideNumbers ? kWideLemmaOffsets : kLemmaOffsets;
  if (!md.lemmas || md.lemmasSize < md.lemmaOffsets) return false;
  md.lemmaCount = md.wideNumbers ? get32(md.lemmas + kWideLemmaCount) : get16(md.lemmas + kLemmaCount);
  md.referencePart = get32(md.lemmas + (md.wideNumbers ? kWideReferencePart : kReferencePart));
  if (md.referencePart && md.lemmasSize >= kRefPositions && md.referencePart <= md.lemmasSize - kRefPositions)
    md.valuePart = get32(md.lemmas + md.referencePart + kRefValuePart);
  return true;
}

namespace {

// A book's words come in sort order, and so, mostly, do their lemmas: the
// next look-up's offset and record most often lie a line or a few past
// this one's. Neither has been read since the file was, so each would wait
// for memory in its turn; asked for now, they are there by the next word.
void prefetchLemmasAfter(const MorphData& md, size_t slot, size_t at) {
  constexpr size_t kLine = 64;
  if (slot + 2 * kLine < md.lemmasSize) __builtin_prefetch(md.lemmas + slot + kLine);
  for (size_t ahead = kLine; ahead <= 3 * kLine; ahead += kLine)
    if (at + ahead < md.lemmasSize) __builtin_prefetch(md.lemmas + at + ahead);
}

}  // namespace

uint16_t readLemma(const MorphData& md, uint32_t ref, Lemma& out) {
  out = {};
  if (!md.lemmas || ref == 0 || ref > md.lemmaCount) return kRcNoBaseForm;
  size_t slot = md.lemmaOffsets + 4 * size_t{ref - 1};
  if (!inside(slot, 4, md.lemmasSize)) return kRcNoBaseForm;
  size_t at = get32(md.lemmas + slot);
  const uint8_t* p = md.lemmas + at;
  size_t left = at < md.lemmasSize ? md.lemmasSize - at : 0;
  prefetchLemmasAfter(md, slot, at);
  if (left < kRecordVariables + 1) return kRcNoBaseForm;
  out.category = p[kRecordCategory];
  std::memcpy(out.paradigm, p + kRecordParadigm, 4);
  out.stemLength = p[kRecordStemLength];
  size_t pairs = p[kRecordVariables];
  if (2 * pairs > sizeof out.variables) return kRcNoBaseForm;
  size_t q = kRecordVariables + 1;
  if (!inside(q, 2 * pairs, left)) return kRcNoBaseForm;
  std::memcpy(out.variables, p + q, 2 * pairs);
  out.variableCount = static_cast<uint8_t>(pairs);
  q += 2 * pairs;
  while (q < left && p[q] != 0) {
    if (out.length == kMaxWord) return kRcNoBaseForm;
    out.codes[out.length++] = p[q++];
  }
  // The codes' end, then a byte not read and the substitution count.
  if (q + 2 >= left || out.length == 0 || out.stemLength > out.length) return kRcNoBaseForm;
  size_t count = p[q + 2];
  if (!inside(q + 3, 2 * count, left)) return kRcNoBaseForm;
  out.substitutions = p + q + 1;
  // Then the part-letter instructions: a count and the letter codes.
  size_t parts = q + 3 + 2 * count;
  if (!inside(parts, 1, left) || !inside(parts + 1, p[parts], left)) return kRcNoBaseForm;
  out.partLetterCount = p[parts];
  out.partLetters = p + parts + 1;
  return kRcOk;
}

const uint8_t* categoryRow(const MorphData& md, uint32_t n) {
  if (!md.categories || md.categoriesSize < kCategoryFirstRow || n == 0) return nullptr;
  uint32_t rows = get16(md.categories + kCategoryRows);
  size_t at = kCategoryFirstRow + (size_t{n} - 1) * kCategoryRowSize;
  if (n > rows || !inside(at, kCategoryRowSize, md.categoriesSize)) return nullptr;
  // The row naming the paradigm to read ahead is no category.
  if (n == rows && rows > 1 && std::memcmp(md.categories + at, kPreloadTag, sizeof kPreloadTag) == 0)
    return nullptr;
  return md.categories + at;
}

uint16_t descriptorTable(const MorphData& md, const uint8_t* tag, const uint8_t*& rows,
                         size_t& rowCount) {
  rows = nullptr;
  rowCount = 0;
  size_t dir = md.categories && md.categoriesSize >= kCategoryFirstRow
                   ? get16(md.categories + kDirectoryAt) : 0;
  if (!dir || dir >= md.categoriesSize) return kRcNoDirectory;
  size_t count = md.categories[dir];
  if (!inside(dir + 1, count * kDirectoryRowSize, md.categoriesSize)) return kRcNoDirectory;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* row = md.categories + dir + 1 + i * kDirectoryRowSize;
    if (std::memcmp(row, tag, kTagSize) != 0) continue;
    size_t at = get16(row + kTagSize);
    // Rows up to the end row; a table without one ends at the section.
    const uint8_t* first = md.categories + at;
    size_t n = 0;
    while (inside(at + n * kDescriptorRowSize, kDescriptorRowSize, md.categoriesSize) &&
           first[n * kDescriptorRowSize] != kDescriptorEnd)
      ++n;
    if (at >= md.categoriesSize) return kRcNoDescriptors;
    rows = first;
    rowCount = n;
    return kRcOk;
  }
  return kRcNoDescriptors;
}

namespace {

// The block `index` (from 1) of the paradigm section, or null.
const uint8_t* paradigmBlock(const MorphData& md, uint32_t index) {
  if (!md.paradigms || index == 0 || !md.blockSize) return nullptr;
  size_t at = (size_t{index} - 1) * md.blockSize;
  return inside(at, md.blockSize, md.paradigmsSize) ? md.paradigms + at : nullptr;
}

// A byte-coded value of a paradigm body.
struct BodyReader {
  const uint8_t* p;
  size_t left;
  bool wide = false;
  bool failed = false;
  uint8_t next() {
    if (!left) {
      failed = true;
      return 0;
    }
    --left;
    return *p++;
  }
};

uint32_t bodyValue(BodyReader& r, uint8_t byte) {
  uint32_t value = byte & kBodyValueMask;
  if (value == kBodyValueMask && r.wide) {
    for (int i = 0; i < 3; ++i) value += uint32_t{r.next()} << (16 - 8 * i);
  } else if (value == kBodyValueMask) {
    for (;;) {
      uint8_t b = r.next();
      value += b;
      if (b != 0xFF || r.failed) break;
    }
  }
  return value;
}

}  // namespace

bool resolveParadigmReference(const MorphData& md, const uint8_t* reference, uint8_t out[4]) {
  std::memcpy(out, reference, 4);
  if (out[0] == kRefIndirect) {
    // An indirect reference names one of the category table's references;
    // that one is taken as it stands, never followed further.
    uint32_t n = get16(out + 2);
    if (!md.categories || md.categoriesSize < kCategoryFirstRow) return false;
    uint32_t count = get16(md.categories + kParadigmRefCount);
    size_t at = kCategoryFirstRow + size_t{get16(md.categories + kCategoryRows)} * kCategoryRowSize +
                (size_t{n} - 1) * kParadigmRefSize;
    if (n == 0 || n > count || !inside(at, kParadigmRefSize, md.categoriesSize)) return false;
    std::memcpy(out, md.categories + at, 4);
    if (out[0] == kRefIndirect) return false;
  }
  return out[0] != 0 || out[1] != 0;
}

uint16_t readParadigm(const MorphData& md, const uint8_t* reference, Paradigm& out) {
  out = {};
  uint8_t ref[4];
  if (!resolveParadigmReference(md, reference, ref)) return kRcNoBaseForm;
  // An indirect reference carries the entry's category.
  uint16_t category = reference[0] == kRefIndirect ? reference[1] : 0;
  if (preloadedParadigm(md, ref, out)) {
    if (category) out.category = category;
    return kRcOk;
  }
  const uint8_t* block = paradigmBlock(md, get16(ref));
  size_t headAt = get16(ref + 2);
  if (!block || !inside(headAt, kParadigmHeadSize, md.blockSize)) return kRcNoBaseForm;
  const uint8_t* head = block + headAt;
  out.category = category ? category : get16(head + kHeadCategory);
  out.slots = get16(head + kHeadSlots);
  out.value = get16(head + kHeadValue);
  const uint8_t* bodyBlock = paradigmBlock(md, get16(head + kHeadBodyBlock));
  size_t bodyAt = get16(head + kHeadBodyOffset);
  if (!bodyBlock || bodyAt >= md.blockSize) return kRcNoBaseForm;
  BodyReader r{bodyBlock + bodyAt, md.blockSize - bodyAt, md.wideNumbers};
  out.endings.resize(out.slots);
  for (auto& slot : out.endings) {
    for (;;) {
      uint8_t byte = r.next();
      uint32_t value = bodyValue(r, byte);
      if (r.failed) return kRcNoBaseForm;
      if (value) slot.push_back(value);
      if ((byte & kBodyContinue) != kBodyContinue) break;
    }
  }
  return kRcOk;
}

struct ParadigmCache {
  // By the direct reference's four bytes and the category an indirect
  // reference gives: what readParadigm answers depends on nothing else.
  std::unordered_map<uint64_t, Paradigm> read;
};

ParadigmCache* newParadigmCache() { return new ParadigmCache; }

void freeParadigmCache(ParadigmCache* cache) { delete cache; }

const Paradigm* keptParadigm(const MorphData& md, const uint8_t* reference, Paradigm& own, uint16_t& rc) {
  uint8_t ref[4];
  rc = kRcOk;
  if (!md.paradigmCache || !resolveParadigmReference(md, reference, ref)) {
    rc = readParadigm(md, reference, own);
    return rc == kRcOk ? &own : nullptr;
  }
  const uint64_t key = uint64_t{get32(ref)} << 8 | (reference[0] == kRefIndirect ? reference[1] : 0);
  auto& read = md.paradigmCache->read;
  if (auto found = read.find(key); found != read.end()) return &found->second;
  if ((rc = readParadigm(md, reference, own)) != kRcOk) return nullptr;
  return &read.emplace(key, std::move(own)).first->second;
}

SubstitutionData substitutionsOf(const MorphData& md) {
  SubstitutionData d;
  if (!md.paradigms || md.paradigmsSize < kFirstParadigm) return d;
  size_t pairs = get32(md.paradigms + kPairTable);
  size_t strings = get32(md.paradigms + kStringTable);
  if (!pairs || pairs >= md.paradigmsSize || !strings || strings >= md.paradigmsSize) return d;
  d.pairs = md.paradigms + pairs;
  d.pairsSize = md.paradigmsSize - pairs;
  d.strings = md.paradigms + strings;
  d.stringsSize = md.paradigmsSize - strings;
  return d;
}

}  // namespace qvx::lex
