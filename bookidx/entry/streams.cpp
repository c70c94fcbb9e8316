// The builder's files opened with a stdio buffer of 64 KB.
#include "builder.h"
#include "qvx/os.h"

namespace qvx::bookidx {

// stdio sizes its buffer by the file system's block, 4 KB here: every 4 KB
// of a work file or the book would cost a system call of its own, and each
// one is dear on a virtual machine. Bytes and error checks do not change:
// every written stream is flushed and checked before it is read or closed.
FILE* bldopen(const char* name, const char* mode, std::vector<char>& room) {
  FILE* file = name != nullptr ? qvx::os::openStream(name, mode) : nullptr;
  if (file == nullptr) return nullptr;
  room.resize(kStreamBuffer);
  // A refusal leaves stdio's own buffer, which works as before.
  (void)std::setvbuf(file, room.data(), _IOFBF, room.size());
  return file;
}

}  // namespace qvx::bookidx
