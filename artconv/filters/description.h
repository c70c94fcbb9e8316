// The object description that goes with a picture kept in object form.
#pragma once
#include <cstdio>
#include <string>

namespace qvx::artconv {

// The width and height attributes of a description ("width=\"640\""), both
// empty when the picture's size is not known.
struct ObjectExtent {
  std::string width;
  std::string height;
};

// Writes type="image/<type in lower case>", then the width and the height
// texts, as 16-bit big-endian characters without terminator or mark. 0, or
// 5766 when the write fails.
int qvxlObjectDescription(FILE* out, const char* type, const ObjectExtent& extent);

}  // namespace qvx::artconv
