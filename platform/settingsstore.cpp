// File-backed settings keys (see settingsstore.h).
#include "qvx/settingsstore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "qvx/module.h"
#include "qvx/os.h"
#include "qvx/winerr.h"
#include "qvx/path.h"

namespace qvx::plat {
namespace {

// Keeps each settings key as a text file of name=value lines under a folder taken from the
// environment, or beside the module for defaults. Reading parses the whole file afresh on each
// call, so nothing is cached between calls. Writing locks the key's folder, loads all values,
// changes the list in memory and replaces the file as a whole. Opening a key needs a readable
// regular file, while creating one makes the folder and the file first. Results are Windows-style
// error codes, kErrNone for success.
constexpr const char* kStoreRootVariable = "QUARN7SETTINGS";
constexpr const char* kDwordSuffix = ":dword";

std::string envValue(const char* name) {
  const char* v = std::getenv(name);
  // getenv gives null for an unset name, which std::string must not be built from. Unset and empty
  // therefore look the same to the callers.
  return v ? std::string(v) : std::string();
}

std::string folderPart(const std::string& path) {
  auto slash = path.rfind('/');
  // A bare "a.ini" lies in the current folder, so the answer is "." and not an empty path, which
  // could not be opened for the lock.
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::string configHome() {
  // The store's own variable wins over XDG_CONFIG_HOME, and that over HOME; an empty one counts as
  // unset and falls through.
  std::string root = envValue(kStoreRootVariable);
  if (!root.empty()) return root;
  std::string xdg = envValue("XDG_CONFIG_HOME");
  if (!xdg.empty()) return xdg;
  return envValue("HOME") + "/.config";
}

// ---- the text form of a key -------------------------------------------------
// Values are bytes: the line end, the backslash and control bytes are escaped,
// bytes above 0x7F (code page text) stay as they are.
std::string escape(std::string_view data) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  // Unsigned matters: as a signed char, a byte above 0x7F would be negative, pass the < 0x20 test
  // and index hex out of range.
  for (unsigned char c : data) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c < 0x20 || c == 0x7F) {
      out += "\\x";
      // High digit first: a line end, 0x0A, becomes \x0A, so a value can never break its line.
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string unescape(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // The doubled backslash is tested before \x, so the file text \\x41 gives a backslash and
    // "x41", not a backslash and "A".
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\') {
      out += '\\';
      ++i;
    } else if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x' &&
               hexDigit(text[i + 2]) >= 0 && hexDigit(text[i + 3]) >= 0) {
      out += static_cast<char>(hexDigit(text[i + 2]) * 16 + hexDigit(text[i + 3]));
      // Three here and one from the loop step over the four characters of \x0A, which gave 0 * 16
      // + 10.
      i += 3;
    } else {
      // A backslash that starts no complete escape is kept as it stands, so hand-edited text still
      // loads.
      out += text[i];
    }
  }
  return out;
}

// One "name=value" line; comments, blank and malformed lines give false.
bool parseLine(std::string_view line, StoredValue& value) {
  if (line.empty() || line[0] == '#') return false;
  auto eq = line.find('=');
  // The first '=' splits the line, so "a=b=c" is name "a" with data "b=c"; a line without a name
  // is refused.
  if (eq == std::string_view::npos || eq == 0) return false;
  std::string_view name = line.substr(0, eq);
  value.type = ValueType::String;
  size_t suffix = std::strlen(kDwordSuffix);
  // "count:dword=5" gives a Dword named "count". The name must be longer than the suffix, so
  // ":dword=5" stays a String named ":dword".
  if (name.size() > suffix && name.substr(name.size() - suffix) == kDwordSuffix) {
    name.remove_suffix(suffix);
    value.type = ValueType::Dword;
  }
  value.name = std::string(name);
  value.data = unescape(line.substr(eq + 1));
  return true;
}

std::string formatKey(const std::vector<StoredValue>& values) {
  // parseLine skips this heading on loading. The text is built from the values alone, so other
  // comment lines in the file are dropped at the next write.
  std::string text = "# settings: one value a line\n";
  for (const auto& v : values) {
    text += v.name;
    if (v.type == ValueType::Dword) text += kDwordSuffix;
    text += '=';
    text += escape(v.data);
    text += '\n';
  }
  return text;
}

int readFile(const std::string& path, std::string& text) {
  int fd = qvx::os::openFile(path.c_str(), O_RDONLY);
  if (fd < 0) return winErrorFromErrno(errno);
  struct stat st;
  // A folder opens for reading without error, so the type is checked on the open descriptor.
  if (fstat(fd, &st) == 0 && !S_ISREG(st.st_mode)) {
    qvx::os::closeFile(fd);
    return kErrAccessDenied;
  }
  text.clear();
  char buf[4096];
  for (;;) {
    ssize_t n = qvx::os::readFile(fd, buf, sizeof buf);
    if (n < 0) {
      // The code is taken before closeFile, which may change errno.
      int err = winErrorFromErrno(errno);
      qvx::os::closeFile(fd);
      return err;
    }
    if (n == 0) break;
    text.append(buf, static_cast<size_t>(n));
  }
  qvx::os::closeFile(fd);
  return kErrNone;
}

int loadKey(const std::string& path, std::vector<StoredValue>& values) {
  std::string text;
  int rc = readFile(path, text);
  if (rc != kErrNone) return rc;
  // Cleared only after a good read, so a failed load leaves the caller's list alone.
  values.clear();
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // A last line without a line end still counts; start then passes the size and ends the loop.
    if (end == std::string::npos) end = text.size();
    StoredValue v;
    if (parseLine(std::string_view(text).substr(start, end - start), v)) {
      // A name given twice: the later line counts.
      bool replaced = false;
      for (auto& old : values) {
        if (old.name == v.name) {
          // The first line's place is kept: a=1, b=2, a=3 loads as a=3, b=2.
          old = v;
          replaced = true;
        }
      }
      if (!replaced) values.push_back(std::move(v));
    }
    start = end + 1;
  }
  return kErrNone;
}

// Temporary file beside the key, synced and renamed over it; mode 0600.
int replaceFile(const std::string& path, const std::string& text) {
  const qvx::os::Replaced done = qvx::os::replaceFile(path.c_str(), 0600, [&](FILE* file) {
    return qvx::os::writeStream(text.data(), text.size(), file) == text.size();
  });
  return done ? kErrNone : winErrorFromErrno(done.error);
}

// Holds an flock on the key's folder while a value is read, changed and
// written back, so concurrent writers of other values keep theirs.
class FolderLock {
 public:
  // The folder is locked and not the key, because replaceFile renames a new file over the key and
  // a lock on the old one would no longer keep others out.
  explicit FolderLock(const std::string& folder)
      : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ >= 0) {
      // A signal can interrupt the wait for the lock, so it is taken up again.
      while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
    }
  }
  ~FolderLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  // A copy would close the same descriptor twice and drop the lock early.
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  bool held() const { return fd_ >= 0; }

 private:
  int fd_;
};

// mkdir -p; folders made here get mode 0700.
int makeFolders(const std::string& folder) {
  struct stat st;
  if (qvx::os::fileStatus(folder.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return kErrNone;
    errno = ENOTDIR;  // callers tell the user why
    return kErrPathNotFound;
  }
  auto slash = folder.rfind('/');
  if (slash != std::string::npos && slash > 0) {
    // Parents come first: "/a/b/c" asks for "/a/b", which asks for "/a"; a slash at position 0
    // ends the climb.
    int rc = makeFolders(folder.substr(0, slash));
    if (rc != kErrNone) return rc;
  }
  // EEXIST is no failure, since another process may have made the folder after the status call
  // above.
  if (qvx::os::makeFolder(folder.c_str(), 0700) != 0 && errno != EEXIST)
    return winErrorFromErrno(errno);
  return kErrNone;
}

}  // namespace

std::string userSettingsFile(std::string_view product) {
  return joinPath(joinPath(configHome(), product), "settings.ini");
}

std::string userSettingsLock(std::string_view product) {
  return joinPath(joinPath(configHome(), product), "settings.lock");
}

int makeKeyFolder(const std::string& keyPath) {
  std::string folder = folderPart(keyPath);
  int rc = makeFolders(folder);
  // Needed for a folder that was already there, whose mode makeFolders leaves alone.
  if (rc == kErrNone) ::chmod(folder.c_str(), 0700);  // only the user may look into the store
  return rc;
}

std::string defaultSettingsFile(std::string_view product) {
  std::string root = envValue(kStoreRootVariable);
  // The address of a function in this module leads folderOf to the folder the module was loaded
  // from.
  if (root.empty()) root = folderOf(reinterpret_cast<const void*>(&defaultSettingsFile));
  return joinPath(root, std::string(product) + "-defaults.ini");
}

int SettingsKey::open(const std::string& path, std::unique_ptr<SettingsKey>& key) {
  // Reset first, so the caller holds no key after a failure.
  key.reset();
  struct stat st;
  if (qvx::os::fileStatus(path.c_str(), &st) != 0) return winErrorFromErrno(errno);
  if (!S_ISREG(st.st_mode)) {
    errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;  // callers tell the user why
    return kErrAccessDenied;
  }
  if (qvx::os::fileAccess(path.c_str(), R_OK) != 0) return winErrorFromErrno(errno);
  key.reset(new SettingsKey(path));
  return kErrNone;
}

int SettingsKey::create(const std::string& path, std::unique_ptr<SettingsKey>& key) {
  key.reset();
  int rc = makeKeyFolder(path);
  if (rc != kErrNone) return rc;
  // Without O_TRUNC an existing key keeps its values; 0600 applies only to a file made here.
  int fd = qvx::os::openFile(path.c_str(), O_WRONLY | O_CREAT, 0600);
  if (fd < 0) return winErrorFromErrno(errno);
  qvx::os::closeFile(fd);
  key.reset(new SettingsKey(path));
  return kErrNone;
}

int SettingsKey::destroy(const std::string& path) {
  // A key that is already gone counts as destroyed.
  if (qvx::os::removeFile(path.c_str()) != 0 && errno != ENOENT) return winErrorFromErrno(errno);
  qvx::os::removeFolder(folderPart(path).c_str());  // fails harmlessly when not empty
  return kErrNone;
}

int SettingsKey::values(std::vector<StoredValue>& out) const { return loadKey(path_, out); }

int SettingsKey::query(std::string_view name, StoredValue& value) const {
  std::vector<StoredValue> all;
  int rc = loadKey(path_, all);
  if (rc != kErrNone) return rc;
  for (auto& v : all) {
    if (v.name == name) {
      value = std::move(v);
      return kErrNone;
    }
  }
  return kErrFileNotFound;
}

int SettingsKey::set(const std::vector<StoredValue>& changes) {
  // Taken before the load and held until the replacement is done; a later lock would let another
  // writer's change be overwritten with old values.
  FolderLock lock(folderPart(path_));
  if (!lock.held()) return lastWinError();
  std::vector<StoredValue> all;
  int rc = loadKey(path_, all);
  // A missing file is an empty key here, and the replacement below makes it.
  if (rc == kErrFileNotFound) all.clear();
  else if (rc != kErrNone) return rc;
  for (const auto& change : changes) {
    bool found = false;
    for (auto& v : all) {
      if (v.name == change.name) {
        v = change;
        found = true;
      }
    }
    // Added at once, so a name given twice in changes finds its first entry and the later one
    // counts.
    if (!found) all.push_back(change);
  }
  return replaceFile(path_, formatKey(all));
}

int SettingsKey::set(std::string_view name, ValueType type, std::string_view data) {
  return set(std::vector<StoredValue>{{std::string(name), type, std::string(data)}});
}

int SettingsKey::remove(std::string_view name) {
  FolderLock lock(folderPart(path_));
  if (!lock.held()) return lastWinError();
  std::vector<StoredValue> all;
  int rc = loadKey(path_, all);
  if (rc != kErrNone) return rc;
  // A name that is not there is no error, but a missing file is, unlike in set.
  std::erase_if(all, [&](const StoredValue& v) { return v.name == name; });
  return replaceFile(path_, formatKey(all));
}

}  // namespace qvx::plat
