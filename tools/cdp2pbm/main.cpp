// cdp2pbm: lists the structured fields of an IM image (.cdp) and writes its
// raster as a PBM picture.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "imread.h"

namespace {

// Reads the whole image file into memory, lists its fields on standard output and, on request,
// writes the decoded raster as a binary PBM. The fields are printed before the error is looked at,
// so a damaged file still shows what was split off. No picture is written unless the image decoded
// without error.
void usage() {
  std::fputs(
      "usage: cdp2pbm IMAGE.cdp [OUT.pbm]\n"
      "Lists the fields of an IM image (offset, length, identifier, flags) and,\n"
      "given OUT.pbm, writes its decoded raster there (padded width).\n"
      "Exit status 0 when the image reads and decodes, 1 otherwise.\n",
      stderr);
}

bool writePbm(const std::string& path, const qvx::faxread::Picture& picture) {
  std::vector<uint8_t> packed = qvx::faxread::packRows(picture);
  FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return false;
  bool ok = std::fprintf(out, "P4\n%u %zu\n", picture.width, picture.rows.size()) > 0 &&
            std::fwrite(packed.data(), 1, packed.size(), out) == packed.size();
  // The file is closed whether or not the writes worked, and a close that fails, as when buffered
  // data cannot be stored, counts as a failed write.
  return std::fclose(out) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  // The count is tested first, so argv[1] is not touched when it is absent.
  if (argc < 2 || argc > 3 || std::strcmp(argv[1], "--help") == 0) {
    usage();
    // With one argument only --help leads here, which is a success; a wrong count is not.
    return argc == 2 ? 0 : 1;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cdp2pbm: cannot open %s\n", argv[1]);
    return 1;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  qvx::faxread::ImImage image = qvx::faxread::readImImage(bytes);
  for (const auto& f : image.fields)
    std::printf("%8zu %5u %s %02X\n", f.offset, f.length,
                qvx::faxread::identifierText(f.identifier).c_str(), f.flags);
  if (!image.error.empty()) {
    std::fprintf(stderr, "cdp2pbm: %s: %s\n", argv[1], image.error.c_str());
    return 1;
  }
  std::printf("image %u x %u, end codes %u\n", image.width, image.height, image.picture.endCodes);
  if (argc == 3 && !writePbm(argv[2], image.picture)) {
    std::fprintf(stderr, "cdp2pbm: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
