// A recogniser for the kernel's tests: every existing file is a document of
// type 109, sub-type 4 (type 110 when a file-operation table came with it).
#include <sys/stat.h>

#include "qvx/j7j.h"

QVX_API int32_t SniffDocFile(const char* file, int32_t zero, int32_t* subtype,
                             const J7JIfsProc* ifs) {
  struct stat info {};
  if (!file || zero != 0 || ::stat(file, &info) != 0) return 0;
  if (subtype) *subtype = 4;
  return ifs ? 110 : 109;
}
