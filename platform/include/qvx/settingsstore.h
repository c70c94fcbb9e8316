// The per-user settings store that stands in for the registry: each key is a
// small text file of "name=value" lines ("name:dword=value" for a 32-bit
// number). The user's key lives in the product's folder under the user's
// configuration folder ($XDG_CONFIG_HOME, default ~/.config); the default
// user's key is a file installed beside the libraries. The environment
// variable QUARN7SETTINGS, when set, moves both: the user's folder goes under
// it and the defaults file is looked for in it.
//
// The user's folder is made with mode 0700 and the key file with 0600. Every
// write replaces the file atomically (temporary file in the same folder,
// fsync, rename), under an flock of the folder so that writers of different
// values in two processes do not lose each other's values.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qvx::plat {

enum class ValueType { String, Dword };

struct StoredValue {
  std::string name;
  ValueType type = ValueType::String;
  std::string data;  // the bytes of a string; the decimal text of a number
};

// <config>/<product>/settings.ini
std::string userSettingsFile(std::string_view product);
// <folder of the libraries>/<product>-defaults.ini
std::string defaultSettingsFile(std::string_view product);
// <config>/<product>/settings.lock: the lock of the user's own store, so
// that users of one machine never share (or block each other on) a lock.
std::string userSettingsLock(std::string_view product);
// Makes the folder of a key file, mode 0700, with its missing parents: 0 or
// a Windows error (errno tells why).
int makeKeyFolder(const std::string& keyPath);

class SettingsKey {
 public:
  // Opens an existing key: 0, 2 when there is none, another Windows error;
  // after a failure errno says why.
  static int open(const std::string& path, std::unique_ptr<SettingsKey>& key);
  // Creates the key (and its folder) or opens it: 0 or a Windows error.
  static int create(const std::string& path, std::unique_ptr<SettingsKey>& key);
  // Deletes the key file, and its folder when that is left empty.
  static int destroy(const std::string& path);

  const std::string& path() const { return path_; }
  // 0 with the value, 2 when it is missing, another Windows error.
  int query(std::string_view name, StoredValue& value) const;
  // Every value, in file order: 0 or a Windows error.
  int values(std::vector<StoredValue>& out) const;
  // Sets (adds or replaces) the given values in one atomic write.
  int set(const std::vector<StoredValue>& values);
  int set(std::string_view name, ValueType type, std::string_view data);
  // Removes one value: 0 (also when it was missing) or a Windows error.
  int remove(std::string_view name);

 private:
  explicit SettingsKey(std::string path) : path_(std::move(path)) {}
  std::string path_;
};

}  // namespace qvx::plat
