// Spill buffers. Each holds its bytes in a data area of two equal halves:
// the first half holds the oldest bytes, the second the newest; when the area
// is full, the second half goes to the buffer's temporary file as the next
// block, and blocks come back into the first half as the reader reaches them.
// So the queue is: area[read, half) + file blocks + area[half, write).
// Only one spill file is open at a time, whichever buffer needs it.
#include "qvx/filt/spill.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "core.h"
#include "internal.h"
#include "qvx/filt/kernel.h"
#include "qvx/filt/oslayer.h"
#include "qvx/filt/services.h"
#include "qvx/filt/settings.h"

namespace qvx::filt {
namespace {

constexpr int32_t kSizeStep = 128;
constexpr int32_t kChainMin = 128;
constexpr int32_t kChainMax = 2048;

using core::Spill;
using core::SpillBuffers;
using core::SpillFileCache;

Spill* spill(SpillBuffers& sb, int n) {
  if (n < 0 || n >= kMaxSpillBuffers) return nullptr;
  return sb.table[n].get();
}

void closeCachedFile(SpillBuffers& sb) {
  SpillFileCache& open = sb.open;
  if (open.handle != -1) J7Jclose(open.handle);
  open = SpillFileCache{};
}

// Makes buffer n's file the open spill file, creating it at the first block.
int32_t spillFile(core::UtilityState& u, Spill& s, int n) {
  SpillFileCache& open = u.spills.open;
  if (open.owner == n && open.handle != -1) return open.handle;
  closeCachedFile(u.spills);
  if (s.fileName.empty() && gen_fnam(u.settings.intermediateName, s.fileName) != 0) {
    s.fileName.clear();
    EndConversion(J7J_ERR_OPEN_ICF);
  }
  int32_t handle = J7Jopen(s.fileName, 3, 3);
  if (handle == -1) EndConversion(J7J_ERR_OPEN_ICF);
  open.handle = handle;
  open.owner = n;
  open.position = 0;
  return handle;
}

void seekBlock(SpillFileCache& open, int32_t handle, int64_t offset) {
  if (open.position == offset) return;
  if (J7Jlseek(handle, offset, 0) != offset) EndConversion(J7J_ERR_SEEK);
  open.position = offset;
}

void writeBlock(core::UtilityState& u, Spill& s, int n, int64_t block,
                const unsigned char* data) {
  int32_t handle = spillFile(u, s, n);
  seekBlock(u.spills.open, handle, block * s.half);
  int32_t written = J7Jwrite(handle, data, s.half);
  if (written < 0) EndConversion(J7J_ERR_WRITE_ICF);
  u.spills.open.position += written;
  if (written < s.half) EndConversion(J7J_ERR_DISK_FULL);
}

void readBlock(core::UtilityState& u, Spill& s, int n, int64_t block, unsigned char* data) {
  int32_t handle = spillFile(u, s, n);
  seekBlock(u.spills.open, handle, block * s.half);
  int32_t got = J7Jread(handle, data, s.half);
  if (got > 0) u.spills.open.position += got;
  // A block that can't be read back would lose data.
  if (got != s.half) EndConversion(J7J_ERR_INTERNAL);
}

void removeFile(SpillBuffers& sb, Spill& s, int n) {
  if (s.fileName.empty()) return;
  if (sb.open.owner == n) closeCachedFile(sb);
  J7Junlink(s.fileName);
  s.fileName.clear();
  s.blocksOut = s.blocksIn = 0;
}

std::unique_ptr<Spill> newSpill(int32_t size) {
  for (; size >= 2; size -= kSizeStep) {
    try {
      auto s = std::make_unique<Spill>();
      s->area.resize(static_cast<size_t>(size));
      s->half = size / 2;
      return s;
    } catch (const std::bad_alloc&) {
    }
  }
  return nullptr;
}

int takeFromChain(Spill& s) {
  int c = bufunput(s.chain);
  if (BufNumStored(s.chain) == 0) {
    bufclose(s.chain);
    s.chain = -1;
  }
  return c;
}

// Up to `count` bytes of `take` until the buffer runs empty.
int32_t takeBytes(int (*take)(int), int n, unsigned char* buffer, int32_t count) {
  int32_t got = 0;
  for (; got < count; ++got) {
    int c = take(n);
    if (c < 0) break;
    buffer[got] = static_cast<unsigned char>(c);
  }
  return got;
}

}  // namespace

int bufopen(int32_t size) {
  auto& buffers = Core().utils.spills.table;
  auto slot = std::find(buffers.begin(), buffers.end(), nullptr);
  if (slot == buffers.end()) return -1;
  std::unique_ptr<Spill> s = newSpill(size);
  if (!s) return -1;
  *slot = std::move(s);
  return static_cast<int>(slot - buffers.begin());
}

namespace {

// A full area sends its second half to the file before the byte goes in.
// Out of line, so that the common append needs no stack frame.
[[gnu::noinline]] void putAfterBlock(core::UtilityState& u, Spill& s, int n, int c) {
  writeBlock(u, s, n, s.blocksOut, s.area.data() + s.half);
  ++s.blocksOut;
  s.write = s.half;
  s.area[s.write++] = static_cast<unsigned char>(c);
}

}  // namespace

void bufput(int c, int n) {
  core::UtilityState& u = Core().utils;
  Spill* s = spill(u.spills, n);
  if (!s) return;
  if (s->write < 2 * s->half) {
    s->area[s->write++] = static_cast<unsigned char>(c);
    return;
  }
  putAfterBlock(u, *s, n, c);
}

namespace {

// The reader has just taken bytes up to `read`: at the end of the first
// half the next file block (or the second half) comes into it.
void afterTake(core::UtilityState& u, Spill* s, int n) {
  if (s->read == s->half) {
    if (s->blocksOnFile() > 0) {
      readBlock(u, *s, n, s->blocksIn, s->area.data());
      ++s->blocksIn;
      s->read = 0;
      if (s->blocksOnFile() == 0) removeFile(u.spills, *s, n);
    } else {
      std::memmove(s->area.data(), s->area.data() + s->half,
                   static_cast<size_t>(s->write - s->half));
      s->write -= s->half;
      s->read = 0;
    }
  }
  if (s->empty()) s->read = s->write = 0;
}

// Where the run of bytes the reader can take in one piece ends.
int32_t runEnd(const Spill& s) { return s.blocksOnFile() > 0 ? s.half : std::min(s.write, s.half); }

// Any byte of the queue: from the push-back buffer, at a block's end, or the
// last one (which empties the area).
[[gnu::noinline]] int getOther(core::UtilityState& u, Spill* s, int n) {
  if (s->chain != -1) return takeFromChain(*s);
  if (s->empty()) {
    s->read = s->write = 0;
    return -1;
  }
  int c = s->area[s->read++];
  afterTake(u, s, n);
  return c;
}

}  // namespace

int bufget(int n) {
  core::UtilityState& u = Core().utils;
  Spill* s = spill(u.spills, n);
  if (!s) return -1;
  // Most bytes come from the first half of an area with no file behind it
  // and leave more after them: a load and an increment.
  const int32_t next = s->read + 1;
  if (s->chain == -1 && s->blocksOnFile() == 0 && next < s->write && next < s->half)
    return s->area[s->read++];
  return getOther(u, s, n);
}

int bufunput(int n) {
  core::UtilityState& u = Core().utils;
  Spill* s = spill(u.spills, n);
  if (!s) return -1;
  if (s->empty()) {
    // The newest byte is then the back of the push-back buffer.
    if (s->chain == -1) return -1;
    int c = bufget(s->chain);
    if (BufNumStored(s->chain) == 0) {
      bufclose(s->chain);
      s->chain = -1;
    }
    return c;
  }
  if (s->blocksOnFile() > 0 && s->write == s->half) {
    readBlock(u, *s, n, s->blocksOut - 1, s->area.data() + s->half);
    --s->blocksOut;
    s->write = 2 * s->half;
    if (s->blocksOnFile() == 0) removeFile(u.spills, *s, n);
  }
  int c = s->area[--s->write];
  if (s->empty()) s->read = s->write = 0;
  return c;
}

void bufunget(int c, int n) {
  Spill* s = spill(Core().utils.spills, n);
  if (!s) return;
  if (s->chain == -1 && s->read > 0) {
    s->area[--s->read] = static_cast<unsigned char>(c);
    return;
  }
  if (s->chain == -1) {
    s->chain = bufopen(std::clamp(s->half, kChainMin, kChainMax));
    if (s->chain == -1) EndConversion(J7J_ERR_MEMORY);
  }
  bufput(c, s->chain);
}

// As bufget and bufput a byte at a time, but a run of bytes at once.
int32_t bufgets(int n, unsigned char* buffer, int32_t count) {
  core::UtilityState& u = Core().utils;
  Spill* s = spill(u.spills, n);
  if (!s) return 0;
  int32_t got = 0;
  while (got < count && s->chain != -1) {
    int c = takeFromChain(*s);
    if (c < 0) break;
    buffer[got++] = static_cast<unsigned char>(c);
  }
  while (got < count && !s->empty()) {
    int32_t take = std::min(count - got, runEnd(*s) - s->read);
    if (take <= 0) break;
    std::memcpy(buffer + got, s->area.data() + s->read, static_cast<size_t>(take));
    s->read += take;
    got += take;
    afterTake(u, s, n);
  }
  if (s->empty()) s->read = s->write = 0;
  return got;
}

void bufputs(int n, const unsigned char* buffer, int32_t count) {
  core::UtilityState& u = Core().utils;
  Spill* s = spill(u.spills, n);
  if (!s) return;
  const int32_t size = 2 * s->half;
  for (int32_t done = 0; done < count;) {
    if (s->write == size) {
      writeBlock(u, *s, n, s->blocksOut, s->area.data() + s->half);
      ++s->blocksOut;
      s->write = s->half;
    }
    int32_t put = std::min(count - done, size - s->write);
    std::memcpy(s->area.data() + s->write, buffer + done, static_cast<size_t>(put));
    s->write += put;
    done += put;
  }
}

int32_t bufunputs(int n, unsigned char* buffer, int32_t count) {
  return takeBytes(bufunput, n, buffer, count);
}

int64_t BufNumStored(int n) {
  const Spill* s = spill(Core().utils.spills, n);
  if (!s) return 0;
  int64_t stored = s->blocksOnFile() * s->half + s->inMemory();
  if (s->chain != -1) stored += BufNumStored(s->chain);
  return stored;
}

void bufclose(int n) {
  SpillBuffers& sb = Core().utils.spills;
  Spill* s = spill(sb, n);
  if (!s) return;
  if (s->chain != -1) bufclose(s->chain);
  removeFile(sb, *s, n);
  sb.table[n].reset();
  ByteIoSpillClosed(n);
}

void bufcloseall() { BufCloseAllButOne(-1); }

void BufCloseAllButOne(int keep) {
  SpillBuffers& sb = Core().utils.spills;
  for (int n = 0; n < kMaxSpillBuffers; ++n) {
    const Spill* kept = spill(sb, keep);
    // The push-back buffer of the kept one stays with it.
    if (n == keep || (kept && kept->chain == n)) continue;
    bufclose(n);
  }
}

int bufsetup() { return 0; }

}  // namespace qvx::filt
