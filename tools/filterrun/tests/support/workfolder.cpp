// A folder of a filterrun test, and its files read and written whole.
#include "workfolder.h"

#include <unistd.h>

#include <fstream>
#include <iterator>

namespace qvx::test {

namespace fs = std::filesystem;

// Keeps a temporary directory for the life of an object and moves whole files as byte strings. The
// process id separates runs going on at once, the counter the folders of one process that share a
// label.
Folder::Folder(const std::string& label) {
  static int counter = 0;
  path_ = fs::temp_directory_path() /
          (label + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  fs::create_directories(path_);
}

Folder::~Folder() {
  // The error code takes a failed removal, which would otherwise throw out of a destructor and end
  // the program.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

std::vector<std::string> Folder::names() const {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(path_))
    found.push_back(entry.path().filename().string());
  return found;
}

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Write(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace qvx::test
