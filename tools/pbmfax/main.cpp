// pbmfax: codes a PBM picture with the bilevel line encoder, or makes an IM
// image of a PBM or 8-bit PGM picture through monodith.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "encdrive.h"
#include "qvx/artbilevel/encline.h"
#include "imbitmap.h"
#include "qvx/artbilevel/monodith.h"
#include "pnm.h"

namespace {

// Reads the options, loads one picture and hands it to one of two writers: makeImage for an IM
// image, writeStream for the encoder's raw output. Options come first, and exactly two names,
// input and output, must follow them. Each writer checks the picture against its own limits before
// any output file is opened. Errors go to standard error with exit code 1; --help ends with 0 as
// soon as it is met.
void usage(FILE* to) {
  std::fputs(
      "usage: pbmfax [--alg N] [--in-piece N] [--out-piece N] IN.pbm OUT\n"
      "       pbmfax --im IN.pbm|IN.pgm OUT.cdp\n"
      "Without --im, writes the encoder's raw stream of a PBM picture:\n"
      "  --alg N        facsimile algorithm 0-6 (default 0)\n"
      "  --in-piece N   bytes of input handed over at a time (default 32000)\n"
      "  --out-piece N  size of the output buffer (default 32000)\n"
      "With --im, writes an IM image (dithered when the picture is grey).\n"
      "Widths above 4095 pixels cannot be made into an IM image.\n",
      to);
}

// Accepts the text only when strtoul used all of it, so "12x" and an empty string fail. The value
// is stored even when the answer is false, so callers must test the answer first.
bool number(const char* text, unsigned long low, unsigned long high, unsigned long& value) {
  char* end = nullptr;
  value = std::strtoul(text, &end, 10);
  return end != text && *end == '\0' && value >= low && value <= high;
}

int makeImage(const qvx::pbmfax::Pnm& picture, const char* path) {
  // bitmapOf narrows both sizes to 16 bits, so they have to be checked before it runs.
  if (picture.width > qvx::artconv::kMonoMaxWidth || picture.height > 0xFFFF) {
    std::fprintf(stderr, "pbmfax: %ux%u is too large for an IM image\n", picture.width,
                 picture.height);
    return 1;
  }
  FILE* out = std::fopen(path, "wb");
  if (out == nullptr) {
    std::fprintf(stderr, "pbmfax: cannot create %s\n", path);
    return 1;
  }
  // The image record points into this object's vectors, so it must live until monodith returns.
  qvx::pbmfax::Bitmap bitmap = qvx::pbmfax::bitmapOf(picture);
  int result = qvx::artconv::monodith(nullptr, bitmap.image, out);
  if (result != qvx::artconv::kMonoDone) {
    std::fprintf(stderr, "pbmfax: monodith ended with %d\n", result);
    return 1;
  }
  return 0;
}

int writeStream(const qvx::pbmfax::Pnm& picture, const char* path, unsigned long algorithm,
                unsigned long inPiece, unsigned long outPiece) {
  if (!picture.bitmap) {
    std::fputs("pbmfax: the raw stream needs a PBM picture (use --im for PGM)\n", stderr);
    return 1;
  }
  // encodeLines keeps the width and the work buffer length in 16 bits. At 32000 pixels the buffer
  // is 2 * 32000 + 64 = 64064 bytes, which still fits.
  if (picture.width > 32000) {
    std::fprintf(stderr, "pbmfax: width %u is too large\n", picture.width);
    return 1;
  }
  qvx::pbmfax::EncodeRun run =
      qvx::pbmfax::encodeLines(picture.data, picture.width, static_cast<unsigned>(algorithm), inPiece, outPiece);
  // The list is never empty, because encodeLines records a status after its first encoder call.
  uint16_t last = run.statuses.back();
  // The mask clears bit 0x2000, so the end status is accepted with or without it.
  if ((last & 0xDFFF) != qvx::artconv::kEncDone) {
    std::fprintf(stderr, "pbmfax: the encoder ended with status 0x%04X\n", last);
    return 1;
  }
  if (!qvx::pbmfax::writeFile(path, run.stream)) {
    std::fprintf(stderr, "pbmfax: cannot write %s\n", path);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  unsigned long algorithm = 0, inPiece = 32000, outPiece = 32000;
  bool image = false;
  int i = 1;
  for (; i < argc && std::strncmp(argv[i], "--", 2) == 0; ++i) {
    std::string option = argv[i];
    bool valued = option == "--alg" || option == "--in-piece" || option == "--out-piece";
    if (option == "--help") {
      usage(stdout);
      return 0;
    }
    if (option == "--im") {
      image = true;
      continue;
    }
    // Catches an unknown option as well as a known one with no argument after it.
    if (!valued || i + 1 >= argc) {
      usage(stderr);
      return 1;
    }
    const char* value = argv[++i];
    bool ok = option == "--alg"        ? number(value, 0, 6, algorithm)
              : option == "--in-piece" ? number(value, 1, 0xFFFFFFFF, inPiece)
                                       : number(value, 1, 0xFFFFFFFF, outPiece);
    if (!ok) {
      std::fprintf(stderr, "pbmfax: bad value %s for %s\n", value, option.c_str());
      return 1;
    }
  }
  if (argc - i != 2) {
    usage(stderr);
    return 1;
  }
  qvx::pbmfax::Pnm picture;
  std::string error;
  if (!qvx::pbmfax::readPnm(argv[i], picture, error)) {
    std::fprintf(stderr, "pbmfax: %s: %s\n", argv[i], error.c_str());
    return 1;
  }
  // With --im the piece sizes and the algorithm are still checked above but have no effect.
  return image ? makeImage(picture, argv[i + 1])
               : writeStream(picture, argv[i + 1], algorithm, inPiece, outPiece);
}
