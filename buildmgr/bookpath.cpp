// What the book path may name: never a file the build reads or the installation holds, never a device or a pipe.
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bm.h"
#include "qvx/path.h"
#include "qvx/buildcmn/settings.h"
#include "qvx/buildcmn/workfiles.h"
#include "qvx/os.h"

namespace qvx::bm {
namespace {

constexpr char kRecordHead[] = "\x1B\x1DIGR";  // a picture of the intermediate stream
constexpr int kFieldEnd = 0x1F, kRecordEnd = 0x1E;

// The two paths name one folder.
bool sameFolder(const struct stat& folder, const std::string& path) {
  struct stat info {};
  return qvx::os::fileStatus(path.c_str(), &info) == 0 && info.st_dev == folder.st_dev &&
         info.st_ino == folder.st_ino;
}

// `from` is folder or lies below it (the root itself holds everything and
// counts as no installation's folder).
bool withinFolder(const struct stat& folder, std::filesystem::path from) {
  for (; !from.empty() && from != from.root_path(); from = from.parent_path())
    if (sameFolder(folder, from.string())) return true;
  return false;
}

// path names an existing file of folder or below it: as named (a link in
// the folder is the installation's too), or where a link leads.
bool heldBy(const char* path, const char* folder) {
  struct stat folderInfo {}, fileInfo {};
  if (*folder == '\0' || qvx::os::fileStatus(folder, &folderInfo) != 0 ||
      qvx::os::linkStatus(path, &fileInfo) != 0)
    return false;
  if (withinFolder(folderInfo, std::filesystem::path(path).parent_path())) return true;
  std::unique_ptr<char, decltype(&::free)> real(::realpath(path, nullptr), &::free);
  return real && withinFolder(folderInfo, std::filesystem::path(real.get()).parent_path());
}

[[noreturn]] void refuse(BUILDINFO& build, const char* what) {
  const char* book = build.pBBOInfo->pBBOGenInfo->szBookFName;
  stopBuild(&build, 1, -msgno::kBookFileWouldReplaceOfThisBuild, "%s %s", book, what);
}

// The picture names of an intermediate stream: the first field of each
// picture record, as the write filter reads it (printable bytes only).
std::vector<std::string> pictureNames(BUILDINFO& build, const std::string& stream) {
  std::vector<std::string> names;
  FILE* file = qvx::os::openStream(stream.c_str(), "rb");
  // The write filter could not read it either.
  if (file == nullptr) stopBuild(&build, 1, -msgno::kDocumentCannotBeRead, "%s", stream.c_str());
  std::string all;
  char chunk[64 * 1024];
  for (size_t got; (got = qvx::os::readStream(chunk, sizeof chunk, file)) > 0;) all.append(chunk, got);
  qvx::os::closeStream(file);
  for (size_t at = all.find(kRecordHead); at != std::string::npos; at = all.find(kRecordHead, at)) {
    at += sizeof kRecordHead - 1;
    std::string name;
    for (; at < all.size() && all[at] != kFieldEnd && all[at] != kRecordEnd; ++at)
      if (static_cast<unsigned char>(all[at]) >= 32) name.push_back(all[at]);
    names.push_back(name);
  }
  return names;
}

}  // namespace

void refuseIrregularDocument(BUILDINFO& build) {
  const char* document = build.pBBOInfo->pBBOGenInfo->szDocFName;
  if (!QvxIsRegularOrAbsent(document))
    stopBuild(&build, 1, -msgno::kIsNotRegularFile, "%s %s", document, "document");
}

void refuseBookOverInput(BUILDINFO& build) {
  const BBOGENINFO& gen = *build.pBBOInfo->pBBOGenInfo;
  const DEFAULTINFO& dirs = *build.pQ7Settings->pQ7TmpSet;
  const char* book = gen.szBookFName;
  for (auto [input, what] : {std::pair{gen.szDocFName, "document"},
                             std::pair{gen.szRulesFName, "rules file"}}) {
    if (QvxSameFile(book, input)) refuse(build, what);
  }
  if (QvxIsSettingsFile(book)) refuse(build, "settings file");
  // Dictionaries, language data, modules, default settings: all the
  // installation's, in its install and module folders.
  if (heldBy(book, dirs.szInstallDir) || heldBy(book, dirs.szDLLDir)) refuse(build, "installed files");
  if (!QvxIsRegularOrAbsent(book))
    stopBuild(&build, 1, -msgno::kBookFileIsNotRegularFile, "%s", book);
}

void refuseBookOverPictures(BUILDINFO& build, const std::string& stream) {
  const BBOGENINFO& gen = *build.pBBOInfo->pBBOGenInfo;
  // A relative name is looked for where the build runs, beside the
  // document and beside the BIF.
  const std::string folders[] = {"", std::filesystem::path(gen.szDocFName).parent_path().string(),
                                 std::filesystem::path(build.szBIFName).parent_path().string()};
  for (const std::string& picture : pictureNames(build, stream)) {
    if (picture.empty()) continue;
    for (const std::string& folder : folders)
      if ((folder.empty() || picture[0] != '/') &&
          QvxSameFile(gen.szBookFName, joinPath(folder, picture).c_str()))
        refuse(build, "picture");
  }
}

}  // namespace qvx::bm
