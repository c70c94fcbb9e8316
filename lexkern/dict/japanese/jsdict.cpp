// Opening and closing an indexed Japanese dictionary (kind 6): the header,
// the index and the category tables read whole under the load mutex, and an
// empty cache for its tree pages.
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "context/context.h"
#include "dict/dict.h"
#include "dict/japanese/jadict.h"
#include "qvx/lexkern/fileserv.h"
#include "qvx/lexkern/status.h"
#include "qvx/namedmutex.h"
#include "services/lexalloc.h"
#include "qvx/bytes.h"

namespace qvx::lex {
namespace {

constexpr uint32_t kFaultNoPath = 668;
constexpr uint32_t kFaultUnlock = 1277;
constexpr size_t kTableBlock = 16;  // four pairs of count and entry size
// The entry sizes the index area and the segmenter read: node, bucket head,
// category code and connection rule.
constexpr uint16_t kFixedEntry[4] = {8, 2, 2, 20};

uint16_t be16(const uint8_t* p) { return getBe16(p); }
uint16_t le16(const uint8_t* p) { return getLe16(p); }

// "\SEM32\", the path with '\' separators, and "\index"; the first ':'
// (a drive colon) is left out.
std::string indexMutexName(const char* path) {
  std::string name = std::string("\\SEM32\\") + path + "\\index";
  for (char& c : name)
    if (c == '/') c = '\\';
  size_t colon = name.find(':');
  if (colon != std::string::npos) name.erase(colon, 1);
  return name;
}

// The file's layout, checked against its size before anything is read.
struct JsPlan {
  uint8_t header[kJsHeaderSize];
  uint8_t tableBlock[kTableBlock];
  uint64_t indexAt = 0, tablesAt = 0;
  uint64_t areaSize = 0;
};

bool fits(uint64_t at, uint64_t size, uint64_t fileSize) { return at <= fileSize && size <= fileSize - at; }

uint16_t planJs(JsDict& d, JsPlan& p) {
  struct stat st;
  if (fstat(d.fd, &st) != 0) return kRcFileError;
  uint64_t fileSize = static_cast<uint64_t>(st.st_size);
  if (fileSize < kJsHeaderSize) return kRcUnknownForm;
  uint16_t rc = readFileAt(d.fd, 0, p.header, kJsHeaderSize);
  if (rc != kRcOk) return rc;
  const uint8_t* h = p.header;
  d.blockSize = be16(h + 14);
  uint64_t tableAt = uint64_t{be16(h + 450)} * d.blockSize;
  if (!fits(tableAt, kTableBlock, fileSize)) return kRcUnknownForm;
  if ((rc = readFileAt(d.fd, tableAt, p.tableBlock, kTableBlock)) != kRcOk) return rc;
  d.indexCount = be16(h + 438);
  d.firstPageBlock = be16(h + 442);
  d.pages = uint32_t{be16(h + 445)} + 1;
  p.indexAt = uint64_t{be16(h + 436)} * d.blockSize;
  p.tablesAt = tableAt + kTableBlock;
  uint64_t tableBytes = 0;
  p.areaSize = uint64_t{d.indexCount} * 6;
  for (int t = 0; t < 4; ++t) {
    d.tableCount[t] = le16(p.tableBlock + 4 * t);
    d.tableEntry[t] = le16(p.tableBlock + 4 * t + 2);
    // An entry size the index area does not hold would overrun it.
    if (d.tableCount[t] && d.tableEntry[t] != kFixedEntry[t]) return kRcUnknownForm;
    tableBytes += uint64_t{d.tableCount[t]} * d.tableEntry[t];
  }
  p.areaSize += tableBytes;
  if (!fits(p.indexAt, uint64_t{d.indexCount} * 6, fileSize) || !fits(p.tablesAt, tableBytes, fileSize) ||
      !fits(uint64_t{d.firstPageBlock} * d.blockSize, uint64_t{d.pages} * kJsPageSize, fileSize))
    return kRcUnknownForm;
  return kRcOk;
}

// Reads the index and the four tables into one block; the index must
// ascend by code, as the look-up's binary search needs.
uint16_t readIndexArea(JsDict& d, const JsPlan& p) {
  uint16_t rc = kRcOk;
  d.area = static_cast<uint8_t*>(NlpAlloc(nullptr, "js index", p.areaSize ? p.areaSize : 1, &rc));
  if (!d.area) return rc;
  size_t indexBytes = size_t{d.indexCount} * 6;
  if ((rc = readFileAt(d.fd, p.indexAt, d.area, indexBytes)) != kRcOk) return rc;
  for (uint32_t i = 1; i < d.indexCount; ++i)
    if (le16(d.area + 6 * i) <= le16(d.area + 6 * (i - 1))) return kRcUnknownForm;
  uint8_t* at = d.area + indexBytes;
  uint64_t from = p.tablesAt;
  for (int t = 0; t < 4; ++t) {
    size_t bytes = size_t{d.tableCount[t]} * d.tableEntry[t];
    d.tables[t] = at;
    if (bytes && (rc = readFileAt(d.fd, from, at, bytes)) != kRcOk) return rc;
    at += bytes;
    from += bytes;
  }
  return kRcOk;
}

uint16_t makePageCache(JsDict& d) {
  for (auto& block : d.pageBlocks)
    if (!(block = static_cast<uint8_t*>(lexCalloc(kJsPageBlock)))) return kRcNoMemory;
  for (int16_t& owner : d.slotOwner) owner = -1;
  d.pageMap = static_cast<uint16_t*>(lexCalloc(d.pages * sizeof(uint16_t)));
  d.useCounts = static_cast<uint32_t*>(lexCalloc(d.pages * sizeof(uint32_t)));
  if (!d.pageMap || !d.useCounts) return kRcNoMemory;
  for (uint32_t i = 0; i < d.pages; ++i) d.pageMap[i] = 0xFFFF;
  return kRcOk;
}

uint16_t loadUnderMutex(Context& ctx, JsDict& d, const char* path, JaReport& report) {
  JsPlan p;
  uint16_t rc = planJs(d, p);
  if (rc != kRcOk) return rc;
  plat::NamedMutex mutex(indexMutexName(path));
  bool held = false;
  if (!waitLoadMutex(mutex, held)) return kRcUnexpected;
  if (be16(p.header + 94) != kJapanese) rc = kRcUnknownForm;
  else rc = readIndexArea(d, p);
  // A mutex that cannot be released is a fault of its own, whatever the load gave.
  if (held && mutex.unlock() != 0) {
    recordFault(ctx, kFaultUnlock, "LXJSOPEN");
    if (rc == kRcOk) rc = kRcUnexpected;
  }
  if (rc != kRcOk) return rc;
  report.kind = p.header[0] & 0x0F;
  report.level = p.header[2];
  report.language = kJapanese;
  return makePageCache(d);
}

}  // namespace

uint16_t NlpOpenJsDict(Context& ctx, const char* path, JsDict*& dict, JaReport& report) {
  dict = nullptr;
  report = {};
  if (!path) {
    recordFault(ctx, kFaultNoPath, "LXJSOPEN");
    return kRcUnexpected;
  }
  auto* d = static_cast<JsDict*>(lexCalloc(sizeof(JsDict)));
  if (!d) return kRcNoMemory;
  std::memcpy(d->tag, "JS", 3);
  uint16_t rc = kRcOk;
  d->fd = NlpFileOpen(path, 1, &rc);
  if (d->fd >= 0) rc = loadUnderMutex(ctx, *d, path, report);
  if (rc != kRcOk) {
    report = {};
    NlpCloseJsDict(d);
    return rc;
  }
  dict = d;
  return kRcOk;
}

uint16_t NlpCloseJsDict(JsDict*& dict) {
  if (!dict) return kRcOk;
  if (std::memcmp(dict->tag, "JS", 3) != 0) return kRcUnknownForm;
  uint16_t rc = dict->fd >= 0 ? NlpFileClose(dict->fd) : kRcOk;
  lexFree(dict->useCounts);
  lexFree(dict->pageMap);
  for (uint8_t* block : dict->pageBlocks) lexFree(block);
  NlpFreeBlock(dict->area);
  lexFree(dict);
  dict = nullptr;
  return rc;
}

}  // namespace qvx::lex
