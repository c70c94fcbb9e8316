// Starting the reader program on a finished book, and the name of a build
// process's message pipe.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "bm.h"
#include "qvx/buildmgr.h"
#include "qvx/module.h"
#include "qvx/process.h"
#include "qvx/buildcmn/paths.h"
#include "qvx/winerr.h"

namespace qvx::bm {
namespace {

constexpr char kPipePrefix[] = "\\\\.\\PIPE\\B";

// A settings field without its leading blanks (bounded by the field).
template <size_t N>
std::string trimmedLeft(const char (&field)[N]) {
  std::string_view text(field, strnlen(field, N));
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return std::string(text);
}

// The program as named when it is an executable file; else the name
// resolved the way the system finds its programs ("QUIREPK.EXE" ->
// "quirepk"). A name without a folder is looked for on the PATH.
std::vector<std::string> programCandidates(const std::string& program) {
  std::vector<std::string> candidates{program};
  size_t slash = program.rfind('/');
  std::string dir = slash == std::string::npos ? "" : program.substr(0, slash == 0 ? 1 : slash);
  std::string name = slash == std::string::npos ? program : program.substr(slash + 1);
  std::string resolved = qvx::plat::programPath(dir, name);
  if (resolved != program) candidates.push_back(resolved);
  return candidates;
}

}  // namespace

std::string pipeNameFor(unsigned long long processId) {
  if (processId == 0) return {};
  const std::string digits = std::to_string(processId);
  std::string name = kPipePrefix + digits.substr(0, 7);
  if (digits.size() > 7) name += "." + digits.substr(7, 3);
  return name;
}

std::vector<std::string> splitWords(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false, quoted = false;
  for (char c : text) {
    if (c == '"') {
      quoted = !quoted;
      inWord = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

int startReader(const std::string& program, const std::vector<std::string>& arguments,
                const std::string& workDir, pid_t* pid, int* why) {
  int error = ENOENT;
  for (const std::string& candidate : programCandidates(program)) {
    // In a group of its own: the caller's Ctrl-C does not reach the reader.
    error = qvx::plat::startProcess(candidate, arguments, workDir, pid);
    if (error == 0) return 0;
  }
  if (why != nullptr) *why = error;
  return qvx::plat::winErrorFromErrno(error);
}

}  // namespace qvx::bm

using namespace qvx::bm;

namespace {
uint16_t startSkim4(BUILDINFO* build) {
  if (!recordIsWhole(build)) return 1;
  if (build->pQ7Settings->pS4TmpSet == nullptr) {
    driverMessage(build, -kMsgIncomplete, "%s", "the reader settings");
    return 1;
  }
  const SKIM4INFO& reader = *build->pQ7Settings->pS4TmpSet;
  const std::string program = trimmedLeft(reader.szPath);
  if (program.empty()) {
    driverMessage(build, -qvx::msgno::kReaderProgramCannotBeStarted, "%s", "(the settings' Skim4Path is empty)");
    return 1;
  }
  std::vector<std::string> arguments{program, build->pBBOInfo->pBBOGenInfo->szBookFName};
  for (std::string& word : splitWords(std::string_view(reader.szParms, strnlen(reader.szParms, sizeof reader.szParms)))) arguments.push_back(std::move(word));
  pid_t pid = 0;
  // The reader runs on its own; nobody waits for it.
  int why = 0;
  if (int error = startReader(program, arguments, trimmedLeft(reader.szWorkDir), &pid, &why))
    driverMessage(build, -qvx::msgno::kReaderProgramCannotBeStarted, "%s",
                  (program + " (" + std::strerror(why) + ", error " + std::to_string(error) + ")").c_str());
  return 0;
}
}  // namespace

QVX_API uint16_t StartSkim4(BUILDINFO* build) {
  return guarded(build, [&] { return startSkim4(build); }, uint16_t{1});
}

QVX_API void BuildPipeName(char* name) {
  if (name == nullptr) return;
  name[0] = '\0';
  guarded(nullptr, [&] {
    return qvx::copyField(name, QVX_PIPE_NAME_SIZE, pipeNameFor(static_cast<unsigned long long>(getpid())));
  }, false);
}
