// Fuzz target: arbitrary bytes as one build's input. Byte 0 picks the code
// page (bit 0) and the debug switch (bit 1); bytes 1-2 give the length n of
// a morphology reply that the stand-in library answers for every word; the
// n bytes follow, and the rest is the interchange file.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fakelex.h"
#include "qvx/bldxinit.h"

namespace {

const std::string& scratch() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/bookidx_fuzzXXXXXX";
    const char* made = mkdtemp(pattern);
    if (made == nullptr) std::abort();
    return std::string(made);
  }();
  return folder;
}

std::string path(const char* name) { return scratch() + "/" + name; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  size_t replySize = static_cast<size_t>(data[1]) << 8 | data[2];
  if (replySize > size - 3) replySize = size - 3;
  const uint8_t* reply = data + 3;
  const uint8_t* source = reply + replySize;
  size_t sourceSize = size - 3 - replySize;

  std::string src = path("F.int"), book = path("F.boo"), lex = path("US.DIC"),
              tsr = path("F.tsr"), fxt = path("F.fxt"), frf = path("F.frf");
  FILE* file = std::fopen(src.c_str(), "wb");
  if (file == nullptr) std::abort();
  std::fwrite(source, 1, sourceSize, file);
  std::fclose(file);
  file = std::fopen(lex.c_str(), "wb");
  if (file == nullptr) std::abort();
  std::fclose(file);
  unlink(book.c_str());

  fakelex::reset();
  fakelex::script().morph_any = fakelex::Answer{73, fakelex::Bytes(reply, reply + replySize)};
  BOOL32 abort = 0;
  bldxinit block{};
  block.pBOOKnam = book.data();
  block.pLEXfile = lex.data();
  block.pSRCname = src.data();
  block.pTSRname = tsr.data();
  block.pTXTname = fxt.data();
  block.pXRFname = frf.data();
  block.pABORT = &abort;
  block.cecp = (data[0] & 1) != 0 ? 437 : 850;
  block.debug = (data[0] & 2) != 0 ? 1 : 0;
  BOOKIDX(&block);
  return 0;
}
