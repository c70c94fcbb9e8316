// A program of the build run as a user runs it, for tests.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

namespace qvx::test {

struct ProgramRun {
  int exit = -1;    // the exit status, -1 when it did not exit normally
  std::string out;  // standard output
  std::string err;  // standard error
};

// Runs argv[0] with the argument vector argv and the test's environment,
// less the variables whose names begin with one of `dropPrefixes`, plus
// `extraEnv` ("NAME=value"). Standard output and error go to files in
// `folder`, so the program never sees a terminal.
ProgramRun RunProgram(const std::vector<std::string>& argv,
                      const std::vector<std::string>& extraEnv,
                      const std::vector<std::string>& dropPrefixes, const std::string& folder);

// Starts the same way without waiting: the child's pid (-1 when it could not
// start); its output goes to "out.txt" and "err.txt" in `folder`.
pid_t StartProgram(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
                   const std::vector<std::string>& dropPrefixes, const std::string& folder);

}  // namespace qvx::test
