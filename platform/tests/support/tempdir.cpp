// A fresh folder for one test, removed afterwards.
#include "tempdir.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace qvx::test {

TempDir::TempDir() {
  std::string templ = (std::filesystem::temp_directory_path() / "qvxtest-XXXXXX").string();
  if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
  path_ = templ;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::write(const std::string& name, const std::string& text) const {
  std::filesystem::path file = path_ / name;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
  return file.string();
}

}  // namespace qvx::test
