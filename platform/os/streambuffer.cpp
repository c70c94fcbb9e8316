// Buffers of our own for the streams the seam opens, alive until the stream is closed.
#include "streambuffer.h"

#include <cstdlib>
#include <mutex>
#include <unordered_map>

namespace qvx::os {
namespace {

// The C library does not free a buffer it was given (setvbuf with a null
// buffer would ignore the size), so each one is kept with its stream here
// until the stream is closed. Several threads open and close streams.
struct BufferTable {
  std::mutex lock;
  std::unordered_map<FILE*, char*> byStream;
};

// Never destroyed: a stream may still be open when the process ends.
BufferTable& table() {
  static BufferTable* const made = new BufferTable;
  return *made;
}

void keep(FILE* stream, char* buffer) {
  BufferTable& t = table();
  std::lock_guard<std::mutex> hold(t.lock);
  auto [at, fresh] = t.byStream.try_emplace(stream, buffer);
  // A stream closed with fclose directly left its entry: that buffer is
  // no longer in use and the address is a new stream's.
  if (!fresh) {
    std::free(at->second);
    at->second = buffer;
  }
}

char* takeBack(FILE* stream) {
  BufferTable& t = table();
  std::lock_guard<std::mutex> hold(t.lock);
  auto at = t.byStream.find(stream);
  if (at == t.byStream.end()) return nullptr;
  char* buffer = at->second;
  t.byStream.erase(at);
  return buffer;
}

}  // namespace

FILE* withOwnBuffer(FILE* stream) {
  if (stream == nullptr) return nullptr;
  // Not through the allocation hook: a stream's buffer is no allocation of
  // the stage, and counting it would move the calls tests fail on purpose.
  char* buffer = static_cast<char*>(std::malloc(kStreamBufferSize));
  if (buffer == nullptr) return stream;
  if (std::setvbuf(stream, buffer, _IOFBF, kStreamBufferSize) != 0) {
    std::free(buffer);
    return stream;
  }
  keep(stream, buffer);
  return stream;
}

int closeWithBuffer(FILE* stream) {
  // Out of the table while the stream is still open, so that no stream
  // opened meanwhile at the same address loses its own buffer.
  char* buffer = takeBack(stream);
  const int result = std::fclose(stream);
  std::free(buffer);
  return result;
}

}  // namespace qvx::os
