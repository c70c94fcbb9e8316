// The growable text buffer of the handlers and the formatter.
#include <algorithm>
#include <cstring>
#include <string>

#include "ground/context/abort.h"
#include "ground/context/convmsg.h"
#include "text_services.h"
#include "qvx/qvxmem.h"
#include "workfiles/recordline.h"
#include "workfiles/streamrun.h"
#include "qvx/msgnumbers.h"

namespace qvx::conv {

namespace {

// Faults of a buffer with no conversion of its own (or of no buffer at all).
const MessageSink kNoSink{};

const MessageSink& sinkOf(const buffer* buf) {
  return buf != nullptr && buf->sink != nullptr ? *buf->sink : kNoSink;
}

// A buffer operation on a missing buffer stops the build.
void requireBuffer(const buffer* buf) {
  if (buf == nullptr || buf->bufferPtr == nullptr) {
    convMessage(sinkOf(buf), kCompDriver, -msgno::kBookBuildWasStopped);
    Q7Abort(-msgno::kBookBuildWasStopped);
  }
}

}  // namespace

buffer* createBuffer(uint32_t size, const MessageSink* sink) {
  if (size == 0) size = 1;  // room for the end byte
  auto* area = static_cast<char*>(BMS_Calloc(size, 1, __FILE__, __LINE__));
  // Exhaustion unwinds the conversion from inside the memory service: the
  // area must not be lost when the record's own allocation is refused.
  buffer* buf;
  try {
    buf = static_cast<buffer*>(BMS_Malloc(sizeof(buffer), __FILE__, __LINE__));
  } catch (...) {
    BMS_Free(area, __FILE__, __LINE__);
    throw;
  }
  buf->bufferPtr = area;
  buf->size = size;
  buf->length = 0;
  buf->sink = sink;
  return buf;
}

void reallocBuffer(buffer* buf) {
  requireBuffer(buf);
  if (buf->size > UINT32_MAX - kBufferStep) q7bFail(sinkOf(buf), msgno::kThereIsNotEnoughMemoryToEnlargeText);
  const uint32_t step = buf->size > kBufferStep ? std::min(buf->size, UINT32_MAX - buf->size)
                                                : kBufferStep;
  const uint32_t size = buf->size + step;
  auto* area = static_cast<char*>(BMS_Calloc(size, 1, __FILE__, __LINE__));
  std::memcpy(area, buf->bufferPtr, buf->length);
  BMS_Free(buf->bufferPtr, __FILE__, __LINE__);
  buf->bufferPtr = area;
  buf->size = size;
}

void bufferPutString(const char* text, buffer* buf) {
  requireBuffer(buf);
  bufferPutText(text, buf);
}

void bufferPutText(std::string_view text, buffer* buf) {
  requireBuffer(buf);
  if (text.data() >= buf->bufferPtr && text.data() < buf->bufferPtr + buf->size) {
    // Text of the buffer itself would move away when the buffer grows.
    const std::string copy(text);
    bufferPutText(copy, buf);
    return;
  }
  const size_t add = text.size();
  if (add > UINT32_MAX - 1 - buf->length) q7bFail(sinkOf(buf), msgno::kThereIsNotEnoughMemoryToEnlargeText);
  while (buf->length + add + 1 > buf->size) reallocBuffer(buf);
  std::memcpy(buf->bufferPtr + buf->length, text.data(), add);
  buf->length += static_cast<uint32_t>(add);
  buf->bufferPtr[buf->length] = '\0';
}

void bufferPutc(int ch, buffer* buf) {
  requireBuffer(buf);
  if (ch == '\0') return;  // the text ends at its first NUL
  if (buf->length + 2 > buf->size) reallocBuffer(buf);
  buf->bufferPtr[buf->length++] = static_cast<char>(ch);
  buf->bufferPtr[buf->length] = '\0';
}

void bufferPutInt(int number, buffer* buf) { bufferPutString(std::to_string(number).c_str(), buf); }

void resetBuffer(buffer* buf) {
  requireBuffer(buf);
  std::memset(buf->bufferPtr, 0, buf->length);
  buf->length = 0;
}

void freeBuffer(buffer* buf) {
  if (buf == nullptr) return;
  BMS_Free(buf->bufferPtr, __FILE__, __LINE__);
  BMS_Free(buf, __FILE__, __LINE__);
}

void WriteBuffer2File(ConverterState& state, FILE* stream, const char* text) {
  if (text == nullptr) {
    convMessage(state.sink, kCompDriver, -msgno::kBookBuildWasStopped);
    Q7Abort(-msgno::kBookBuildWasStopped);
  }
  WriteBuffer2File(state, stream, std::string_view(text));
}

namespace {

// Lines that no record limit can refuse (the text is shorter than them)
// go into the stream's buffer at once, each with its CR LF, where it has
// room for them: as the records PutLineRun writes one by one. False, with
// nothing written, otherwise.
bool putShortLines(const ConverterState& state, FILE* stream, std::string_view text) {
  const int16_t limit = state.g.sOutTruncLen;
  if (text.size() >= kLongTextLine || limit < 0 || (limit > 0 && text.size() > static_cast<size_t>(limit)) ||
      state.lToken == 0)
    return false;
  char* at = nullptr;
  if (writeRoom(stream, at) < 3 * text.size()) return false;  // a line feed alone takes three
  char* to = at;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const size_t length = std::min(end, text.size());
    std::memcpy(to, text.data(), length);
    to[length] = '\r';
    to[length + 1] = '\n';
    to += length + 2;
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  fillRoom(stream, static_cast<size_t>(to - at));
  return true;
}

}  // namespace

void WriteBuffer2File(ConverterState& state, FILE* stream, std::string_view text) {
  if (putShortLines(state, stream, text)) return;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const size_t length = std::min(end, text.size());
    if (length >= kLongTextLine) {
      convMessage(state.sink, kCompDriver, msgno::kTextLineOf1024CharactersOrMoreIs);
      convMessage(state.sink, kCompDriver, -msgno::kRecordInQuestion, "%s", std::string(text.substr(0, kLongTextLine)).c_str());
      PutLine(state, "  ", 2, stream);
    } else {
      PutLineRun(state, text.data(), length, stream);
    }
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

}  // namespace qvx::conv
