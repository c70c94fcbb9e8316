// Runs a program of a test and collects its output and exit status.
#include "runprogram.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

extern char** environ;

namespace qvx::test {
namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

bool Dropped(const std::string& entry, const std::vector<std::string>& prefixes) {
  for (const std::string& prefix : prefixes)
    if (entry.rfind(prefix, 0) == 0) return true;
  return false;
}

}  // namespace

pid_t StartProgram(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
                   const std::vector<std::string>& dropPrefixes, const std::string& folder) {
  if (argv.empty()) return -1;
  const std::string out = folder + "/out.txt", err = folder + "/err.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<std::string> args = argv, env;
  for (char** e = environ; *e != nullptr; ++e)
    if (!Dropped(*e, dropPrefixes)) env.emplace_back(*e);
  env.insert(env.end(), extraEnv.begin(), extraEnv.end());
  std::vector<char*> av, ev;
  for (std::string& a : args) av.push_back(a.data());
  for (std::string& e : env) ev.push_back(e.data());
  av.push_back(nullptr);
  ev.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, av[0], &actions, nullptr, av.data(), ev.data());
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

ProgramRun RunProgram(const std::vector<std::string>& argv,
                      const std::vector<std::string>& extraEnv,
                      const std::vector<std::string>& dropPrefixes, const std::string& folder) {
  ProgramRun run;
  pid_t pid = StartProgram(argv, extraEnv, dropPrefixes, folder);
  int status = 0;
  if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
    run.exit = WEXITSTATUS(status);
  run.out = ReadAll(folder + "/out.txt");
  run.err = ReadAll(folder + "/err.txt");
  return run;
}

}  // namespace qvx::test
