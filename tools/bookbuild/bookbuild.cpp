// bookbuild: builds an on-line book from the command line.
#include <cstdio>
#include <cstring>

namespace {

constexpr char kUsage[] =
    "usage: bookbuild --help\n"
    "\n"
    "Builds an on-line book (.boo) from one source document.\n"
    "The build itself is not wired up yet: for now the program only shows\n"
    "this text, which proves that it and the build libraries load.\n"
    "\n"
    "  --help   show this text and exit\n"
    "\n"
    "Exit status: 0 after --help, 2 for anything else.\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  std::fputs(kUsage, stderr);
  return 2;
}
