/*
 * Helpers the conversion phases call to report messages, test for a cancel, build work-file paths
 * and read text lines; they keep no state between calls.
 */
#include "artstate.h"

#include <cstdarg>
#include <cstdio>

#include "qvx/qvxerror.h"
#include "qvx/workfiles.h"

namespace qvx::artconv {

void message(uint32_t handle, int number, const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  // The text is already formatted, so it goes out through "%s" and a percent sign in it is not
  // read as a format again.
  WriteErrorMsg(handle, number, "BLG", "%s", text);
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

bool readLine(FILE* file, std::string& line) {
  line.clear();
  int c;
  while ((c = std::getc(file)) != EOF && c != '\n') line.push_back(static_cast<char>(c));
  // A last line without a newline still counts.
  if (c == EOF && line.empty()) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

}  // namespace qvx::artconv
