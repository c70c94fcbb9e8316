// A fresh folder for one test, removed with everything in it afterwards.
#pragma once
#include <filesystem>
#include <string>

namespace qvx::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }
  // Creates a file (and its folders) holding text; returns its path.
  std::string write(const std::string& name, const std::string& text = "x") const;

 private:
  std::filesystem::path path_;
};

}  // namespace qvx::test
