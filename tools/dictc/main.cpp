// dictc: compiles a readable lemma list into a binary dictionary.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "dictc.h"

namespace {

void usage() {
  std::fprintf(stderr,
               "usage: dictc [options] LEMMA-LIST OUTPUT\n"
               "  --block-size N      bytes per block, 16-2048 (512)\n"
               "  --index-spacing N   word blocks per index point (1)\n"
               "  --kind N            0, 1 or 2 (0)\n"
               "  --level N           21-23 (23)\n"
               "  --language ID       language id (6011)\n"
               "  --content N         content byte (32)\n"
               "  --date MM/DD/YY     build date (01/01/26)\n");
}

bool number(const char* text, unsigned long max, unsigned long& value) {
  char* end = nullptr;
  value = std::strtoul(text, &end, 10);
  return *text && !*end && value <= max;
}

bool parseOption(const char* name, const char* value, qvx::dictc::CompileOptions& o) {
  unsigned long n = 0;
  if (!std::strcmp(name, "--date")) return o.date = value, true;
  if (!number(value, 65535, n)) return false;
  if (!std::strcmp(name, "--block-size")) o.blockSize = static_cast<uint32_t>(n);
  else if (!std::strcmp(name, "--index-spacing")) o.indexSpacing = static_cast<uint32_t>(n);
  else if (!std::strcmp(name, "--kind") && n < 256) o.kind = static_cast<uint8_t>(n);
  else if (!std::strcmp(name, "--level") && n < 256) o.level = static_cast<uint8_t>(n);
  else if (!std::strcmp(name, "--language")) o.language = static_cast<uint16_t>(n);
  else if (!std::strcmp(name, "--content") && n < 256) o.content = static_cast<uint8_t>(n);
  else return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  qvx::dictc::CompileOptions options;
  const char* files[2] = {nullptr, nullptr};
  int fileCount = 0;
  for (int i = 1; i < argc; ++i) {
    if (!std::strncmp(argv[i], "--", 2)) {
      if (i + 1 >= argc || !parseOption(argv[i], argv[i + 1], options)) {
        std::fprintf(stderr, "dictc: bad option %s\n", argv[i]);
        usage();
        return 2;
      }
      ++i;
    } else if (fileCount < 2) {
      files[fileCount++] = argv[i];
    } else {
      usage();
      return 2;
    }
  }
  if (fileCount != 2) {
    usage();
    return 2;
  }
  std::ifstream in(files[0]);
  if (!in) {
    std::fprintf(stderr, "dictc: cannot read %s\n", files[0]);
    return 1;
  }
  std::vector<qvx::dictc::LemmaEntry> lemmas;
  std::vector<uint8_t> image;
  std::string error;
  if (!qvx::dictc::readLemmaList(in, lemmas, error, &options.descriptors) ||
      !qvx::dictc::compileDictionary(lemmas, options, image, error)) {
    std::fprintf(stderr, "dictc: %s: %s\n", files[0], error.c_str());
    return 1;
  }
  std::ofstream out(files[1], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "dictc: cannot write %s\n", files[1]);
    return 1;
  }
  return 0;
}
