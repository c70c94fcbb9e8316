// Inside the build manager: the steps of a build and their helpers.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "qvx/buildcmn/language.h"
#include "qvx/qvxerror.h"
#include "qvx/buildcmn/stagemsg.h"
#include "qvx/msgnumbers.h"
#include "qvx/buildcmn/records.h"
#include "qvx/buildcmn/stage.h"
#include "qvx/bif/writer.h"

struct Q7BookInfo;

namespace qvx::bm {

// ---- messages (bmmsg.cpp) ---------------------------------------------------------
// Message numbers of the build manager's own (the rest are the system's).
inline constexpr int kMsgIncomplete = msgno::kBuildCannotRunIsMissingFromBuildRecord;  // 1206
inline constexpr int kMsgPathTooLong = msgno::kPathIsTooLongAtMostCharactersFit;  // 1208
inline constexpr int kMsgNotNamed = msgno::kNotebookDoesNotNameIts;  // 1212: a file name left empty
// The code the BIF step returns after a failure it has reported.
inline constexpr uint16_t kBifFailed = 1020;
// The converter's code for a cancelled conversion.
inline constexpr uint16_t kConversionCancelled = msgno::kBookConversionWasCancelled;

// A message of the build driver: handle 0, no component. Every message but a
// debug trace marks the build (a build with messages ends with 1203).
template <typename... Args>
void driverMessage(BUILDINFO* build, int number, const char* format, Args... args) {
  writeStageMessage({0, nullptr, build}, MessageMark::kMarkBuild, number, format, args...);
}

// A fatal exit of the build: message `number` (marking the build), then
// the build ends with `code`, caught once at its entry.
template <typename... Args>
[[noreturn]] void stopBuild(BUILDINFO* build, uint16_t code, int number, const char* format,
                            Args... args) {
  driverMessage(build, number, format, args...);
  throw qvx::StageExit(code);
}

// The file name of a source path, as message 6500 shows it.
inline const char* sourceFileName(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash != nullptr ? slash + 1 : path;
}

// Runs body at an exported entry: nothing is thrown past it. A fatal exit
// has written its message; running out of memory writes message 502, any
// other fault message 6500; the entry then answers `failed`. Message 6500
// names the entry's own file and line (where the fault left the body), so
// that faults of different entries can be told apart; a fault thrown inside
// the C++ library has no place of its own to report. The place comes from
// the compiler's builtins: the clang of CI has no std::source_location.
template <typename Body, typename Result>
Result guarded(BUILDINFO* build, Body body, Result failed,
               const char* entryFile = __builtin_FILE(), int entryLine = __builtin_LINE()) noexcept {
  try {
    return body();
  } catch (const qvx::StageExit&) {
  } catch (const std::bad_alloc&) {
    driverMessage(build, -msgno::kNotEnoughMemoryIsAvailableToContinue, "");
  } catch (...) {
    driverMessage(build, -msgno::kInternalErrorInAtLine, "%s %d", sourceFileName(entryFile), entryLine);
  }
  return failed;
}

// The name of the first part a build needs that the record lacks (the
// notebook's parts and the settings' directories), or empty.
std::string missingPart(const BUILDINFO* build);
// missingPart plus message 1206 when something is missing. True when the
// record is whole.
bool recordIsWhole(BUILDINFO* build);

// A path for a fixed field: false after message 1208 (with `component`,
// null for the driver) when it does not fit into size bytes.
bool fitsField(BUILDINFO& build, const std::string& path, size_t size, const char* component);

// The cancel word is set.
bool cancelled(BUILDINFO& build);

// ---- modules (loaded.cpp) -----------------------------------------------------------
// A module loaded by its Windows-style name from a folder, freed when the
// object ends unless it was freed before.
class LoadedModule {
 public:
  LoadedModule(std::string_view dir, std::string_view name);
  ~LoadedModule();
  LoadedModule(const LoadedModule&) = delete;
  LoadedModule& operator=(const LoadedModule&) = delete;

  bool load();
  // The entry's address, null when the module lacks it.
  void* entry(const char* name) const;
  // Frees the module: false when that failed.
  bool free();
  // The file the module is loaded from (what messages name).
  const std::string& path() const { return path_; }
  // The module as message 506 names it: its file and why it did not load.
  std::string shown() const;

 private:
  std::string request_;  // "<dir>/<NAME>.DLL", as the system names it
  std::string path_;     // "<dir>/<name>.so"
  std::string why_;      // the loader's reason after a failed load
  void* handle_ = nullptr;
};

// ---- the BIF head (bifhead.cpp) -------------------------------------------------------
// Quoting and the literal "<" of BIF text belong to formats/bif.
using qvx::bif::literalText;
using qvx::bif::massageText;
// The pieces of the head, in order, each with its CR LF line ends (the
// first has none).
std::vector<std::string> bifHeadPieces(const BBOINFO& notebook, const LANGDATA& language,
                                       const char* codePageName);

// ---- the BIF step (buildbif.cpp) --------------------------------------------------------
// Writes the BIF head, runs the recogniser and the two filters. 0, or 1020
// after a reported failure; a cancel returns 0. The step's work files go
// again on failure or cancel unless in debug mode.
uint16_t BuildBIF(BUILDINFO& build);
// Name of a document type for message 564 (types 0-63), else null.
const char* documentTypeName(int type);
// Text of a filter result 1-17, else null.
const char* filterResultText(int result);
// The filter result says a write failed.
bool isWriteResult(int result);

// ---- the converter (buildboo.cpp) ---------------------------------------------------------
// Runs the converter on the build's BIF: 0 or the absolute value of its code.
uint16_t BuildBOO(BUILDINFO& build);
// Loads the converter from dir and calls its entry. When it cannot be had:
// message 506 (or 546), and info's result is that number.
void callConverter(BUILDINFO* build, Q7BookInfo& info, const std::string& dir);

// ---- what the book path may name (bookpath.cpp) --------------------------------------------
// Each ends the build through stopBuild when the path is refused.
// A document that is a pipe, a device or a folder: message 1220.
void refuseIrregularDocument(BUILDINFO& build);
// A book path that names the document, the rules file, the settings or a
// file of the install or module folders (1216), or no regular file (1218).
void refuseBookOverInput(BUILDINFO& build);
// A book path that names a picture the intermediate stream refers to (1216).
void refuseBookOverPictures(BUILDINFO& build, const std::string& stream);

// ---- the driver (driver.cpp) --------------------------------------------------------------
void CleanupBuild(BUILDINFO& build);

// ---- the reader program (reader.cpp) ------------------------------------------------------
// "\\.\PIPE\B" and the process id's first 7 digits, with "." and up to 3 more
// when it has more; empty for id 0.
std::string pipeNameFor(unsigned long long processId);
// The blank-separated words of a parameter text; a double-quoted stretch
// keeps its blanks (the quotes go).
std::vector<std::string> splitWords(std::string_view text);
// Starts program with arguments (arguments[0] is the program as named), in a
// new process group, with workDir as its working directory (empty: ours).
// 0 with *pid, else a Windows error number (and the system's in *why).
int startReader(const std::string& program, const std::vector<std::string>& arguments,
                const std::string& workDir, pid_t* pid, int* why = nullptr);

}  // namespace qvx::bm
