// What the fuzz targets share: readers that take a path get the input as a
// file in one scratch folder of the process, removed when the process ends.
#pragma once
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include "qvx/path.h"

namespace qvx::fuzz {

// Made on first use. The name is never freed: the clean-up at exit runs
// after the destructors of function-local statics made before it.
inline const std::string& scratchFolder() {
  static const std::string* folder = [] {
    auto* made = new std::string(
        (std::filesystem::temp_directory_path() / "qvxfuzz.XXXXXX").string());
    if (mkdtemp(made->data()) == nullptr) std::abort();
    std::atexit([] { std::filesystem::remove_all(scratchFolder()); });
    return made;
  }();
  return *folder;
}

// Writes the bytes to <scratch>/<name> and answers the path.
inline std::string writeInput(const std::string& name, const uint8_t* data, size_t size) {
  const std::string path = qvx::joinPath(scratchFolder(), name);
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
  return path;
}

}  // namespace qvx::fuzz
