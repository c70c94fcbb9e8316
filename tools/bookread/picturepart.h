// The picture part of a book: how many blocks it takes and the members its
// directory names, as docs/book-file.md gives them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "bookreader.h"

namespace qvx::bookread {

struct PictureMember {
  std::string name;     // the picture's ordinal, as text
  unsigned type;        // 0xC7 graphics data, 0xC9 IM image, 0 object data or description
  unsigned group;       // 0 low resolution, 1 object data, 2 object description
  uint32_t length;      // bytes
  std::string content;  // an object description's text (UTF-16 read as 8-bit); else empty
};

struct PicturePart {
  uint32_t blocks = 0;    // usBlockCount
  uint32_t pictures = 0;  // ulPictureCount
  std::vector<PictureMember> members;  // the used directory entries, in directory order
};

PicturePart picturePartOf(const Book& book);
// What the reader shows for picture `name`: its type and size in every form
// the book holds, or that the book holds none.
std::string describePicture(const PicturePart& part, const std::string& name);

}  // namespace qvx::bookread
