// Streams of a compound document: large ones read sector by sector through a
// sector list kept in a paged temporary file, small ones read whole from the
// mini stream; byte and block reads, seeking, closing.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "../files/layerstate.h"
#include "qvx/filt/oslayer.h"
#include "qvx/filt/services.h"
#include "qvx/filt/settings.h"
#include "qvx/j7j.h"
#include "qvx/slid/byteorder.h"
#include "state.h"

namespace qvx::slid::cfb {
namespace {

// No chain without revisits can be longer than the file's sectors; this is
// the bound every chain walk is held to.
int64_t chainLimit(const DocumentSlot& d) { return d.fileSize / kSector + 1; }

// A new sector-list file, logged for purge so that no end leaves it behind.
int32_t createSectorList(StreamSlot& s) {
  std::string name;
  if (filt::gen_fnam(filt::Settings().intermediateName, name) != 0) return J7J_INVALID_DATA;
  filt::LogPurgeableFileName(name, -1);
  s.listName = CopyText(name.c_str());
  if (!s.listName) {
    filt::J7Junlink(name);
    return J7J_ERR_MEMORY;
  }
  s.sectorList = PagedFileOpen(s.listName, kListPageSize, kPagedCreate);
  return s.sectorList == -1 ? J7J_INVALID_DATA : 0;
}

// A sector list that could not be written: a full disk says so.
int32_t listWriteFailure() {
  return PagedFileLastFailure() == J7J_ERR_DISK_FULL ? J7J_ERR_DISK_FULL : J7J_INVALID_DATA;
}

// Writes the chain's sectors to the list, as far as `size` needs them (the
// directory's whole chain); the size becomes what the chain holds.
int32_t writeSectorList(int32_t doc, StreamSlot& s, bool wholeChain) {
  ChainWalk walk(doc, s.start, chainLimit(*DocumentOf(doc)));
  int32_t sector;
  while (wholeChain || walk.count() * kSector < s.size) {
    int found = walk.next(sector);
    if (found == 0) break;
    if (found < 0) return J7J_ERR_INVALID_DOC;
    unsigned char link[4];
    PutWord32(sector, link, 0);
    if (PagedFileWrite(s.sectorList, link, 4) != 4) return listWriteFailure();
  }
  // The list is read for as long as the stream stays open: its last page
  // goes to the file now, while a failure can still be told apart.
  if (PagedFileFlush(s.sectorList) != 0) return listWriteFailure();
  int64_t held = std::min<int64_t>(walk.count() * kSector, UINT32_MAX);
  s.size = static_cast<uint32_t>(wholeChain ? held : std::min<int64_t>(s.size, held));
  return 0;
}

int32_t openLarge(int32_t doc, StreamSlot& s, bool wholeChain) {
  int32_t code = createSectorList(s);
  if (code == 0) code = writeSectorList(doc, s, wholeChain);
  if (code != 0) return code;
  s.sector = static_cast<unsigned char*>(filt::J7Jmalloc(kSector));
  return s.sector ? 0 : J7J_ERR_MEMORY;
}

// Sector `index` of the mini stream, found along the root entry's chain.
bool miniStreamSector(int32_t doc, int64_t index, int32_t& sector) {
  const DocumentSlot& d = *DocumentOf(doc);
  ChainWalk walk(doc, d.miniStart, chainLimit(d));
  for (int64_t i = 0; i <= index; ++i)
    if (walk.next(sector) != 1) return false;
  return true;
}

// The mini allocation table's link of mini sector m.
bool miniLink(int32_t doc, int32_t m, int32_t& link) {
  const DocumentSlot& d = *DocumentOf(doc);
  int32_t tableSector = m / kLinksPerSector;
  if (tableSector >= d.miniCount) return false;
  ChainWalk walk(doc, d.firstMini, d.miniCount);
  int32_t sector = -1;
  for (int32_t i = 0; i <= tableSector; ++i)
    if (walk.next(sector) != 1) return false;
  const unsigned char* bytes = SectorBytes(doc, sector);
  if (!bytes) return false;
  link = GetWord32(bytes + 4 * (m % kLinksPerSector), 0);
  return true;
}

// Copies mini sector m (its first `count` bytes) out of the mini stream.
bool readMiniSector(int32_t doc, int32_t m, unsigned char* target, int32_t count) {
  const DocumentSlot& d = *DocumentOf(doc);
  int64_t offset = static_cast<int64_t>(m) * kMiniSector;
  int32_t sector;
  if (offset >= d.miniSize || !miniStreamSector(doc, offset / kSector, sector)) return false;
  const unsigned char* bytes = SectorBytes(doc, sector);
  if (!bytes) return false;
  std::memcpy(target, bytes + offset % kSector, static_cast<size_t>(count));
  return true;
}

// A small stream read whole; its chain may hold no more mini sectors than its
// size needs, each once. A chain that ends early makes the size what it held.
int32_t openSmall(int32_t doc, StreamSlot& s) {
  s.whole = static_cast<unsigned char*>(filt::J7Jmalloc(kMiniCutoff));
  if (!s.whole) return J7J_ERR_MEMORY;
  constexpr int32_t kMostMiniSectors = kMiniCutoff / kMiniSector;
  int32_t seen[kMostMiniSectors];
  int32_t taken = 0;
  uint32_t read = 0;
  for (int32_t m = s.start; read < s.size && m != kFreeSector && m != kEndOfChain;) {
    if (m < 0 || taken == kMostMiniSectors || std::find(seen, seen + taken, m) != seen + taken)
      return J7J_ERR_INVALID_DOC;
    seen[taken++] = m;
    int32_t count = static_cast<int32_t>(std::min<uint32_t>(kMiniSector, s.size - read));
    if (!readMiniSector(doc, m, s.whole + read, count) || !miniLink(doc, m, m))
      return J7J_ERR_INVALID_DOC;
    read += static_cast<uint32_t>(count);
  }
  s.size = read;
  return 0;
}

// The file sector of the stream's sector `index`, from the recent entries
// or the list file.
bool listedSector(StreamSlot& s, int32_t index, int32_t& sector) {
  const int32_t slot = index % kRecentSectors;
  if (s.recentIndex[slot] == index + 1) {
    sector = s.recentSector[slot];
    return true;
  }
  unsigned char link[4];
  if (PagedFileSeek(s.sectorList, static_cast<int64_t>(index) * 4) < 0 ||
      PagedFileRead(s.sectorList, link, 4) != 4)
    return false;
  sector = GetWord32(link, 0);
  s.recentIndex[slot] = index + 1;
  s.recentSector[slot] = sector;
  return true;
}

bool loadSector(StreamSlot& s, int32_t index) {
  int32_t sector;
  if (!listedSector(s, index, sector)) return false;
  const unsigned char* bytes = SectorBytes(s.document, sector);
  if (!bytes) return false;
  std::memcpy(s.sector, bytes, kSector);
  s.loadedIndex = index;
  return true;
}

// Bytes of the stream from its position that lie in memory: in the loaded
// sector (loading it when needed) or in a small stream's contents; null on a
// read failure, which is reported.
const unsigned char* bytesAt(StreamSlot& s, int32_t& available) {
  if (s.whole) {
    available = static_cast<int32_t>(s.size - s.position);
    return s.whole + s.position;
  }
  int32_t index = static_cast<int32_t>(s.position / kSector);
  if (index != s.loadedIndex && !loadSector(s, index)) {
    Refuse(s.document, J7J_ERR_INVALID_DOC);
    return nullptr;
  }
  int32_t offset = static_cast<int32_t>(s.position % kSector);
  available = static_cast<int32_t>(std::min<uint32_t>(kSector - offset, s.size - s.position));
  return s.sector + offset;
}

}  // namespace

StreamSlot* StreamOf(int32_t s) {
  CompoundState& c = Compound();
  if (s < 0 || s >= kMaxStreams || c.streams[s].document == -1) return nullptr;
  return &c.streams[s];
}

void ReleaseStream(StreamSlot& s) {
  if (s.sectorList != -1) PagedFileClose(s.sectorList);
  if (s.listName) filt::J7Junlink(s.listName);
  filt::J7Jfree(s.listName);
  filt::J7Jfree(s.sector);
  filt::J7Jfree(s.whole);
  s = StreamSlot{};
}

int32_t OpenChainStream(int32_t doc, int32_t start, uint32_t size, bool isDirectory,
                        int32_t& slot) {
  CompoundState& c = Compound();
  slot = 0;
  while (slot < kMaxStreams && c.streams[slot].document != -1) ++slot;
  if (slot == kMaxStreams) {
    slot = -1;
    return J7J_INVALID_DATA;
  }
  StreamSlot& s = c.streams[slot];
  s = StreamSlot{};
  s.document = doc;
  s.start = start;
  s.size = size;
  int32_t code = !isDirectory && size < kMiniCutoff ? openSmall(doc, s) : openLarge(doc, s, isDirectory);
  if (code != 0) {
    ReleaseStream(s);
    slot = -1;
  }
  return code;
}

}  // namespace qvx::slid::cfb

namespace qvx::slid {

using namespace cfb;

int32_t DirectoryOpen(int32_t doc) {
  DocumentSlot* d = DocumentOf(doc);
  if (!d) return -1;
  int32_t slot;
  int32_t code = OpenChainStream(doc, d->firstDirectory, 0, true, slot);
  return code == 0 ? slot : Refuse(doc, code);
}

int32_t StreamGetByte(int32_t slot) {
  StreamSlot* s = StreamOf(slot);
  if (!s || s->position >= s->size) return -1;
  int32_t available;
  const unsigned char* bytes = bytesAt(*s, available);
  if (!bytes) return -1;
  ++s->position;
  return *bytes;
}

int32_t StreamRead(int32_t slot, void* buffer, int32_t count) {
  StreamSlot* s = StreamOf(slot);
  if (!s || count < 0 || (!buffer && count > 0)) return -1;
  auto* target = static_cast<unsigned char*>(buffer);
  int32_t done = 0;
  while (done < count && s->position < s->size) {
    int32_t available;
    const unsigned char* bytes = bytesAt(*s, available);
    if (!bytes) return done > 0 ? done : -1;
    int32_t piece = std::min(available, count - done);
    std::memcpy(target + done, bytes, static_cast<size_t>(piece));
    done += piece;
    s->position += static_cast<uint32_t>(piece);
  }
  return done;
}

int64_t StreamTell(int32_t slot) {
  const StreamSlot* s = StreamOf(slot);
  return s ? s->position : -1;
}

int64_t StreamSeek(int32_t slot, int64_t pos) {
  StreamSlot* s = StreamOf(slot);
  if (!s || pos < 0 || pos > s->size) return -1;
  s->position = static_cast<uint32_t>(pos);
  return pos;
}

int64_t StreamSize(int32_t slot) {
  const StreamSlot* s = StreamOf(slot);
  return s ? s->size : -1;
}

int32_t StreamDocument(int32_t slot) {
  const StreamSlot* s = StreamOf(slot);
  return s ? s->document : -1;
}

int32_t StreamClose(int32_t slot) {
  StreamSlot* s = StreamOf(slot);
  if (!s) return -1;
  DocumentSlot* d = DocumentOf(s->document);
  if (d && d->directory == slot) d->directory = -1;
  ReleaseStream(*s);
  return 0;
}

}  // namespace qvx::slid
