// The picture converter's messages, work paths and list lines.
#include "artstate.h"

#include <cstdarg>
#include <cstdio>

#include "qvx/buildcmn/stagemsg.h"
#include "qvx/piclist/piclist.h"
#include "qvx/buildcmn/workfiles.h"

namespace qvx::artconv {

void message(uint32_t handle, int number, const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  // A message the user must read makes a successful build one "with
  // messages"; the list-line trace of debug mode does not.
  const MessageMark mark = number == kMsgListLine ? MessageMark::kNoMark : MessageMark::kMarkBuild;
  writeStageMessage({handle, "BLG", nullptr}, mark, number, "%s", text);
}

bool cancelled(const bldginit& block) {
  return block.pABORT != nullptr && qvx::loadWord(*block.pABORT) != 0;
}

std::string pictureDir(const bldginit& block) {
  return workFilePath(block.szWorkDir, block.szInstanceID, ext::kPic);
}

std::string memberPath(const std::string& dir, std::string_view memberName,
                       std::string_view extension) {
  std::string name(memberName);
  name += extension;
  return joinPath(dir, name);
}

bool readLine(FILE* file, std::string& line) { return piclist::readLine(file, line); }

}  // namespace qvx::artconv
