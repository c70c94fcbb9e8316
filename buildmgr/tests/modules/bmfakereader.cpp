// A reader program for the tests: writes what it was started with into the
// file named by its last argument (written beside it and renamed, so the
// file appears whole).
#include <unistd.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  std::string target = argv[argc - 1];
  std::string partial = target + ".part";
  FILE* f = std::fopen(partial.c_str(), "w");
  if (f == nullptr) return 1;
  for (int i = 0; i < argc; ++i) std::fprintf(f, "arg:%s\n", argv[i]);
  char cwd[4096] = "";
  if (getcwd(cwd, sizeof cwd) == nullptr) cwd[0] = '\0';
  std::fprintf(f, "cwd:%s\n", cwd);
  std::fprintf(f, "own-group:%d\n", getpgrp() == getpid() ? 1 : 0);
  std::fprintf(f, "pid:%d\n", static_cast<int>(getpid()));
  std::fclose(f);
  return std::rename(partial.c_str(), target.c_str()) == 0 ? 0 : 1;
}
