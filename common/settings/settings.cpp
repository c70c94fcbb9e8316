// Settings: reading and writing the user's values, and the first-use set-up
// of the user's key from the default user's values.
#include "qvx/buildcmn/settings.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "messages/cmnreport.h"
#include "messages/msgtext.h"
#include "qvx/namedmutex.h"
#include "qvx/buildcmn/oswrap.h"
#include "qvx/buildcmn/paths.h"
#include "qvx/buildcmn/workfiles.h"
#include "qvx/settingsstore.h"
#include "qvx/winerr.h"
#include "qvx/msgnumbers.h"

struct QvxIniKey {
  std::unique_ptr<qvx::plat::SettingsKey> key;
};

namespace qvx::cmn {
namespace {

using plat::SettingsKey;
using plat::StoredValue;
using plat::ValueType;

// The store's folder of this product.
constexpr const char* kStoreProduct = "quarn7";
constexpr const char* kInstalled = "Installed";
// A settings file (key or lock) that cannot be opened: the file and why.
constexpr int kMsgSettingsFile = msgno::kSettingsFileCannotBeOpened;
constexpr int kMsgPathTooLong = msgno::kPathIsTooLongAtMostCharactersFit;
constexpr size_t kPathLimit = QVX_PATH_LIMIT;

// Values copied from the default user's key at first use.
constexpr const char* kCopiedValues[] = {
    "DocumentDir", "RuleDir",      "BookDir",    "NoteBookDir",  "WorkDir", "BookLang",
    "CodePage",    "PrevNoteBook", "Skim4Path",  "Skim4Parms",   "Skim4WorkDir", "DoSkim4"};

constexpr const char* kDefaultSkim4Path = "QUIREPK.EXE";

std::string homeFolder() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') return home;
  const passwd* pw = getpwuid(getuid());
  return pw != nullptr && pw->pw_dir != nullptr ? pw->pw_dir : "/";
}

// The default directories: a product folder in the user's home.
std::string defaultDir(const char* sub) {
  return joinPath(joinPath(homeFolder(), "quarn7"), sub) + "/";
}

// Folder (with its "/") of the running program.
std::string runningProgramFolder() {
  char exe[QVX_PATH_SIZE] = {};
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return "";
  exe[n] = '\0';
  char dir[QVX_PATH_SIZE] = {};
  q7_splitpath(exe, nullptr, dir, nullptr, nullptr);
  return dir;
}

std::string fallbackFolder(const char* programPath) {
  if (programPath != nullptr && *programPath != '\0') {
    char dir[QVX_PATH_SIZE] = {};
    q7_splitpath(programPath, nullptr, dir, nullptr, nullptr);
    if (*dir != '\0') return dir;
  }
  return runningProgramFolder();
}

// A directory ends with exactly one "/" (work files are named by appending
// to it). false when it cannot hold the "/" within its field.
bool endWithOneSlash(char* dir) {
  if (*dir == '\0') return true;
  RemoveSlash(dir);
  if (std::strcmp(dir, "/") == 0) return true;
  if (std::strlen(dir) + 1 >= QVX_PATH_SIZE) return false;
  AddSlash(dir);
  return true;
}

// A directory value of a key, normalised; the default when it is missing.
// A value too long for its field is refused with message 1208: replaced by
// the default, a book folder could name another user's books. False then.
bool readDirectory(HQVXINI key, const char* name, const std::string& deflt, char* field) {
  qvx::plat::StoredValue stored;
  if (key != nullptr && key->key && key->key->query(name, stored) == 0) {
    std::string value = stored.data.substr(0, stored.data.find('\0'));
    while (value.size() > 1 && value.back() == '/') value.pop_back();
    // Room for the "/" that ends a directory, and the field's NUL.
    if (value.size() + (value == "/" ? 0 : 1) > kPathLimit) {
      report(-kMsgPathTooLong, value.c_str(), qvx::msg::decimal(kPathLimit).c_str());
      return false;
    }
  }
  QvxQueryProfileString(key, QVX_INI_SECTION, name, deflt.c_str(), field, QVX_PATH_SIZE);
  if (!endWithOneSlash(field)) {
    copyField(field, QVX_PATH_SIZE, deflt);
    endWithOneSlash(field);
  }
  return true;
}

// The install and DLL folders: QUARN7BIN names both, else the default
// user's keys. A value too long for its field ends the settings with 1208:
// the build would otherwise run on folders nobody named.
bool programFolders(HQVXINI deflt, const std::string& fallback, DEFAULTINFO& d) {
  if (const char* bin = std::getenv("QUARN7BIN"); bin != nullptr && *bin != '\0') {
    char dir[QVX_PATH_SIZE] = {};
    if (QvxGetEnvironmentalVariable("QUARN7BIN", dir, sizeof dir) != 0 || !endWithOneSlash(dir)) {
      report(-kMsgPathTooLong, bin, qvx::msg::decimal(kPathLimit).c_str());
      return false;
    }
    qvx::copyField(d.szInstallDir, sizeof d.szInstallDir, dir);
    qvx::copyField(d.szDLLDir, sizeof d.szDLLDir, dir);
    return true;
  }
  return readDirectory(deflt, "InstallDir", fallback, d.szInstallDir) &&
         readDirectory(deflt, "DLLDir", fallback, d.szDLLDir);
}

void readText(HQVXINI key, const char* name, const char* deflt, char* field, uint32_t size) {
  QvxQueryProfileString(key, QVX_INI_SECTION, name, deflt, field, size);
}

unsigned long readNumber(HQVXINI key, const char* name, const char* deflt) {
  char text[11] = {};  // at most 10 digits
  QvxQueryProfileString(key, QVX_INI_SECTION, name, deflt, text, sizeof text);
  return std::strtoul(text, nullptr, 10);
}

bool writeText(HQVXINI key, const char* name, const char* field, size_t size) {
  std::string text(field, strnlen(field, size));
  return QvxWriteProfileString(key, QVX_INI_SECTION, name, text.c_str()) == 0;
}

bool writeNumber(HQVXINI key, const char* name, unsigned long value) {
  char text[21];
  std::snprintf(text, sizeof text, "%lu", value);
  return QvxWriteProfileString(key, QVX_INI_SECTION, name, text) == 0;
}

// Says which settings file cannot be used and why (the text of errno, or of
// `why` when given); returns 0, GetRegistryKey's failure.
int unusable(const std::string& path, int why = 0) {
  if (why == 0) why = errno;
  report(-kMsgSettingsFile, path.c_str(), why != 0 ? std::strerror(why) : "unknown reason");
  return 0;
}

// Deletes a half-made user key, leaving no store behind.
void dropUserKey(const std::string& path) {
  std::unique_ptr<SettingsKey> key;
  if (SettingsKey::open(path, key) == 0) key->remove(kInstalled);
  SettingsKey::destroy(path);
}

// Creates the user's key (folder 0700, file 0600) and fills it from the
// default user's key. Failures: 568 (key cannot be made or filled), 566
// (no default user's key, or "Installed" cannot be set). true on success.
bool initUser(const std::string& userPath, const std::string& defaultPath) {
  std::unique_ptr<SettingsKey> user;
  errno = 0;
  if (SettingsKey::create(userPath, user) != 0) {
    int why = errno;
    report(msgno::kSettingsOfCurrentUserCannotBeCreated);
    unusable(userPath, why);
    SettingsKey::destroy(userPath);
    return false;
  }
  std::unique_ptr<SettingsKey> deflt;
  errno = 0;
  if (SettingsKey::open(defaultPath, deflt) != 0) {
    int why = errno;
    report(msgno::kDefaultSettingsOfBuildToolsCannotBeRead);
    unusable(defaultPath, why);
    dropUserKey(userPath);
    return false;
  }
  std::vector<StoredValue> copied;
  for (const char* name : kCopiedValues) {
    StoredValue v;
    int rc = deflt->query(name, v);
    if (rc == 0) {
      copied.push_back(std::move(v));
    } else if (rc != plat::kErrFileNotFound) {
      report(msgno::kSettingsOfCurrentUserCannotBeCreated);
      dropUserKey(userPath);
      return false;
    }
  }
  if (!copied.empty() && user->set(copied) != 0) {
    report(msgno::kSettingsOfCurrentUserCannotBeCreated);
    dropUserKey(userPath);
    return false;
  }
  if (user->set(kInstalled, ValueType::Dword, "1") != 0) {
    report(msgno::kDefaultSettingsOfBuildToolsCannotBeRead);
    dropUserKey(userPath);
    return false;
  }
  return true;
}

bool isInstalled(const SettingsKey& key) {
  StoredValue v;
  return key.query(kInstalled, v) == 0 && v.type == ValueType::Dword && v.data == "1";
}

HQVXINI wrap(std::unique_ptr<SettingsKey> key) {
  auto* h = new QvxIniKey;
  h->key = std::move(key);
  return h;
}

}  // namespace
}  // namespace qvx::cmn

using namespace qvx::cmn;

// Blocks of the heap wrappers, so that the seam's fault hook reaches them
// (they are blocks of the standard heap: free() still frees them).
QVX_API SETINFO* InitSetInfo(void) {
  auto* s = static_cast<SETINFO*>(_Q7Calloc(1, sizeof(SETINFO)));
  if (s == nullptr) return nullptr;
  s->pQ7TmpSet = static_cast<DEFAULTINFO*>(_Q7Calloc(1, sizeof(DEFAULTINFO)));
  s->pS4TmpSet = static_cast<SKIM4INFO*>(_Q7Calloc(1, sizeof(SKIM4INFO)));
  if (s->pQ7TmpSet == nullptr || s->pS4TmpSet == nullptr) {
    FreeSetInfo(s);
    return nullptr;
  }
  return s;
}

QVX_API MODULEINFO* GetInitModuleInfo(void) {
  return static_cast<MODULEINFO*>(_Q7Calloc(1, sizeof(MODULEINFO)));
}

QVX_API void FreeSetInfo(SETINFO* settings) {
  if (settings == nullptr) return;
  _Q7Free(settings->pQ7TmpSet);
  _Q7Free(settings->pS4TmpSet);
  _Q7Free(settings);
}

QVX_API uint16_t QvxQueryProfileString(HQVXINI key, const char* /*section*/, const char* name,
                                       const char* deflt, char* buffer, uint32_t size) {
  if (buffer == nullptr || size == 0) return 0;
  qvx::plat::StoredValue v;
  // A value must leave room for its NUL; a longer one is not cut but
  // replaced by the default, as a missing one is.
  if (key != nullptr && key->key && name != nullptr && key->key->query(name, v) == 0 &&
      v.data.size() <= size - 1 && v.data.find('\0') == std::string::npos) {
    qvx::copyField(buffer, size, v.data);
  } else {
    qvx::copyField(buffer, size, deflt != nullptr ? deflt : "");
  }
  return 0;
}

QVX_API uint16_t QvxWriteProfileString(HQVXINI key, const char* /*section*/, const char* name,
                                       const char* text) {
  if (key == nullptr || !key->key || name == nullptr || text == nullptr) return 1;
  return key->key->set(name, qvx::plat::ValueType::String, text) == 0 ? 0 : 1;
}

QVX_API uint32_t QvxCloseIni(HQVXINI key) {
  delete key;
  return 0;
}

QVX_API int GetRegistryKey(SETINFO* /*settings*/, HQVXINI* userKey, HQVXINI* defaultKey) {
  if (userKey == nullptr || defaultKey == nullptr) return 0;
  *userKey = *defaultKey = nullptr;
  const std::string userPath = qvx::plat::userSettingsFile(kStoreProduct);
  const std::string defaultPath = qvx::plat::defaultSettingsFile(kStoreProduct);
  // The lock that serialises the first-use set-up lives in the user's own
  // folder: a lock in a shared folder would belong to the first user who ran
  // the tools and shut every other user out.
  const std::string lockPath = qvx::plat::userSettingsLock(kStoreProduct);
  errno = 0;
  if (qvx::plat::makeKeyFolder(userPath) != 0) return unusable(lockPath);
  qvx::plat::NamedMutex mutex(qvx::plat::NamedMutex::AtPath{}, lockPath);
  // The second round finds the key the first one set up; a key that still
  // is not usable then fails instead of looping.
  for (int round = 0; round < 2; ++round) {
    errno = 0;
    if (mutex.lock() != 0) return unusable(lockPath);
    std::unique_ptr<SettingsKey> user;
    if (SettingsKey::open(userPath, user) == 0 && isInstalled(*user)) {
      std::unique_ptr<SettingsKey> deflt;
      errno = 0;
      int rc = SettingsKey::open(defaultPath, deflt);
      int why = errno;
      mutex.unlock();
      if (rc != 0) return unusable(defaultPath, why);
      *userKey = wrap(std::move(user));
      *defaultKey = wrap(std::move(deflt));
      return 1;
    }
    bool ok = initUser(userPath, defaultPath);
    mutex.unlock();
    if (!ok) return 0;
  }
  return 0;
}

QVX_API uint16_t ReadIni(const char* programPath, SETINFO* settings) {
  if (settings == nullptr || settings->pQ7TmpSet == nullptr || settings->pS4TmpSet == nullptr)
    return 1;
  DEFAULTINFO& d = *settings->pQ7TmpSet;
  SKIM4INFO& s4 = *settings->pS4TmpSet;
  const std::string fallback = fallbackFolder(programPath);
  HQVXINI user = nullptr;
  HQVXINI deflt = nullptr;
  if (!GetRegistryKey(settings, &user, &deflt)) return 1;

  readText(user, "PrevNoteBook", "", d.szCurrentNotebook, sizeof d.szCurrentNotebook);
  bool fits = programFolders(deflt, fallback, d) &&
              readDirectory(user, "DocumentDir", defaultDir("source"), d.szDocumentDir) &&
              readDirectory(user, "RuleDir", defaultDir("rules"), d.szRuleDir) &&
              readDirectory(user, "BookDir", defaultDir("book"), d.szBookDir) &&
              readDirectory(user, "NoteBookDir", defaultDir("notebook"), d.szNoteBookDir) &&
              readDirectory(user, "WorkDir", defaultDir("working"), d.szWorkDir);
  d.usDocType = 0;
  d.usRuleType = 0;
  readText(user, "BookLang", "ENU", d.szBookLang, sizeof d.szBookLang);
  d.ulCodePage = static_cast<uint32_t>(readNumber(user, "CodePage", "850"));
  readText(user, "Skim4Path", kDefaultSkim4Path, s4.szPath, sizeof s4.szPath);
  readText(user, "Skim4Parms", "", s4.szParms, sizeof s4.szParms);
  readText(user, "Skim4WorkDir", "", s4.szWorkDir, sizeof s4.szWorkDir);
  d.fDoSkim4 = readNumber(user, "DoSkim4", "0") != 0 ? 1 : 0;

  QvxCloseIni(user);
  QvxCloseIni(deflt);
  return fits ? 0 : 1;
}

QVX_API int32_t QvxIsSettingsFile(const char* path) {
  for (const std::string& file : {qvx::plat::userSettingsFile(kStoreProduct),
                                  qvx::plat::defaultSettingsFile(kStoreProduct),
                                  qvx::plat::userSettingsLock(kStoreProduct)})
    if (QvxSameFile(path, file.c_str())) return 1;
  return 0;
}

QVX_API uint16_t WriteIni(SETINFO* settings) {
  if (settings == nullptr || settings->pQ7TmpSet == nullptr || settings->pS4TmpSet == nullptr)
    return 1;
  const DEFAULTINFO& d = *settings->pQ7TmpSet;
  const SKIM4INFO& s4 = *settings->pS4TmpSet;
  HQVXINI user = nullptr;
  HQVXINI deflt = nullptr;
  if (!GetRegistryKey(settings, &user, &deflt)) {
    report(qvx::msgno::kSettingsCannotBeOpenedForWriting);
    return 1;
  }
  bool ok = writeText(user, "DocumentDir", d.szDocumentDir, sizeof d.szDocumentDir) &&
            writeText(user, "RuleDir", d.szRuleDir, sizeof d.szRuleDir) &&
            writeText(user, "BookDir", d.szBookDir, sizeof d.szBookDir) &&
            writeNumber(user, "DocType", d.usDocType) &&
            writeNumber(user, "RuleType", d.usRuleType) &&
            writeText(user, "NoteBookDir", d.szNoteBookDir, sizeof d.szNoteBookDir) &&
            writeText(user, "WorkDir", d.szWorkDir, sizeof d.szWorkDir) &&
            writeNumber(user, "CodePage", d.ulCodePage) &&
            writeText(user, "BookLang", d.szBookLang, sizeof d.szBookLang) &&
            writeNumber(user, "DoSkim4", static_cast<unsigned long>(d.fDoSkim4)) &&
            writeText(user, "Skim4Path", s4.szPath, sizeof s4.szPath) &&
            writeText(user, "Skim4Parms", s4.szParms, sizeof s4.szParms) &&
            writeText(user, "Skim4WorkDir", s4.szWorkDir, sizeof s4.szWorkDir) &&
            writeText(user, "PrevNoteBook", d.szCurrentNotebook, sizeof d.szCurrentNotebook);
  if (!ok) report(qvx::msgno::kSettingCannotBeWritten);
  QvxCloseIni(user);
  QvxCloseIni(deflt);
  return ok ? 0 : 1;
}
