// The start that the description compilers share: "tool DESCRIPTION OUTPUT", --help, the description read whole.
#pragma once
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace qvx::tools {

// Answers -1 when the tool goes on with the description read into `text`,
// else the exit code to end with: 0 after --help (the usage, then `more`
// when given, on standard output), 2 for a wrong call, 1 when the
// description cannot be read.
inline int startDescriptionTool(int argc, char** argv, const char* name, const char* usage,
                                std::string& text, const char* more = nullptr) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(usage, stdout);
    if (more != nullptr) std::fputs(more, stdout);
    return 0;
  }
  if (argc != 3) {
    std::fputs(usage, stderr);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "%s: cannot read %s\n", name, argv[1]);
    return 1;
  }
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return -1;
}

}  // namespace qvx::tools
