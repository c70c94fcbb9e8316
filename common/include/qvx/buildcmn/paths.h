// Paths: "/" separates folders; a path fits a 257-byte field (256
// characters and the NUL). One helper joins a folder and a name, so every
// stage builds the same path the same way.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "qvx/export.h"
#include "qvx/path.h"

#define QVX_PATH_SIZE 257
// The characters any path may hold, whatever its field: the one limit that
// message 1208 states.
#define QVX_PATH_LIMIT (QVX_PATH_SIZE - 1)

namespace qvx {

// Copies text into a field of `size` bytes, cut to size-1 characters and
// always NUL-ended. Returns false when the text had to be cut.
inline bool copyField(char* field, size_t size, std::string_view text) {
  if (field == nullptr || size == 0) return false;
  size_t n = text.size() < size - 1 ? text.size() : size - 1;
  text.copy(field, n);
  field[n] = '\0';
  return n == text.size();
}

}  // namespace qvx

// Splits path into drive (always empty here; at least 3 bytes), folder with
// its trailing "/", name and extension with its point (at least 256 bytes
// each, cut to fit). A path naming an existing folder is all folder. Any
// output may be null.
QVX_API void q7_splitpath(const char* path, char* drive, char* dir, char* name, char* ext);
// Folder of path without its trailing "/" (a lone "/" stays) and name with
// extension; outputs of QVX_PATH_SIZE bytes, either may be null.
QVX_API void ExtractFilename(const char* path, char* dir, char* fileName);
// A path for a field `width` characters wide: the whole path when it is
// shorter, else its first folders, "..." and its last folders with the name
// ("/home/ann/.../books/guide.boo"). out holds width+1 bytes. Returns 1 when
// the text was made, 0 when not (out is then empty or untouched).
QVX_API int AbbrevFileName(const char* path, char* out, int width);
// Removes trailing "/" from a folder path in place (a lone "/" stays).
// Returns 1 when the path has neither folder nor name, else 0.
QVX_API uint16_t RemoveSlash(char* path);
// Appends "/" in place (path holds QVX_PATH_SIZE bytes); an empty path (the
// current folder) and a lone "/" stay as they are. Returns 0.
QVX_API uint16_t AddSlash(char* path);
