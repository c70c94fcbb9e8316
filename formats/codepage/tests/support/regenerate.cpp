// Test help: runs a committed table generator into a scratch folder.
#include "regenerate.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

// Runs a generator script as a child process in a fresh temporary folder and hands back the text
// of the files it wrote. A missing tool gives nullopt, so a caller can skip; a failed run or an
// unreadable file throws. The single-file call goes through the several-file one, and committed
// sources are read by the same binary reader, so both sides compare byte for byte.
extern char** environ;

namespace qvx::testing {
namespace {

bool onPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path != nullptr ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');)
    if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
  return false;
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

std::string readSourceFile(const std::string& relativePath) {
  return readFile(std::filesystem::path(QVX_SOURCE_DIR) / relativePath);
}

std::optional<std::vector<std::string>> regenerateAll(const std::string& script,
                                                      const std::vector<std::string>& files) {
  if (!onPath("python3") || !onPath("iconv")) return std::nullopt;
  std::string dirTemplate = (std::filesystem::temp_directory_path() / "qvxgenXXXXXX").string();
  // mkdtemp replaces the X's in place, so from here on dirTemplate holds the real folder name,
  // which the script gets as its only argument.
  if (::mkdtemp(dirTemplate.data()) == nullptr) throw std::runtime_error("no scratch folder");
  std::string scriptPath = std::string(QVX_SOURCE_DIR) + "/tools/" + script;
  char* argv[] = {const_cast<char*>("python3"), scriptPath.data(), dirTemplate.data(), nullptr};
  pid_t pid = 0;
  int status = -1;
  // The order matters: status means something only once waitpid has returned this child, and the
  // exit code only if the child exited normally.
  if (posix_spawnp(&pid, "python3", nullptr, nullptr, argv, environ) != 0 ||
      waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error(script + " failed");
  std::vector<std::string> texts;
  // All texts must be in memory before the folder is removed below.
  for (const std::string& file : files) texts.push_back(readFile(std::filesystem::path(dirTemplate) / file));
  std::filesystem::remove_all(dirTemplate);
  return texts;
}

std::optional<std::string> regenerate(const std::string& script, const std::string& file) {
  std::optional<std::vector<std::string>> texts = regenerateAll(script, {file});
  if (!texts) return std::nullopt;
  // One file was asked for, so the list holds exactly one text.
  return texts->front();
}

}  // namespace qvx::testing
