// mkicf: writes an intermediate-stream document from a readable description.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "describe.h"
#include "icfdesc.h"

namespace {

// Builds the whole stream in memory and opens the output only afterwards, so a fault in the
// description leaves an existing STREAMFILE as it was. startDescriptionTool fetches the text or
// ends the run with its own status; writeDescription then fills the Writer, whose bytes go out in
// one block.
const char kUsage[] =
    "usage: mkicf DESCRIPTION STREAMFILE\n"
    "Writes STREAMFILE, an intermediate document stream (the input of the write\n"
    "filter; the pass-through read filter of document type 200 copies it), from\n"
    "the readable DESCRIPTION.\n"
    "\n";

}  // namespace

int main(int argc, char** argv) {
  std::string description;
  const int start = qvx::tools::startDescriptionTool(argc, argv, "mkicf", kUsage, description,
                                                     qvx::icf::kDescriptionFormat);
  if (start >= 0) return start;

  qvx::icf::Writer stream;
  std::string error;
  std::error_code ignored;
  // The folder is that of STREAMFILE, not of DESCRIPTION: run in /w, "mkicf d.txt out/a.icf" takes
  // relative pictures in /w/out.
  const std::string pictureFolder =
      std::filesystem::absolute(argv[2], ignored).parent_path().lexically_normal().string();
  if (!qvx::icf::writeDescription(description, stream, error, pictureFolder)) {
    std::fprintf(stderr, "mkicf: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(stream.bytes().data(), static_cast<std::streamsize>(stream.bytes().size()));
  out.close();
  // Tested after close, so a failed open, write or last flush is caught here.
  if (!out) {
    std::fprintf(stderr, "mkicf: cannot write %s\n", argv[2]);
    std::remove(argv[2]);
    return 1;
  }
  return 0;
}
