// mkslides: writes a presentation of slides from a small text file.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "describe.h"
#include "slidwriter.h"

namespace {

const char kUsage[] =
    "usage: mkslides [--big-endian] [--plain] SLIDES PRESENTATION\n"
    "Writes PRESENTATION, a presentation document (document type 109, the input\n"
    "of the presentation filter), from the text file SLIDES (UTF-8).\n"
    "\n"
    "  --big-endian  write the stream in Macintosh byte order (its text in the\n"
    "                Macintosh code page) instead of little-endian (Latin-1)\n"
    "  --plain       write the bare presentation stream instead of a compound\n"
    "                document holding it as its stream \"PP40\"\n"
    "\n";

const char kFormat[] =
    "SLIDES: slides are separated by a line \"---\". A slide's first line is its\n"
    "title, the lines after it its body (one text). Lines starting with \"#\" are\n"
    "comments; \"master: TEXT\" before the first slide puts a text box on the\n"
    "master (it is read before the first slide).\n";

}  // namespace

// Options may stand anywhere; everything else, program name first, goes to startDescriptionTool,
// which is given `text` to fill. A result of zero or more is the exit code, and a negative one
// lets the run go on to build and write the document.
int main(int argc, char** argv) {
  bool big = false, compound = true;
  std::vector<char*> rest;
  // argv[0] is kept whatever its text, so the operands stay at rest[1] and rest[2]: "mkslides
  // --plain a b" leaves {mkslides, a, b}.
  for (int i = 0; i < argc; ++i) {
    if (i > 0 && std::strcmp(argv[i], "--big-endian") == 0)
      big = true;
    else if (i > 0 && std::strcmp(argv[i], "--plain") == 0)
      compound = false;
    else
      rest.push_back(argv[i]);
  }
  std::string text;
  const int start = qvx::tools::startDescriptionTool(static_cast<int>(rest.size()), rest.data(),
                                                     "mkslides", kUsage, text, kFormat);
  if (start >= 0) return start;

  // The whole document is built in memory before the output is opened, so an exception here leaves
  // an existing PRESENTATION untouched.
  std::string bytes;
  try {
    qvx::slid::test::Presentation p = qvx::slid::test::PresentationFromText(text);
    p.bigEndian = big;
    bytes = qvx::slid::test::WritePresentationFile(p, compound);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "mkslides: %s: %s\n", rest[1], e.what());
    return 1;
  }
  std::ofstream out(rest[2], std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a write error that shows only then still sets the state tested
  // next; on failure no partial file is left behind.
  out.close();
  if (!out) {
    std::fprintf(stderr, "mkslides: cannot write %s\n", rest[2]);
    std::remove(rest[2]);
    return 1;
  }
  return 0;
}
