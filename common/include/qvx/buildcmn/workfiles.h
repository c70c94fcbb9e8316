// Work files of a build: the work folder, the instance base name
// ("BW" and six digits) and the extension of the stage that owns the file.
// Every extension is spelled here once, in lower case, so that all stages
// name the same file the same way.
#pragma once
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "qvx/export.h"
#include "qvx/os.h"
#include "qvx/buildcmn/paths.h"
#include "qvx/buildcmn/records.h"

namespace qvx::ext {
// Build manager
inline constexpr char kBif[] = ".bif";  // book input format
inline constexpr char kIcf[] = ".icf";  // intermediate stream of the read filter
inline constexpr char kFpi[] = ".fpi";  // picture catalogue / picture list
// Book converter
inline constexpr char kFif[] = ".fif";  // pass 0 output
inline constexpr char kFp1[] = ".fp1";  // pass 1 records
inline constexpr char kFfn[] = ".ffn";  // footnotes
inline constexpr char kFt[] = ".ft";    // prescan files ".ft0" to ".ft9": kFt + digit
inline constexpr char kInt[] = ".int";  // book interchange file
inline constexpr char kBoo[] = ".boo";  // the book before it is put at its path
inline constexpr char kBooNew[] = ".new.boo";  // the same when the book path names the ".boo" one
inline constexpr char kFmg[] = ".fmg";  // book file builder's log (debug)
inline constexpr char kTsr[] = ".tsr";  // book file builder's work files
inline constexpr char kFxt[] = ".fxt";
inline constexpr char kFrf[] = ".frf";
inline constexpr char kPic[] = ".pic";  // folder of converted pictures
// Picture converter: its two work lists
inline constexpr char kFbl[] = ".fbl";  // low-resolution forms
inline constexpr char kFbg[] = ".fbg";  // high-resolution forms
}  // namespace qvx::ext

namespace qvx {
// Base name of the converter's work files when it is given none.
inline constexpr char kDefaultInstanceID[] = "~qvxbibo";

// workDir / instanceID + ext.
inline std::string workFilePath(std::string_view workDir, std::string_view instanceID,
                                std::string_view ext) {
  std::string name(instanceID);
  name += ext;
  return joinPath(workDir, name);
}

// The work files of a conversion that only its own stages write and read
// back (passes 0 to 2, the prescan copies, the builder's three), held in
// memory while the scope lasts (qvx::os::holdInMemory): the same bytes,
// without the file system's cost. Debug mode holds none, so that every
// work file stays on disk to be looked at; nor does a conversion whose
// input is too large for its work files to fit the memory limit (a
// conversion holds some 2.4 times its input at once), which would only
// copy them twice. Whatever is still held when the scope ends goes to
// disk, where it would have been.
class HeldWorkFiles {
 public:
  static constexpr std::size_t kLargestInput = os::kHeldBytesLimit / 2;

  HeldWorkFiles(std::string_view workDir, std::string_view instanceID, bool debug, const char* input) {
    struct stat info {};
    if (debug || (input != nullptr && os::fileStatus(input, &info) == 0 &&
                  static_cast<std::size_t>(info.st_size) > kLargestInput))
      return;
    for (const char* ext : {ext::kFif, ext::kFp1, ext::kFfn, ext::kInt, ext::kTsr, ext::kFxt, ext::kFrf})
      paths_.push_back(workFilePath(workDir, instanceID, ext));
    for (char digit = '0'; digit <= '9'; ++digit)
      paths_.push_back(workFilePath(workDir, instanceID, std::string(ext::kFt) + digit));
    for (const std::string& path : paths_) os::holdInMemory(path.c_str());
  }
  ~HeldWorkFiles() {
    for (const std::string& path : paths_) os::stopHolding(path.c_str());
  }
  HeldWorkFiles(const HeldWorkFiles&) = delete;
  HeldWorkFiles& operator=(const HeldWorkFiles&) = delete;

 private:
  std::vector<std::string> paths_;
};
}  // namespace qvx

// Size of an instance base name field (8 characters and the NUL) and of a
// temporary name (12 characters and the NUL).
#define QVX_INSTANCE_ID_SIZE 9
#define QVX_TEMP_NAME_SIZE 13

// The first free base name "BW000000" to "BW065535" in the work folder
// (szWorkDir of the settings): one that no file of any extension uses,
// matched without regard to case. Returns 0; 1 when the folder cannot be
// searched or every name is taken (baseName then holds the last name tried).
QVX_API uint16_t GetNewInstanceID(char* baseName, BUILDINFO* build);
// A random short name "XXXXXXXX.XXX" ending in digits of the current time.
// Returns 0; 8 when given no buffer.
QVX_API uint16_t tempFileName(char* name);
// Proves that a file can be written at path. useTempName: path is a folder
// and a fresh temporary file in it is created and removed. Otherwise path is
// a file (the book): when it does not exist it is created and removed; when
// it exists it is left untouched and its folder is probed instead; an
// existing path that is not a regular file (a device, a pipe, a folder) is
// refused. An existing file is never replaced. Returns 0, else non-zero.
QVX_API uint16_t verifyOutputDirectory(const char* path, int32_t useTempName);
// 1 when path names nothing or a regular file (links followed), else 0.
QVX_API int32_t QvxIsRegularOrAbsent(const char* path);
// 1 when both paths name one existing file (device and inode, links
// followed, hard links too), else 0.
QVX_API int32_t QvxSameFile(const char* first, const char* second);
// 0 when path exists and is a regular file, else 1.
QVX_API uint16_t CheckForFileExist(const char* path);
// 0 when the file opens for update, 2 when it does not exist, else the
// Windows error number of the failure.
QVX_API uint16_t q7DosOpen(const char* path);
