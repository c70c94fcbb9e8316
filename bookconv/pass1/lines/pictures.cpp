// The picture list: numbering, sizing and the line of each picture.
#include "pictures.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "ground/context/convmsg.h"
#include "qvx/os.h"
#include "qvx/piclist/piclist.h"
#include "qvx/buildcmn/workfiles.h"
#include "workfiles/recordline.h"
#include "workfiles/workfile.h"
#include "qvx/msgnumbers.h"

namespace qvx::conv {

namespace {

constexpr int16_t kCodeMissing = msgno::kPictureFileCannotBeOpened;
constexpr int16_t kCodeNoStatus = msgno::kSizeOfPictureFileCannotBeRead;
constexpr int16_t kCodeTooMany = msgno::kBookHasMoreThan99999999Pictures;

// The size of an included picture's file; 0 when it is not included. A
// picture left out by the setting says so, so that nobody looks for the
// fault in the picture itself.
uint64_t pictureSize(ConverterState& state, const std::string& file, const std::string& name) {
  if (!state.info->bIncGraphics) {
    convMessage(state.sink, kCompDriver, msgno::kPictureIsLeftOutOfBookBuildsSetting, "%s", name.c_str());
    return 0;
  }
  const int fd = qvx::os::openFile(file.c_str(), O_RDONLY);
  if (fd < 0) {
    convMessage(state.sink, kCompDriver, kCodeMissing, "%s", name.c_str());
    if (!state.info->bContinueMG) Q7Abort(kCodeMissing);
    return 0;
  }
  struct stat status{};
  const int rc = qvx::os::fileStatus(file.c_str(), &status);
  qvx::os::closeFile(fd);
  if (rc != 0) q7bFail(state.sink, kCodeNoStatus, "%s", name.c_str());
  return static_cast<uint64_t>(status.st_size);
}

// The line of a picture; a name or type that would shift the fields, or a
// line longer than the picture converter reads, becomes the line of a
// picture that is not included.
std::string listLine(const MessageSink& sink, uint32_t number, std::string type, std::string file, uint64_t size) {
  if (type.find(',') != std::string::npos || file.find(',') != std::string::npos) {
    convMessage(sink, kCompDriver, msgno::kPicturesNameOrTypeHoldsCommaPictureIs, "%s", file.c_str());
    for (char& c : file)
      if (c == ',') c = '_';
    type = piclist::kNotIncluded;
    size = 0;
  }
  if (size == 0) type = piclist::kNotIncluded;
  std::string line = piclist::format(number, type, file, size);
  if (line.size() > piclist::kMaxLine) {
    convMessage(sink, kCompDriver, msgno::kPictureListLineWouldBeLongerThanPicture, "%s", file.c_str());
    line = piclist::format(number, piclist::kNotIncluded, "", 0);
  }
  return line;
}

}  // namespace

std::string pictureFile(const ConverterState& state, const std::string& name) {
  if (name.empty() || name[0] == '/') return name;
  const char* document = state.info != nullptr ? state.info->pszInFile : nullptr;
  if (document == nullptr) return name;
  const std::string path = document;
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? name : path.substr(0, slash + 1) + name;
}

uint32_t addPicture(ConverterState& state, const std::string& name, const std::string& type) {
  Q7Global& g = state.g;
  const std::string file = pictureFile(state, name);
  const uint64_t size = pictureSize(state, file, name);
  if (g.ulAutoPicNum >= kMaxPictureNumber) q7bFail(state.sink, kCodeTooMany);
  const uint32_t number = ++g.ulAutoPicNum;
  const char* mode = "ab";
  if (number == 1 || g.pPICname == nullptr) {
    g.pPICname = state.pool.copy(buildFileName(*state.info, qvx::ext::kFpi).c_str());
    mode = "wb";
  }
  const std::string line = listLine(state.sink, number, type, file, size);
  FILE* list = Q7Fopen(state, g.pPICname, mode);
  PutLine(state, line.c_str(), static_cast<int>(line.size()), list);
  Q7Fclose(state, list);
  return number;
}

}  // namespace qvx::conv
