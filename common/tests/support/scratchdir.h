// A fresh folder for one test, removed with everything in it afterwards
// (the platform tests' TempDir, with string paths).
#pragma once
#include <string>

#include "tempdir.h"

namespace qvx::test {

class ScratchDir {
 public:
  ScratchDir() : path_(dir_.str()) {}
  const std::string& path() const { return path_; }
  // path()/name
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  // Creates path()/name holding text; returns its path.
  std::string write(const std::string& name, const std::string& text) const {
    return dir_.write(name, text);
  }
  static std::string read(const std::string& path);

 private:
  TempDir dir_;
  std::string path_;
};

}  // namespace qvx::test
