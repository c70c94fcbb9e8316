// The shared block's backing file "<TMPDIR>/<base name>.tmp" and its
// mapping: created new by the filter side, opened by the helper program,
// unmapped, closed and (by its creator) deleted on every path.
#pragma once
#include <cstddef>
#include <string>

namespace qvx::handover {

// The temporary folder: $TMPDIR when set, else /tmp (no trailing "/").
std::string TempFolder();
std::string BackingFilePath(const std::string& baseName);

class Mapping {
 public:
  Mapping() = default;
  ~Mapping();
  Mapping(const Mapping&) = delete;
  Mapping& operator=(const Mapping&) = delete;

  // Creates a new backing file (O_EXCL) under a fresh base name, up to 10
  // tries, sized to whole pages and mapped. False on failure, nothing left,
  // with the reason in `why`.
  bool create(std::string* why = nullptr);
  // Maps the existing backing file of `baseName`; false when it is missing
  // or too small.
  bool open(const std::string& baseName);
  // Unmaps and closes; the creator also deletes the file.
  void close();
  // Deletes the backing file now, whoever made it (the mapping stays until
  // close): the side that finds the other gone leaves nothing behind.
  void removeFile();

  unsigned char* base() const { return base_; }
  const std::string& baseName() const { return baseName_; }
  const std::string& path() const { return path_; }

 private:
  bool map(int fd, size_t size);
  std::string baseName_;
  std::string path_;
  unsigned char* base_ = nullptr;
  size_t size_ = 0;
  int fd_ = -1;
  bool owner_ = false;
};

}  // namespace qvx::handover
