// The end of every conversion, whether it ran through or was ended: close
// the files, free the state, and (unless debug mode keeps them) remove the
// work files of this conversion. Only files named with this conversion's
// base name, its ".pic" folder and the pictures its picture list names in
// the work folder are removed; other files of the work folder are left
// alone, and nothing is removed through a shell.
#include <strings.h>
#include <sys/stat.h>

#include <cstring>
#include <functional>
#include <string>

#include "ground/context/abort.h"
#include "ground/context/convmsg.h"
#include "driver.h"
#include "qvx/os.h"
#include "qvx/buildcmn/oswrap.h"
#include "qvx/piclist/piclist.h"
#include "qvx/qvxmem.h"
#include "qvx/buildcmn/workfiles.h"
#include "ground/context/stages.h"
#include "ground/words/unistr.h"
#include "workfiles/workfile.h"
#include "qvx/msgnumbers.h"
#include "qvx/path.h"

namespace qvx::conv {

namespace {


// The result after a clean-up step ended with code: the first failure
// counts; a failure after a positive code turns the result negative.
int16_t combine(int16_t result, int16_t code) {
  if (result == 0) return code;
  if (result > 0) return static_cast<int16_t>(code > 0 ? -code : code);
  return result;
}

bool sameFile(const struct stat& a, const char* path) {
  struct stat b;
  return path != nullptr && qvx::os::fileStatus(path, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes a plain file, but never the caller's input or book.
void removeWorkFile(const Q7BookInfo& info, const std::string& path) {
  struct stat st;
  if (qvx::os::linkStatus(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  if (sameFile(st, info.pszInFile) || sameFile(st, info.pszBookFile)) return;
  qvx::os::removeFile(path.c_str());
}

// Every name in folder that matches pattern, as "folder/name".
template <typename Visit>
void forEachMatch(const std::string& folder, const std::string& pattern, Visit visit) {
  std::string search = joinPath(folder, pattern);
  void* handle = nullptr;
  QVXFINDDATA entry{};
  uint32_t count = 1;
  if (QvxFindFirst(search.c_str(), &handle, &entry, sizeof entry, &count) != 0 || count == 0)
    return;
  do {
    visit(joinPath(folder, entry.cFileName), entry);
    count = 1;
  } while (QvxFindNext(handle, &entry, sizeof entry, &count) == 0 && count == 1);
  QvxFindClose(handle);
}

// The folder without its closing "/".
std::string folderOf(const char* dir) {
  std::string folder = dir ? dir : "";
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

bool endsWithNoCase(const std::string& text, const char* tail) {
  size_t n = std::strlen(tail);
  return text.size() >= n && strncasecmp(text.c_str() + text.size() - n, tail, n) == 0;
}

void removePictureFolder(const Q7BookInfo& info) {
  std::string folder = buildFileName(info, qvx::ext::kPic);
  if (!FileIsADirectory(folder.c_str())) return;
  forEachMatch(folder, "*.*", [&](const std::string& path, const QVXFINDDATA&) {
    removeWorkFile(info, path);
  });
  qvx::os::removeFolder(folder.c_str());  // a failure leaves the folder: no harm
}

void removeWorkFiles(const Q7BookInfo& info) {
  using namespace qvx::ext;
  for (const char* ext : {kFp1, kFfn, kFif, kInt, kBoo, kBooNew, kFmg})
    removeWorkFile(info, buildFileName(info, ext));
  std::string picList = buildFileName(info, kFpi);
  bool hasWorkDir = info.szWorkDir != nullptr && info.szWorkDir[0] != '\0';
  if (hasWorkDir) DelPicInFPI(picList.c_str(), info.szWorkDir);
  removeWorkFile(info, picList);
  for (char digit = '0'; digit <= '9'; ++digit)
    removeWorkFile(info, buildFileName(info, (std::string(kFt) + digit).c_str()));
  removePictureFolder(info);
  if (!hasWorkDir) return;
  // What is left of this conversion's base name in the work folder.
  std::string folder = folderOf(info.szWorkDir);
  forEachMatch(folder, std::string(baseName(info)) + ".*",
               [&](const std::string& path, const QVXFINDDATA& entry) {
                 if (!(entry.dwFileAttributes & QVX_FILE_ATTRIBUTE_DIRECTORY))
                   removeWorkFile(info, path);
               });
  // A work folder of the build's own (".bnt") goes too, but only when
  // nothing is left in it (rmdir removes no folder that holds anything).
  if (endsWithNoCase(folder, ".bnt")) qvx::os::removeFolder(folder.c_str());
}

void closeAllFiles(ConverterState& state, int16_t& result) {
  int16_t closed = 0;
  // A failing close takes its file off the list, so this ends.
  while (state.openFiles != nullptr) {
    try {
      closed = static_cast<int16_t>(closed + Q7Fcloseall(state));
    } catch (const qvx::StageExit& e) {
      ++closed;
      result = combine(result, exitCode(e));
    }
  }
  if (closed > 0) convTrace(state.sink, kCompDriver, msgno::kWorkFilesWereStillOpenAtEndOf, "%d", closed);
}

// The state's texts and lists all come from the run pool: one release.
void freeState(ConverterState& state) {
  Q7Global& g = state.g;
  FreeUniStrings(state.uni);
  g.pTopicAnchor = g.pCurrentTopic = nullptr;
  state.topicKeys = {};
  g.usTopicCount = 0;
  for (AttribInfoNode*& list : g.pAttribInfo) list = nullptr;
  g.pTempLines = nullptr;
  g.pSRLISActiveRealID = g.pPICname = g.puzTitleComment = g.puzLanguage = nullptr;
  g.puzTagStartChar = g.puzTagEndChar = nullptr;
  state.lineBuffer = nullptr;
  state.pool.clear();
}

void closeStringService(ConverterState& state) {
  int32_t& token = state.lToken;
  if (token == 0) return;
  int32_t rc = Scm_Sclose(token);
  token = 0;
  if (rc != 0) q7bFail(state.sink, msgno::kStringServiceOfBookConverterCannotBeClosed, "%d", rc);
}

}  // namespace

void DelPicInFPI(const char* picList, const char* workDir) {
  FILE* list = qvx::os::openStream(picList, "r");
  if (list == nullptr) return;
  std::string folder = folderOf(workDir) + "/";
  std::string text;
  while (piclist::readLine(list, text)) {
    // A line longer than the list allows was not written by the converter.
    if (text.size() > piclist::kMaxLine) continue;
    piclist::Line line = piclist::parse(text);
    if (line.present < 3) continue;
    // Only a file inside the work folder, never one reached through "..".
    const std::string& path = line.fileName();
    if (path.compare(0, folder.size(), folder) != 0 || path.find("/../") != std::string::npos ||
        path.ends_with("/.."))
      continue;
    struct stat st;
    if (qvx::os::linkStatus(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
      qvx::os::removeFile(path.c_str());
  }
  qvx::os::closeStream(list);
}

int16_t cleanupBif2Boo(ConverterState& state, int16_t code) {
  int16_t result = code;
  const ConverterStages& stages = state.stages;
  auto step = [&](const std::function<void()>& body) {
    try {
      body();
    } catch (const qvx::StageExit& e) {
      result = combine(result, exitCode(e));
    }
  };
  step([&] {
    if (state.sink.debug && stages.printDebugCounters) stages.printDebugCounters(state);
  });
  step([&] {
    if (stages.freeFifCols == nullptr) return;
    if (int16_t rc = stages.freeFifCols(state)) {
      convMessage(state.sink, kCompDriver, -rc, "Error: bookconv, FreeFifCols");
      Q7Abort(rc);
    }
  });
  closeAllFiles(state, result);
  step([&] { closeStringService(state); });
  step([&] {
    if (!state.sink.debug) removeWorkFiles(*state.info);
  });
  step([&] { freeState(state); });
  return result;
}

}  // namespace qvx::conv
