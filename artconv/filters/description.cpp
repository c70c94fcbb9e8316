// The object description writer.
#include "description.h"

#include <cctype>

#include "ground/artstate.h"
#include "qvx/os.h"

namespace qvx::artconv {

// Builds the whole description as one-byte text first and widens it afterwards, so a single
// comparison of byte counts catches a short write.
int qvxlObjectDescription(FILE* out, const char* type, const ObjectExtent& extent) {
  std::string text = "type=\"image/";
  for (const char* c = type; *c != '\0'; ++c)
    text += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
  text += '"';
  text += extent.width;
  text += extent.height;
  std::string wide;
  for (char c : text) {
    // The zero byte goes first, which makes each pair big-endian: 't' becomes 00 74.
    wide += '\0';
    wide += c;
  }
  return qvx::os::writeStream(wide.data(), wide.size(), out) == wide.size()
             ? 0
             : kMsgNotConverted;
}

}  // namespace qvx::artconv
