// Loading a binary dictionary into memory: every size and count read from
// the file is checked against the file and the index area before it is used,
// so a damaged file answers 9 instead of reading past what it holds.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "context/context.h"
#include "dict/dict.h"
#include "dict/load/imagemap.h"
#include "morph/sections/sections.h"
#include "qvx/dict/dictformat.h"
#include "qvx/lexkern/fileserv.h"
#include "qvx/dict/morphformat.h"
#include "qvx/lexkern/status.h"
#include "qvx/dict/wordsection.h"
#include "qvx/namedmutex.h"

namespace qvx::lex {
namespace {

using namespace dictfmt;

constexpr int kMutexWaitMs = 5000;
constexpr uint32_t kFaultLoadLock = 976;    // the load mutex not created, or its wait failed
constexpr uint32_t kFaultLoadUnlock = 1779; // the load mutex not released after the load
constexpr const char* kLoadModule = "LXLOADDI";

// One piece of the file to copy into the image: its first block and count.
struct Piece {
  uint32_t start = 0;
  uint32_t blocks = 0;
  int headSlot = -1;
};

struct Plan {
  uint8_t header[kHeaderSize];
  uint32_t blockSize = 0;
  uint64_t fileBytes = 0;
  uint32_t indexBlocks = 0;
  uint32_t entries = 0;
  uint32_t tableBlocks = 0;
  Piece pieces[13];
  int pieceCount = 0;
  uint64_t imageBytes = 0;
  uint64_t dataBytes = 0;
  uint64_t dataAlloc = 0;
  bool newer = false;
};

bool withinFile(const Plan& p, uint64_t start, uint64_t blocks) {
  return (start + blocks) * p.blockSize <= p.fileBytes;
}

// Reads a marked section's first block: its block count, or 0 when damaged.
uint32_t markedSectionBlocks(int fd, const Plan& p, uint32_t block, const uint8_t* mark) {
  if (!withinFile(p, block, 1)) return 0;
  uint8_t head[6];
  if (readFileAt(fd, uint64_t{block} * p.blockSize, head, sizeof head) != kRcOk) return 0;
  if (std::memcmp(head, mark, 4) != 0) return 0;
  uint32_t blocks = get16(head + 4);
  return blocks && withinFile(p, block, blocks) ? blocks : 0;
}

// Header checks (notice, kind bit, level) and the fields a level lacks.
uint16_t checkHeader(Plan& p) {
  uint8_t* h = p.header;
  if (std::memcmp(h + kNoticeAt, kNotice, kNoticeSize) != 0) return kRcUnknownForm;
  if (!(h[kKindByte] & kKindBit) || (h[kKindByte] ^ kKindBit) > 2) return kRcUnknownForm;
  uint8_t level = h[kLevelByte];
  if (level < 21 || level > 23) return 125;
  if (level == 21) std::memset(h + kVersionBlock, 0, 12);
  if (level == 22) std::memset(h + kSect2Start, 0, 4);
  p.newer = level == 23 && newerLayoutByDate(h);
  p.blockSize = get16(h + kBlockSize);
  if (p.blockSize < kMinBlockSize || p.blockSize > kMaxBlockSize) return kRcUnknownForm;
  // Every section is padded to whole blocks, so a file that is no whole
  // number of blocks was written with another block size than it states.
  if (p.fileBytes % p.blockSize) return kRcUnknownForm;
  p.indexBlocks = get16(h + kIndexBlocks);
  if (uint64_t{p.indexBlocks} * p.blockSize < kHeaderSize || !withinFile(p, 0, p.indexBlocks))
    return kRcUnknownForm;
  p.entries = get16(h + kEntryCount);
  return kRcOk;
}

uint16_t addPiece(Plan& p, uint32_t start, uint32_t blocks, int slot) {
  if (!blocks) return kRcOk;
  if (!start || !withinFile(p, start, blocks)) return kRcUnknownForm;
  p.pieces[p.pieceCount++] = {start, blocks, slot};
  return kRcOk;
}

// The pieces in load order and the image and data block sizes.
uint16_t planPieces(int fd, Plan& p) {
  const uint8_t* h = p.header;
  uint16_t rc = kRcOk;
  if (uint32_t v = get16(h + kVersionBlock)) {
    uint32_t blocks = markedSectionBlocks(fd, p, v, kVersionMark);
    if (!blocks) return kRcUnknownForm;
    rc = addPiece(p, v, blocks, kHeadVersion);
  }
  for (int s = 1; s <= 9 && rc == kRcOk; ++s)
    rc = addPiece(p, get16(h + kSections[s].start), get16(h + kSections[s].blocks), kHeadSection1 + s - 1);
  uint32_t s8 = get16(h + kSect8Blocks);
  if (rc == kRcOk && s8 >= 3) rc = addPiece(p, get16(h + kSect8Start) + s8, 4, kHeadSection8Extra);
  if (rc == kRcOk && get16(h + kJapaneseBlock)) {
    uint32_t j = get16(h + kJapaneseBlock);
    uint32_t blocks = markedSectionBlocks(fd, p, j, kJapaneseMark);
    if (!blocks) return kRcUnknownForm;
    rc = addPiece(p, j, blocks, kHeadJapanese);
  }
  if (rc != kRcOk) return rc;
  p.tableBlocks = (p.blockSize + p.entries * 2 + 63) / p.blockSize;
  uint64_t blocks = p.indexBlocks + p.tableBlocks;
  for (int i = 0; i < p.pieceCount; ++i) blocks += p.pieces[i].blocks;
  p.imageBytes = kHeadSize + blocks * p.blockSize;
  p.dataBytes = get16(h + kDataBytes);
  if (p.dataBytes) {
    uint64_t start = uint64_t{get16(h + kDataStart)} * p.blockSize;
    if (!get16(h + kDataStart) || start + p.dataBytes > p.fileBytes) return kRcUnknownForm;
    uint64_t dataBlocks = (p.dataBytes + p.blockSize - 1) / p.blockSize;
    p.dataAlloc = kHeadSize + (dataBlocks + (p.blockSize + 63) / p.blockSize) * p.blockSize;
  }
  return kRcOk;
}

void setHead(uint8_t* head, int slot, uint64_t offset) { put32(head + 4 * slot, static_cast<uint32_t>(offset)); }

// Length of the index entry at `at`, or 0 when it runs out of the area or
// past the greatest entry length. A level-23 entry ends at a 0 followed by a
// non-zero byte; the last one at its first 0 (padding follows it).
size_t entryLength(const uint8_t* area, size_t at, size_t end, uint8_t level, size_t greatest,
                   bool last) {
  if (level != 23) return greatest && at + greatest <= end ? greatest : 0;
  for (size_t q = at; q < end && q - at < greatest; ++q)
    if (area[q] == 0 && (last || q + 1 == end || area[q + 1] != 0)) return q + 1 - at;
  return 0;
}

// Builds the index table behind the index area: the entry count, the first
// entry of every leading code 1-31 (plus 32) and each entry's image offset.
uint16_t buildIndexTable(Plan& p, uint8_t* image) {
  uint8_t* area = image + kHeadSize;
  size_t areaBytes = size_t{p.indexBlocks} * p.blockSize;
  uint8_t* table = area + areaBytes;
  size_t greatest = get16(area + kGreatestEntry);
  size_t at = get16(area + kFirstEntry);
  if (p.entries && (at < kHeaderSize || at >= areaBytes)) return kRcUnknownForm;
  if (kHeadSize + areaBytes > 0xFFFF) return kRcUnknownForm;  // offsets are 16-bit words
  put16(table, static_cast<uint16_t>(p.entries));
  size_t found = 0;
  uint8_t previousCode = 0;
  int nextCode = 1;
  for (uint32_t i = 0; i < p.entries; ++i) {
    size_t length = entryLength(area, at, areaBytes, area[kLevelByte], greatest, i + 1 == p.entries);
    if (!length || area[at] == 0) return kRcUnknownForm;
    uint8_t code = area[at] & 0x7F;
    if (code > 31) code = 31;
    if (code < previousCode) return kRcUnknownForm;  // entries are sorted
    for (; nextCode <= code; ++nextCode) put16(table + 2 * nextCode, static_cast<uint16_t>(32 + i));
    previousCode = code;
    put16(table + 2 * (32 + i), static_cast<uint16_t>(kHeadSize + at));
    if (length > found) found = length;
    at += length;
  }
  for (; nextCode <= 31; ++nextCode) put16(table + 2 * nextCode, static_cast<uint16_t>(32 + p.entries));
  put16(area + kFirstEntry, static_cast<uint16_t>(areaBytes));
  put16(area + kGreatestEntry, static_cast<uint16_t>(found));
  setHead(image, kHeadIndex, kHeadSize);
  setHead(image, kHeadIndexTable, kHeadSize + areaBytes);
  return kRcOk;
}

// A word section's blocks follow its tables unnamed by the header: they
// must lie in the file too.
uint16_t checkWordBlocks(const Plan& p, const uint8_t* image) {
  uint32_t at = get32(image + 4 * (kHeadSection1 + wordfmt::kTablesSection - 1));
  if (!at) return kRcOk;
  const uint8_t* section = image + at;
  uint64_t size = uint64_t{get16(p.header + kSections[wordfmt::kTablesSection].blocks)} * p.blockSize;
  // Section 6 is the word section whenever it is there: off its mark the
  // engine would search other bytes and find nothing, without a word.
  if (size < wordfmt::kHeaderSize || std::memcmp(section, wordfmt::kMark, 4) != 0) return kRcUnknownForm;
  uint32_t first = get16(section + wordfmt::kFirstBlock), count = get16(section + wordfmt::kBlockCount);
  return first && withinFile(p, first, count) ? kRcOk : kRcUnknownForm;
}

// A loaded section of the image and its size in bytes (0 when absent).
const uint8_t* sectionAt(const Plan& p, const uint8_t* image, int number, uint64_t& size) {
  uint32_t at = get32(image + 4 * (kHeadSection1 + number - 1));
  size = at ? uint64_t{get16(p.header + kSections[number].blocks)} * p.blockSize : 0;
  return at ? image + at : nullptr;
}

// The lemma records (section 2) must start where the header says: their
// count and offset table fit, the records follow the table in order, and
// the reference part starts on a block boundary behind them. Read from the
// wrong block, function 17 would find no base form for any word.
uint16_t checkLemmaSection(const Plan& p, const uint8_t* lemmas, uint64_t size) {
  using namespace morphfmt;
  const bool wide = p.header[kProfileByte] >= kWideProfile;
  const uint64_t table = wide ? kWideLemmaOffsets : kLemmaOffsets;
  if (size < table) return kRcUnknownForm;
  const uint64_t count = wide ? get32(lemmas + kWideLemmaCount) : get16(lemmas + kLemmaCount);
  const uint64_t records = table + 4 * count;
  const uint64_t refs = get32(lemmas + (wide ? kWideReferencePart : kReferencePart));
  const uint64_t end = refs ? refs : size;
  if (!count || records > end || end > size || (refs && refs % p.blockSize)) return kRcUnknownForm;
  uint64_t previous = records;
  for (uint64_t i = 0; i < count; ++i) {
    uint64_t at = get32(lemmas + table + 4 * i);
    if (at < previous || at >= end || (i == 0 && at != records)) return kRcUnknownForm;
    previous = at;
  }
  return kRcOk;
}

// A dictionary with lemma records needs its category table: every record
// names its category by a row of it.
uint16_t checkMorphSections(const Plan& p, const uint8_t* image) {
  uint64_t lemmaBytes = 0, categoryBytes = 0;
  const uint8_t* lemmas = sectionAt(p, image, 2, lemmaBytes);
  if (!lemmas) return kRcOk;
  const uint8_t* categories = sectionAt(p, image, 3, categoryBytes);
  if (!categories || categoryBytes < morphfmt::kCategoryFirstRow) return kRcUnknownForm;
  uint64_t rows = get16(categories + morphfmt::kCategoryRows);
  if (!rows || morphfmt::kCategoryFirstRow + rows * morphfmt::kCategoryRowSize > categoryBytes)
    return kRcUnknownForm;
  return checkLemmaSection(p, lemmas, lemmaBytes);
}

// The bytes of the image before its pieces: head, index area and index table.
uint64_t ownBytes(const Plan& p) { return kHeadSize + uint64_t{p.indexBlocks + p.tableBlocks} * p.blockSize; }

uint16_t readPieces(int fd, const Plan& p, uint8_t* image) {
  uint64_t at = ownBytes(p);
  for (int i = 0; i < p.pieceCount; ++i) {
    const Piece& piece = p.pieces[i];
    uint16_t rc = readFileAt(fd, uint64_t{piece.start} * p.blockSize, image + at,
                         size_t{piece.blocks} * p.blockSize);
    if (rc != kRcOk) return rc;
    setHead(image, piece.headSlot, at);
    at += uint64_t{piece.blocks} * p.blockSize;
  }
  return kRcOk;
}

// The file range that holds every piece.
void pieceRange(const Plan& p, uint64_t& start, uint64_t& end) {
  start = p.fileBytes;
  end = 0;
  for (int i = 0; i < p.pieceCount; ++i) {
    uint64_t from = uint64_t{p.pieces[i].start} * p.blockSize;
    start = std::min(start, from);
    end = std::max(end, from + uint64_t{p.pieces[i].blocks} * p.blockSize);
  }
}

// The image with its pieces mapped from the file where they lie, so that a
// build reads only the pages of the sections it uses. Every piece was found
// within the file by the plan. Null with rc 0 when the file maps not.
uint16_t mapPieces(int fd, const Plan& p, LoadedDict& dict) {
  uint64_t start = 0, end = 0;
  pieceRange(p, start, end);
  // On to the file's end, so that the word blocks behind the word section's
  // tables, which no piece names, are mapped too: a search then reads them
  // where they stand instead of a block at a time from the file.
  end = p.fileBytes;
  uint16_t rc = kRcOk;
  MappedImage m = mapImage(fd, ownBytes(p), start, end, rc);
  if (!m.image) return rc;
  dict.image = m.image;
  dict.imageSize = m.size;
  dict.imageMapped = true;
  dict.mappedFrom = m.fileStart;
  dict.mappedTo = end;
  dict.mappedAt = m.mappedAt;
  for (int i = 0; i < p.pieceCount; ++i)
    setHead(dict.image, p.pieces[i].headSlot, m.mappedAt + uint64_t{p.pieces[i].start} * p.blockSize - m.fileStart);
  return kRcOk;
}

// The image: its pieces mapped where the file allows it, else read in.
uint16_t makeImage(int fd, const Plan& p, LoadedDict& dict) {
  uint16_t rc = p.pieceCount ? mapPieces(fd, p, dict) : kRcOk;
  if (rc != kRcOk || dict.image) return rc;
  dict.image = static_cast<uint8_t*>(NlpAlloc(nullptr, "dict image", p.imageBytes, &rc));
  if (rc != kRcOk) return rc;
  dict.imageSize = p.imageBytes;
  return readPieces(fd, p, dict.image);
}

// The data area and the head references to the blocks its own header names.
uint16_t loadDataArea(int fd, const Plan& p, LoadedDict& dict) {
  uint16_t rc = kRcOk;
  dict.data = static_cast<uint8_t*>(NlpAlloc(nullptr, "dict data", p.dataAlloc, &rc));
  if (rc != kRcOk) return rc;
  dict.dataSize = p.dataAlloc;
  uint8_t* area = dict.data + kHeadSize;
  rc = readFileAt(fd, uint64_t{get16(p.header + kDataStart)} * p.blockSize, area, p.dataBytes);
  if (rc != kRcOk) return rc;
  if (p.dataBytes < kSect2Start + 2) return kRcUnknownForm;
  uint32_t ownBlock = get16(area + kBlockSize);
  if (ownBlock < kMinBlockSize || ownBlock > kMaxBlockSize) return kRcUnknownForm;
  static constexpr uint16_t kFields[] = {kSect1Start, kSect5Start, kSect7Start,
                                         kSect8Start, kSect9Start, kSect2Start};
  static constexpr int kSlots[] = {kHeadSection1, kHeadSection1 + 4, kHeadSection1 + 6,
                                   kHeadSection1 + 7, kHeadSection1 + 8, kHeadSection1 + 1};
  for (size_t i = 0; i < std::size(kFields); ++i) {
    uint64_t block = get16(area + kFields[i]);
    if (!block) continue;
    if (block * ownBlock >= p.dataBytes) return kRcUnknownForm;
    setHead(dict.data, kSlots[i], kHeadSize + block * ownBlock);
  }
  return kRcOk;
}

uint16_t loadEngineBuffers(const Plan& p, bool algHyph, LoadedDict& dict) {
  size_t size = kEngineBufferSize;
  if (algHyph && get16(p.header + kHyphenBlock))
    size += (kHyphenBufferSize + p.blockSize - 1) / p.blockSize * p.blockSize;
  uint16_t rc = kRcOk;
  dict.engine = static_cast<uint8_t*>(NlpAlloc(nullptr, "dict engine", size, &rc));
  if (rc == kRcOk)
    dict.work = static_cast<uint8_t*>(NlpAlloc(nullptr, "dict work", kEngineWorkBuffer, &rc));
  return rc == kRcOk ? kRcOk : kRcDictNoMemory;
}

// The algorithmic hyphenation part: its head must carry the mark and a
// directory below 3072 bytes that lies inside the file; the head and the
// directory stay in memory, the rules are read from the file as needed.
uint16_t loadHyphenPart(int fd, const Plan& p, LoadedDict& dict) {
  uint32_t block = get16(p.header + kHyphenBlock);
  if (!withinFile(p, block, 1)) return kRcUnknownForm;
  uint8_t head[40];
  uint64_t at = uint64_t{block} * p.blockSize;
  if (at + sizeof head > p.fileBytes || readFileAt(fd, at, head, sizeof head) != kRcOk)
    return kRcUnknownForm;
  uint32_t dir = get16(head + 18);
  if (std::memcmp(head, kVersionMark, 4) != 0 || dir >= 3072 || at + sizeof head + dir > p.fileBytes)
    return kRcUnknownForm;
  uint16_t rc = kRcOk;
  dict.hyphPart = static_cast<uint8_t*>(NlpAlloc(nullptr, "dict hyphenation part", sizeof head + dir, &rc));
  if (rc != kRcOk) return kRcDictNoMemory;
  if (readFileAt(fd, at, dict.hyphPart, sizeof head + dir) != kRcOk) return kRcUnknownForm;
  dict.hyphPartSize = sizeof head + dir;
  dict.hyphPartAt = at;
  dict.hyphPartLimit = p.fileBytes - at;
  return kRcOk;
}

void fillAnswer(const Plan& p, LoadAnswer& a) {
  const uint8_t* h = p.header;
  a.kind = h[kKindByte] ^ kKindBit;
  a.level = h[kLevelByte];
  a.content = h[kContentByte];
  a.language = a.level == 21 ? languageOfIndex(h[kLanguageIndexByte]) : get16(h + kLanguageId);
  a.flags = h[kContentByte] | kFlagLoaded;
  if (get16(h + kFirstEntry)) a.flags |= kFlagEntryOffset;
  if (get16(h + kIndexBlocks)) a.flags |= kFlagIndexBlocks;
  if (get16(h + kDataBytes)) a.flags |= kFlagDataArea;
  if (p.newer) a.flags |= kFlagNewerLayout;
}

uint16_t loadImage(int fd, Plan& p, bool algHyph, LoadedDict& dict, LoadAnswer& answer) {
  uint16_t rc = makeImage(fd, p, dict);
  if (rc != kRcOk) return rc;
  size_t areaBytes = size_t{p.indexBlocks} * p.blockSize;
  if ((rc = readFileAt(fd, 0, dict.image + kHeadSize, areaBytes)) != kRcOk) return rc;
  // The image's header copy keeps the checks' view (fields a level lacks cleared).
  std::memcpy(dict.image + kHeadSize, p.header, kHeaderSize);
  if ((rc = buildIndexTable(p, dict.image)) != kRcOk) return rc;
  if ((rc = checkWordBlocks(p, dict.image)) != kRcOk) return rc;
  if ((rc = checkMorphSections(p, dict.image)) != kRcOk) return rc;
  if (p.dataBytes) {
    if ((rc = loadDataArea(fd, p, dict)) != kRcOk) return rc;
    setHead(dict.image, kHeadData, 1);  // the data block is dict.data
  }
  if (algHyph && get16(p.header + kHyphenBlock) && (rc = loadHyphenPart(fd, p, dict)) != kRcOk)
    return rc;
  if ((rc = loadEngineBuffers(p, algHyph, dict)) != kRcOk) return rc;
  if (p.entries && (rc = preloadParadigm(dict.image, dict.imageSize, dict.morph)) != kRcOk)
    return rc == kRcDictNoMemory ? rc : kRcUnknownForm;  // a paradigm named but unreadable is damage
  fillAnswer(p, answer);
  if (dict.hyphPart) answer.flags |= kFlagAlgHyph;
  return kRcOk;
}

}  // namespace

bool waitLoadMutex(plat::NamedMutex& mutex, bool& held) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kMutexWaitMs);
  for (;;) {
    int rc = mutex.tryLock();
    if (rc == 0) return held = true;
    if (rc != 32) return false;
    if (std::chrono::steady_clock::now() >= deadline) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

uint16_t readFileAt(int fd, uint64_t offset, void* buffer, size_t count) {
  uint16_t rc = NlpFileSeek(fd, static_cast<int64_t>(offset), SEEK_SET);
  if (rc != kRcOk) return rc;
  size_t got = 0;
  rc = NlpFileRead(fd, buffer, count, &got);
  if (rc != kRcOk) return rc;
  return got == count ? kRcOk : kRcUnknownForm;
}

std::string loadMutexName(const char* path) {
  std::string name = "\\SEM32\\";
  for (const char* c = path; *c; ++c)
    name += (*c == '\\' || *c == '/' || *c == ':' || *c == '.') ? '_' : *c;
  return name;
}

bool newerLayoutByDate(const uint8_t* h) {
  auto digits = [&](int at) {
    int hi = h[kBuildDate + at] - 0xF0, lo = h[kBuildDate + at + 1] - 0xF0;
    return (hi >= 0 && hi <= 9 && lo >= 0 && lo <= 9) ? hi * 10 + lo : -1;
  };
  int month = digits(0), day = digits(3), year = digits(6);
  if (month < 0 || day < 0 || year < 0) return false;
  if (year > 91 || year < 20) return true;
  return year == 91 && (month > 6 || (month == 6 && day > 16));
}

uint16_t NlpLoadDictFd(int fd, const char* path, bool algHyph, LoadedDict& dict,
                       LoadAnswer& answer, Context* ctx) {
  dict = {};
  dict.fd = fd;
  answer = {};
  Plan p;
  struct stat st;
  if (fstat(fd, &st) != 0) return NlpUnloadDict(dict), kRcFileError;
  p.fileBytes = static_cast<uint64_t>(st.st_size);
  uint16_t rc = p.fileBytes < kHeaderSize ? kRcUnknownForm : readFileAt(fd, 0, p.header, kHeaderSize);
  if (rc == kRcOk) rc = checkHeader(p);
  if (rc == kRcOk) rc = planPieces(fd, p);
  if (rc != kRcOk) {
    NlpUnloadDict(dict);
    return rc;
  }
  plat::NamedMutex mutex(loadMutexName(path));
  bool held = false;
  if (!waitLoadMutex(mutex, held)) {
    if (ctx) recordFault(*ctx, kFaultLoadLock, kLoadModule);
    NlpUnloadDict(dict);
    return kRcUnexpected;
  }
  rc = loadImage(fd, p, algHyph, dict, answer);
  if (held && mutex.unlock() != 0 && rc == kRcOk) {
    if (ctx) recordFault(*ctx, kFaultLoadUnlock, kLoadModule);
    rc = kRcUnexpected;
  }
  if (rc != kRcOk) {
    NlpUnloadDict(dict);
    answer = {};
  }
  return rc;
}

uint16_t NlpLoadDict(const char* path, bool algHyph, LoadedDict& dict, LoadAnswer& answer,
                     Context* ctx) {
  uint16_t rc = kRcOk;
  int fd = NlpFileOpen(path, 1, &rc);
  if (fd < 0) {
    dict = {};
    return rc;
  }
  return NlpLoadDictFd(fd, path, algHyph, dict, answer, ctx);
}

uint16_t NlpUnloadDict(LoadedDict& dict) {
  if (dict.freeDecoded) dict.freeDecoded(dict);
  freeRecordMarks(dict.recordMarks);
  dict.recordMarks = nullptr;
  freeParadigmCache(dict.paradigms);
  dict.paradigms = nullptr;
  NlpFreeBlock(dict.hyphPart);
  NlpFreeBlock(dict.work);
  NlpFreeBlock(dict.engine);
  NlpFreeBlock(dict.morph);
  NlpFreeBlock(dict.data);
  if (dict.imageMapped)
    unmapImage(dict.image, dict.imageSize);
  else
    NlpFreeBlock(dict.image);
  uint16_t rc = dict.fd >= 0 ? NlpFileClose(dict.fd) : kRcOk;
  dict = {};
  return rc;
}

}  // namespace qvx::lex
