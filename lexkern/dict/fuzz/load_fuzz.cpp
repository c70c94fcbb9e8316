// Fuzz target: the dictionary loader on arbitrary file contents.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

#include "dict/dict.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int fd = memfd_create("dict", 0);
  if (fd < 0) return 0;
  if (write(fd, data, size) != static_cast<ssize_t>(size)) {
    close(fd);
    return 0;
  }
  qvx::lex::LoadedDict dict;
  qvx::lex::LoadAnswer answer;
  // The load takes the descriptor over and closes it on failure.
  if (qvx::lex::NlpLoadDictFd(fd, "/fuzz/d.dic", false, dict, answer) == 73) qvx::lex::NlpUnloadDict(dict);
  return 0;
}
