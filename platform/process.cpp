// Process start with posix_spawn: the one place the system starts a program.
#include "qvx/process.h"

#include <signal.h>
#include <spawn.h>

extern char** environ;

namespace qvx::plat {
namespace {

class SpawnSetup {
 public:
  explicit SpawnSetup(const std::string& workDir) {
    posix_spawnattr_init(&attributes_);
    posix_spawn_file_actions_init(&actions_);
    // Group 0 makes the child leader of a new process group numbered by its own pid, so signals
    // sent to our group do not reach it.
    posix_spawnattr_setpgroup(&attributes_, 0);
    sigset_t none;
    sigemptyset(&none);
    // A signal mask survives exec; without this the child would start with whatever the calling
    // thread blocks.
    posix_spawnattr_setsigmask(&attributes_, &none);
    // The group and mask set above take effect only with these flags.
    posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);
    // The child's own working folder; ours stays as it is.
    if (!workDir.empty()) posix_spawn_file_actions_addchdir_np(&actions_, workDir.c_str());
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attributes_);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  int spawn(const std::string& program, char* const* argv, pid_t* pid) const {
    // A bare name is searched for in PATH. A relative path with a slash is resolved after the
    // folder change: bin/tool with workDir /w runs /w/bin/tool.
    const bool onPath = program.find('/') == std::string::npos;
    return onPath ? posix_spawnp(pid, program.c_str(), &actions_, &attributes_, argv, environ)
                  : posix_spawn(pid, program.c_str(), &actions_, &attributes_, argv, environ);
  }

 private:
  posix_spawnattr_t attributes_;
  posix_spawn_file_actions_t actions_;
};

}  // namespace

int startProcess(const std::string& program, const std::vector<std::string>& argv,
                 const std::string& workDir, pid_t* pid) {
  std::vector<char*> vector;
  // The pointers borrow argv's strings, which outlive the spawn call.
  for (const std::string& a : argv) vector.push_back(const_cast<char*>(a.c_str()));
  vector.push_back(nullptr);
  return SpawnSetup(workDir).spawn(program, vector.data(), pid);
}

}  // namespace qvx::plat
