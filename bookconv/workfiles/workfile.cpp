// The converter's work files: opening, closing and the open-file list.
#include "workfile.h"

#include <cerrno>
#include <cstring>

#include "ground/context/abort.h"
#include "ground/context/convmsg.h"
#include "ground/context/convstate.h"
#include "qvx/os.h"
#include "qvx/buildcmn/stage.h"
#include "qvx/buildcmn/workfiles.h"
#include "qvx/msgnumbers.h"
#include "streamrun.h"

namespace qvx::conv {

namespace {

void push(ConverterState& state, FILE* stream) {
  state.openFiles = AddFileTree(stream, state.openFiles, state.pool);
}

// Opens path and lists the stream; a failure ends the conversion with 5038
// naming what.
FILE* openListed(ConverterState& state, const char* path, const char* mode, const char* what) {
  FILE* stream = qvx::os::openStream(path, mode);
  if (stream == nullptr) q7bFail(state.sink, msgno::kWorkFileCannotBeOpened, "%s", what);
  try {
    push(state, stream);
  } catch (...) {
    // No node for it (memory ran out): the stream would be lost to the clean-up.
    qvx::os::closeStream(stream);
    throw;
  }
  return stream;
}

}  // namespace

Q7FileNode* AddFileTree(FILE* stream, Q7FileNode* head, qvx::RunPool& pool) {
  return pool.make<Q7FileNode>(Q7FileNode{stream, head});
}

Q7FileNode* DelFileTree(FILE* stream, Q7FileNode* head) {
  for (Q7FileNode** link = &head; *link != nullptr; link = &(*link)->pNextNode) {
    if ((*link)->fhFile == stream) {
      Q7FileNode* node = *link;
      *link = node->pNextNode;
      break;
    }
  }
  return head;
}

FILE* Q7Fopen(ConverterState& state, const char* path, const char* mode) {
  return openListed(state, path, mode, path);
}

const char* baseName(const Q7BookInfo& info) {
  return info.szInstanceID ? info.szInstanceID : qvx::kDefaultInstanceID;
}

std::string buildFileName(const Q7BookInfo& info, const char* ext) {
  return qvx::workFilePath(info.szWorkDir ? info.szWorkDir : "", baseName(info), ext);
}

FILE* Q7Tmpfile(ConverterState& state, int16_t number) {
  std::string ext = qvx::ext::kFt;
  if (number >= 0 && number <= 9) ext += static_cast<char>('0' + number);
  std::string path = buildFileName(*state.info, ext.c_str());
  return openListed(state, path.c_str(), "w+b", "Temp file");
}

// fclose releases the stream even when it fails: unlist it first, so that
// nothing closes it a second time.

int16_t Q7Fclose(ConverterState& state, FILE* stream) {
  state.openFiles = DelFileTree(stream, state.openFiles);
  if (qvx::os::closeStream(stream) != 0) q7bFail(state.sink, msgno::kWorkFileCannotBeClosed);
  return 0;
}

int16_t Q7Fcloseall(ConverterState& state) {
  int16_t count = 0;
  while (state.openFiles != nullptr) {
    ++count;
    Q7Fclose(state, state.openFiles->fhFile);
  }
  return count;
}

void dropSpentWorkFile(const ConverterState& state, const char* ext) {
  if (state.info->bDebugFlag == 0) qvx::os::removeFile(buildFileName(*state.info, ext).c_str());
}

namespace {
// The reason (a full disk, a file-size limit) is what the user can act on.
[[noreturn]] void writeFailed(ConverterState& state) {
  q7bFail(state.sink, msgno::kRecordCannotBeWrittenToWorkFile, "%s", std::strerror(errno != 0 ? errno : EIO));
}
}  // namespace

void writeWorkFile(ConverterState& state, FILE* stream, const void* data, size_t size) {
  // A record that fits the stream's buffer goes there without a call: the
  // call cost five times the copy, on records of some forty bytes. The seam
  // writes a buffer when it is full, and flushes it when the file is
  // rewound, so that a write that fails is still reported here.
  if (size == 0 || putRun(stream, data, size)) return;
  if (qvx::os::writeStream(data, size, stream) != size) writeFailed(state);
}

void rewindWorkFile(ConverterState& state, FILE* stream) {
  // The buffered end of the file is written here: a failure loses it.
  if (qvx::os::flushStream(stream) != 0) writeFailed(state);
  std::rewind(stream);
}

}  // namespace qvx::conv
