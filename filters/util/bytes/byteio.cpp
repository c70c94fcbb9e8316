// Byte-at-a-time input and output of a converter.
//
// Input: one buffer of the input file, read block by block, and a push-back
// stack that holds its first bytes in memory and the rest in a spill buffer.
// Output: two buffers; a full one stays in memory until the other fills, so
// that bytes can be taken back across a buffer boundary, and a buffer already
// written out is read back from the output file when needed.
#include "qvx/filt/byteio.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "core.h"
#include "internal.h"
#include "qvx/filt/kernel.h"
#include "qvx/filt/oslayer.h"
#include "qvx/filt/services.h"
#include "qvx/filt/spill.h"

namespace qvx::filt {
namespace {

constexpr int32_t kPushBackSpill = 2048;
constexpr int32_t kSlack = 17;
// Reads past the end before a converter that loops there is stopped.
constexpr int kEndOfInputLimit = 50;

using core::ByteIo;
using core::kPushBackMemory;
using core::OutputBuffer;

void freeBuffers(ByteIo& b) {
  b.input = {};
  b.output[0] = OutputBuffer{};
  b.output[1] = OutputBuffer{};
  b.pushBack = {};
  if (b.pushBackSpill != -1) bufclose(b.pushBackSpill);
  b.pushBackSpill = -1;
}

bool allocate(std::vector<unsigned char>& buffer, int32_t size) {
  try {
    buffer.assign(static_cast<size_t>(size) + kSlack, 0);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// Answers false on a read error.
bool readBlock(ByteIo& b) {
  int32_t got = J7Jread(b.in, b.input.data(), b.size);
  if (got < 0) return false;
  b.readAt = 0;
  b.readEnd = got;
  if (got == 0) b.endSeen = true;
  return true;
}

void clearPushBack(ByteIo& b) {
  b.pushBack.clear();
  if (b.pushBackSpill != -1) bufclose(b.pushBackSpill);
  b.pushBackSpill = -1;
}

// The newest pushed-back byte: from the spill buffer while it holds any
// (the bytes beyond the memory stack), then from memory.
int popPushBack(ByteIo& b) {
  if (b.pushBackSpill != -1) {
    int c = bufunput(b.pushBackSpill);
    if (BufNumStored(b.pushBackSpill) == 0) {
      bufclose(b.pushBackSpill);
      b.pushBackSpill = -1;
    }
    if (c >= 0) return c;
  }
  if (b.pushBack.empty()) return -1;
  int c = b.pushBack.back();
  b.pushBack.pop_back();
  return c;
}

bool hasPushBack(const ByteIo& b) { return !b.pushBack.empty() || b.pushBackSpill != -1; }

[[gnu::noinline]] int pastEnd(ByteIo& b) {
  ++b.readsPastEnd;
  // A converter that keeps reading at the end of its input is stopped.
  b.endCounter += 2;
  if (b.endCounter >= kEndOfInputLimit) EndConversion(J7J_INVALID_DATA);
  return -1;
}

[[gnu::noinline]] void nextBlock(ByteIo& b) {
  b.position += b.readEnd;
  if (!readBlock(b)) EndConversion(J7J_ERR_READ_SOURCE);
}

// Every byte read is counted; the division waits for a step.
void countInputByte(core::Progress& p, core::UtilityState& u) {
  if (p.step != 0 && ++p.count >= p.step) ProgressStepReached(u);
}

// The next byte of the input file, or -1 past its end. The byte path keeps
// its slow cases out of line and is itself inlined into its callers: it
// runs for every byte of the document.
[[gnu::always_inline]] inline int fromInput(core::UtilityState& u, bool countProgress) {
  ByteIo& b = u.bytes;
  if (b.in == -1 || b.readAt >= b.readEnd) return pastEnd(b);
  int c = b.input[b.readAt++];
  if (countProgress) countInputByte(u.progress, u);
  if (b.readAt == b.readEnd && !b.endSeen) nextBlock(b);
  return c;
}

[[gnu::noinline]] void switchBuffers(ByteIo& b);

// Appends a byte to the output buffers.
void putOutput(ByteIo& b, int c) {
  if (b.out == -1 || b.size == 0) return;
  OutputBuffer& current = b.output[b.current];
  current.data[current.fill++] = static_cast<unsigned char>(c);
  ++b.bytesWritten;
  ++b.outputHeld;
  if (current.fill == b.size) switchBuffers(b);
}

// As putOutput for each byte of a run, a buffer's room at a time.
void putOutputRun(ByteIo& b, const unsigned char* bytes, int32_t count) {
  while (count > 0 && b.out != -1 && b.size != 0) {
    OutputBuffer& current = b.output[b.current];
    const int32_t take = std::min(count, b.size - current.fill);
    std::memcpy(current.data.data() + current.fill, bytes, static_cast<size_t>(take));
    current.fill += take;
    b.bytesWritten += take;
    b.outputHeld += take;
    bytes += take;
    count -= take;
    if (current.fill == b.size) switchBuffers(b);
  }
}

void flushBuffer(ByteIo& b, OutputBuffer& buffer) {
  WriteMainBuffer(b.out, buffer.data.data(), buffer.fill);
  b.writtenToFile += buffer.fill;
  b.furthestOnFile = std::max(b.furthestOnFile, b.writtenToFile);
  buffer.pending = false;
}

// Brings the last buffer written to the file back into memory; the file
// position ends at its start. On any failure the output stays as it was.
bool readBackBuffer(ByteIo& b, OutputBuffer& buffer) {
  int64_t end = J7Jlseek(b.out, 0, 1);
  if (end < b.size) return false;
  bool ok = J7Jlseek(b.out, -b.size, 1) == end - b.size &&
            J7Jread(b.out, buffer.data.data(), b.size) == b.size &&
            J7Jlseek(b.out, end - b.size, 0) == end - b.size;
  if (!ok) {
    if (J7Jlseek(b.out, end, 0) != end) EndConversion(J7J_ERR_SEEK);
    return false;
  }
  buffer.fill = b.size;
  b.writtenToFile -= b.size;
  return true;
}

// The current buffer is full: the other one, written out if it still waits,
// takes the next bytes, and the full one waits in memory.
void switchBuffers(ByteIo& b) {
  OutputBuffer& full = b.output[b.current];
  OutputBuffer& other = b.output[1 - b.current];
  if (other.pending) flushBuffer(b, other);
  full.pending = true;
  b.current = 1 - b.current;
  b.output[b.current].fill = 0;
}

}  // namespace

int b_open(int32_t in, int32_t out, int32_t size) {
  FilterCore& core = Core();
  ByteIo& b = core.utils.bytes;
  freeBuffers(b);
  int inputMode = b.inputMode == 1 ? 1 : 0;  // a get callback survives, a get/unget pair not
  ByteGetFn get = inputMode ? b.get : nullptr;
  ByteSeenFn onGet = b.onGet, onUnget = b.onUnget;
  BytePutFn put = b.put;
  ByteUnputFn unput = b.unput;
  bool redirected = b.outputRedirected;
  int32_t maxCom = core.loading.maxComSize;
  b = ByteIo{};
  b.inputMode = inputMode;
  b.get = get;
  b.onGet = onGet;
  b.onUnget = onUnget;
  b.put = put;
  b.unput = unput;
  b.outputRedirected = redirected;
  b.in = in;
  b.out = out;

  if (size < 1) return J7J_ERR_MEMORY;
  if (maxCom > 0 && maxCom < size) size = maxCom;
  b.pushBackCapacity = std::min(kPushBackMemory, size);
  // Smaller buffers are tried when memory is short.
  for (int32_t tryAt = size; ; tryAt -= std::max(1, size / 4)) {
    if (tryAt < 1) {
      freeBuffers(b);
      return J7J_ERR_MEMORY;
    }
    bool ok = (in == -1 || allocate(b.input, tryAt)) &&
              (out == -1 || (allocate(b.output[0].data, tryAt) &&
                             allocate(b.output[1].data, tryAt)));
    if (ok) {
      b.size = tryAt;
      break;
    }
    freeBuffers(b);
  }
  try {
    b.pushBack.reserve(static_cast<size_t>(b.pushBackCapacity) + 16);
  } catch (const std::bad_alloc&) {
    freeBuffers(b);
    return J7J_ERR_MEMORY;
  }
  if (in != -1 && !readBlock(b)) return J7J_ERR_READ_SOURCE;
  return 0;
}

void b_close() {
  ByteIo& b = Core().utils.bytes;
  if (b.out != -1) {
    OutputBuffer& other = b.output[1 - b.current];
    if (other.pending) flushBuffer(b, other);
    OutputBuffer& current = b.output[b.current];
    if (current.fill > 0) flushBuffer(b, current);
    // Bytes taken back from the file after it had held more: the rest of
    // the old content goes.
    if (b.writtenToFile < b.furthestOnFile) {
      int64_t end = J7Jlseek(b.out, 0, 1);
      if (end < 0 || TruncateFile(b.out, end) != 0) EndConversion(J7J_ERR_WRITE_ICF);
    }
  }
  freeBuffers(b);
  b.in = b.out = -1;
  b.outputHeld = b.writtenToFile = b.furthestOnFile = 0;
}

int b_getc() {
  core::UtilityState& u = Core().utils;
  ByteIo& b = u.bytes;
  ++b.bytesRead;
  int c;
  if (hasPushBack(b)) {
    c = popPushBack(b);
  } else if (b.inputMode != 0 && b.get) {
    c = b.get();
  } else {
    c = fromInput(u, true);
  }
  if (c >= 0) {
    // A byte handed back (pushed back or given as redirected input) means
    // the converter is reading again, not spinning at the end: a skip that
    // meets the end and gives back what it read is not a fault.
    b.endCounter = 0;
    if (b.onGet) b.onGet(c);
  }
  return c;
}

int qGetc() {
  core::UtilityState& u = Core().utils;
  if (hasPushBack(u.bytes)) return popPushBack(u.bytes);
  return fromInput(u, true);
}

int32_t b_peekrun(const unsigned char** bytes) {
  core::UtilityState& u = Core().utils;
  const ByteIo& b = u.bytes;
  if (hasPushBack(b) || (b.inputMode != 0 && b.get) || b.onGet || b.in == -1) return 0;
  int64_t run = b.readEnd - b.readAt - 1;
  const core::Progress& p = u.progress;
  if (p.step != 0) run = std::min(run, p.step - p.count - 1);
  if (run <= 0) return 0;
  *bytes = b.input.data() + b.readAt;
  return static_cast<int32_t>(run);
}

void b_takerun(int32_t count) {
  if (count <= 0) return;
  core::UtilityState& u = Core().utils;
  ByteIo& b = u.bytes;
  b.readAt += count;
  b.bytesRead += count;
  b.endCounter = 0;
  if (u.progress.step != 0) u.progress.count += count;
}

void b_unget(int c) {
  ByteIo& b = Core().utils.bytes;
  if (c < 0) return;  // the end of input is not a byte
  if (b.onUnget) b.onUnget(c);
  if (b.inputMode == 2 && b.unget) {
    b.unget(c);
    return;
  }
  if (b.pushBackSpill == -1 && static_cast<int32_t>(b.pushBack.size()) < b.pushBackCapacity) {
    b.pushBack.push_back(static_cast<unsigned char>(c));
    return;
  }
  if (b.pushBackSpill == -1) {
    b.pushBackSpill = bufopen(kPushBackSpill);
    if (b.pushBackSpill == -1) EndConversion(J7J_ERR_MEMORY);
  }
  bufput(c, b.pushBackSpill);
}

void b_putc(int c) {
  ByteIo& b = Core().utils.bytes;
  if (b.outputRedirected) {
    if (b.put) b.put(c);
    return;
  }
  putOutput(b, c);
}

void qPutc(int c) { putOutput(Core().utils.bytes, c); }

int b_unput() {
  ByteIo& b = Core().utils.bytes;
  if (b.outputRedirected) return b.unput ? b.unput() : -1;
  if (b.out == -1 || b.outputHeld == 0) return -1;
  OutputBuffer* current = &b.output[b.current];
  if (current->fill == 0) {
    OutputBuffer& previous = b.output[1 - b.current];
    if (!previous.pending && !readBackBuffer(b, previous)) return -1;
    previous.pending = false;
    b.current = 1 - b.current;
    current = &previous;
  }
  --b.outputHeld;
  return current->data[--current->fill];
}

int32_t b_read(int32_t, unsigned char* buffer, int32_t count) {
  int32_t got = 0;
  for (; got < count; ++got) {
    int c = b_getc();
    if (c < 0) break;
    buffer[got] = static_cast<unsigned char>(c);
  }
  return got;
}

int32_t b_write(int32_t, const unsigned char* buffer, int32_t count) {
  ByteIo& b = Core().utils.bytes;
  if (!b.outputRedirected) {
    putOutputRun(b, buffer, count);
  } else {
    for (int32_t i = 0; i < count; ++i) b_putc(buffer[i]);
  }
  return count;
}

int64_t b_pos() { return Core().utils.bytes.position; }
int64_t ReadsPastEnd() { return Core().utils.bytes.readsPastEnd; }
int64_t InputOffset() {
  const ByteIo& b = Core().utils.bytes;
  int64_t held = static_cast<int64_t>(b.pushBack.size());
  if (b.pushBackSpill != -1) held += BufNumStored(b.pushBackSpill);
  return std::max<int64_t>(0, b.position + b.readAt - held);
}
int64_t BytesRead() { return Core().utils.bytes.bytesRead; }
int64_t BytesWritten() { return Core().utils.bytes.bytesWritten; }

void RedirectOutput(BytePutFn put, ByteUnputFn unput) {
  ByteIo& b = Core().utils.bytes;
  b.put = put;
  b.unput = unput;
  b.outputRedirected = true;
}

void RedirectOutputClose() {
  ByteIo& b = Core().utils.bytes;
  b.put = nullptr;
  b.unput = nullptr;
  b.outputRedirected = false;
}

void RedirectInput(ByteGetFn get) {
  ByteIo& b = Core().utils.bytes;
  b.inputMode = 1;
  b.get = get;
  b.unget = nullptr;
}

void RedirectInputClose() {
  ByteIo& b = Core().utils.bytes;
  b.inputMode = 0;
  b.get = nullptr;
  b.unget = nullptr;
}

void RedirectGetUnget(ByteGetFn get, ByteUngetFn unget) {
  ByteIo& b = Core().utils.bytes;
  b.inputMode = 2;
  b.get = get;
  b.unget = unget;
}

void CopyGetUnget(ByteSeenFn onGet, ByteSeenFn onUnget) {
  ByteIo& b = Core().utils.bytes;
  b.onGet = onGet;
  b.onUnget = onUnget;
}

void CopyGetUngetClose() { CopyGetUnget(nullptr, nullptr); }

int RewindSourceFile() {
  ByteIo& b = Core().utils.bytes;
  clearPushBack(b);
  b.endCounter = 0;
  b.position = 0;
  b.endSeen = false;
  if (b.in == -1) return 0;
  if (J7Jlseek(b.in, 0, 0) != 0 || !readBlock(b)) return J7J_ERR_READ_SOURCE;
  return 0;
}

void SetBGetPosition(int64_t position, int clear) {
  ByteIo& b = Core().utils.bytes;
  if (clear == 1) clearPushBack(b);
  b.endSeen = false;
  b.endCounter = 0;
  if (J7Jlseek(b.in, position, 0) != position || !readBlock(b))
    EndConversion(J7J_ERR_READ_SOURCE);
  b.position = position;
}

void WriteMainBuffer(int32_t handle, const unsigned char* buffer, int32_t count) {
  if (count <= 0) return;
  int32_t written = J7Jwrite(handle, buffer, count);
  if (written < 0) EndConversion(J7J_ERR_WRITE_ICF);
  if (written < count) EndConversion(J7J_ERR_DISK_FULL);
}

// The cap belongs to the loading (the block-streaming start sets it before
// its conversion begins), like BlockMode.
void SetMaxComBufferSize(int32_t size) { Core().loading.maxComSize = size > 0 ? size : 0; }

void CloseByteIoFiles() {
  ByteIo& b = Core().utils.bytes;
  if (b.in != -1) J7Jclose(b.in);
  if (b.out != -1) J7Jclose(b.out);
  b.in = b.out = -1;
  freeBuffers(b);
}

void ResetByteIo() {
  ByteIo& b = Core().utils.bytes;
  freeBuffers(b);
  b = ByteIo{};
}

void ByteIoSpillClosed(int n) {
  ByteIo& b = Core().utils.bytes;
  if (b.pushBackSpill == n) b.pushBackSpill = -1;
}

}  // namespace qvx::filt
