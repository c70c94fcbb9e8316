// What filterrun's tests share: a folder of their own and whole-file reads
// and writes.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace qvx::test {

class Folder {
 public:
  explicit Folder(const std::string& label = "filterrun");
  ~Folder();
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  std::string file(const std::string& name) const { return (path_ / name).string(); }
  std::vector<std::string> names() const;
  bool empty() const { return names().empty(); }

 private:
  std::filesystem::path path_;
};

std::string Read(const std::string& path);
void Write(const std::string& path, const std::string& bytes);

}  // namespace qvx::test
