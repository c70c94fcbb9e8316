// What the source reader, the output writer and the fatal exit share: their
// state, kept for the running conversion.
#pragma once
#include <cstdint>

namespace qvx::slid {

constexpr int32_t kFileBuffer = 2048;

struct SourceState {
  int32_t handle = -1;
  unsigned char buffer[kFileBuffer] = {};
  int32_t filled = 0;          // bytes in the buffer
  int32_t at = 0;              // read position in the buffer
  int64_t bufferOffset = 0;    // file offset of the buffer's first byte
  int pushBack = -1;           // spill buffer of pushed-back bytes, -1 when none
  int64_t pushed = 0;
};

struct OutputState {
  int32_t handle = -1;
  char* name = nullptr;        // our copy, from the tracked allocator
  unsigned char buffer[kFileBuffer] = {};
  int32_t filled = 0;
  int64_t written = 0;
  char* tempName = nullptr;    // deleted at every end; may be absent
};

struct FileLayerState {
  uint64_t conversion = 0;
  SourceState source;
  OutputState output;
  unsigned char doubleBytes[8] = {};
};

// The running conversion's state; an earlier conversion's is forgotten.
FileLayerState& FileLayers();

// Ends the source's and the output's use of their files without reporting.
void CloseSource(SourceState& s);
void CloseOutput(OutputState& o);
// The source at byte level: bytes consumed, a seek (origin 0 start, 2 end)
// that restarts the buffer, a direct read from where the reader stands.
int64_t SourceTell(const SourceState& s);
int64_t SourceSeek(SourceState& s, int64_t offset, int origin);
int32_t SourceRead(SourceState& s, void* buffer, int32_t count);
// Writes `count` bytes to the output, ending the conversion with 4 when the
// write fails and 10 when it comes up short (a full disk).
void OutputWriteAll(OutputState& o, const void* bytes, int32_t count);

// Deletes the temporary file, if one was set, and forgets it.
void DeleteTempFile(OutputState& o);

}  // namespace qvx::slid
