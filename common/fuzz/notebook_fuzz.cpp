// Fuzz target: arbitrary bytes as a notebook. The first byte picks the
// form: even, a binary notebook read as it is; odd, a text notebook made
// into a binary one first, which is then read back.
#include <memory>

#include "fuzzfile.h"
#include "qvx/buildcmn/notebook.h"
#include "qvx/buildcmn/status.h"

namespace {

struct NotebookFree {
  void operator()(BBOINFO* n) const { FreeBBOInfoStruct(n); }
};

void readNotebook(const std::string& path) {
  std::unique_ptr<BBOINFO, NotebookFree> notebook(AllocateNewBBOINFO());
  BUILDINFO build{};
  build.pBBOInfo = notebook.get();
  ReadBBOFile(&build, path.c_str());
  QvxSetCurrentBuild(nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  if ((data[0] & 1) == 0) {
    readNotebook(qvx::fuzz::writeInput("fuzz.bbo", data + 1, size - 1));
    return 0;
  }
  const std::string text = qvx::fuzz::writeInput("fuzz.txt", data + 1, size - 1);
  const std::string made = qvx::fuzz::scratchFolder() + "/made.bbo";
  if (GenNoteBookFromText(text.c_str(), made.c_str()) == 0) readNotebook(made);
  return 0;
}
