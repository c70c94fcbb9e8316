// Process start: a program run with an argument vector, never through a shell.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

namespace qvx::plat {

// Starts program with the argument vector argv (argv[0] first) in a process
// group of its own, so that a terminal's interrupt meant for the caller does
// not reach it, with no signal blocked and in workDir (empty: the caller's
// folder). A name without a folder is looked for on the PATH. Answers 0 with
// the child's id in *pid, or the errno of the failure. Nobody is made to wait
// for the child: that is the caller's business.
int startProcess(const std::string& program, const std::vector<std::string>& argv,
                 const std::string& workDir, pid_t* pid);

}  // namespace qvx::plat
