// Fuzz target: arbitrary bytes as an EPS picture (binary header or text
// preview) and as a TIFF to convert to GIF; the work files made are removed.
#include <filesystem>
#include <string>

#include "fuzzfile.h"
#include "probes/epspreview.h"
#include "probes/tifgif.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input = qvx::fuzz::writeInput("picture", data, size);
  static std::string work = qvx::fuzz::scratchFolder() + "/work";
  std::filesystem::create_directories(work);
  bldginit block{};
  block.szWorkDir = work.data();
  std::string path = input;
  const std::string type = qvx::artconv::qvxExtractEPSheader(block, path, "EPS");
  if (type == "TIF") (void)qvx::artconv::qvxTIFtoGIF(block, path, type);
  path = input;
  (void)qvx::artconv::qvxTIFtoGIF(block, path, "TIF");
  for (const auto& entry : std::filesystem::directory_iterator(work))
    std::filesystem::remove(entry.path());
  return 0;
}
