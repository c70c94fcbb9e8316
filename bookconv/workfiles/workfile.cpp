// The converter's work files: opening, closing and the open-file list.
#include "workfile.h"

#include "abort.h"
#include "convmsg.h"
#include "convstate.h"
#include "qvx/qvxmem.h"
#include "qvx/workfiles.h"

namespace qvx::conv {

namespace {
// Allocations of this layer name their source module so.
constexpr char kModule[] = "qvxbi3bo";

Q7FileNode** listHead() {
  ConverterState* state = runningConversion();
  return state ? &state->openFiles : nullptr;
}

void push(FILE* stream) {
  if (Q7FileNode** head = listHead()) *head = AddFileTree(stream, *head);
}
}  // namespace

Q7FileNode* AddFileTree(FILE* stream, Q7FileNode* head) {
  auto* node = static_cast<Q7FileNode*>(BMS_Malloc(sizeof(Q7FileNode), kModule, __LINE__));
  node->fhFile = stream;
  node->pNextNode = head;
  return node;
}

Q7FileNode* DelFileTree(FILE* stream, Q7FileNode* head) {
  for (Q7FileNode** link = &head; *link != nullptr; link = &(*link)->pNextNode) {
    if ((*link)->fhFile == stream) {
      Q7FileNode* node = *link;
      *link = node->pNextNode;
      BMS_Free(node, kModule, __LINE__);
      break;
    }
  }
  return head;
}

FILE* Q7Fopen(const char* path, const char* mode) {
  FILE* stream = std::fopen(path, mode);
  if (stream == nullptr) q7bFail(5038, "%s", path);
  push(stream);
  return stream;
}

const char* baseName(const Q7BookInfo& info) {
  return info.szInstanceID ? info.szInstanceID : qvx::kDefaultInstanceID;
}

std::string buildFileName(const Q7BookInfo& info, const char* ext) {
  return qvx::workFilePath(info.szWorkDir ? info.szWorkDir : "", baseName(info), ext);
}

FILE* Q7Tmpfile(int16_t number, const Q7BookInfo& info) {
  std::string ext = qvx::ext::kFt;
  if (number >= 0 && number <= 9) ext += static_cast<char>('0' + number);
  std::string path = buildFileName(info, ext.c_str());
  FILE* stream = std::fopen(path.c_str(), "w+b");
  if (stream == nullptr) q7bFail(5038, "%s", "Temp file");
  push(stream);
  return stream;
}

int16_t Q7Fclose(FILE* stream) {
  // fclose releases the stream even when it fails: unlink it first, so that
  // nothing closes it a second time.
  if (Q7FileNode** head = listHead()) *head = DelFileTree(stream, *head);
  if (std::fclose(stream) != 0) q7bFail(5040);
  return 0;
}

int16_t Q7Fcloseall() {
  int16_t count = 0;
  Q7FileNode** head = listHead();
  while (head != nullptr && *head != nullptr) {
    ++count;
    Q7Fclose((*head)->fhFile);
  }
  return count;
}

}  // namespace qvx::conv
