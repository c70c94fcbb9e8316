// Windows error numbers that callers test, mapped from errno.
#pragma once

namespace qvx::plat {

enum WinError : int {
  kErrNone = 0,
  kErrFileNotFound = 2,   // also a first search that finds nothing
  kErrPathNotFound = 3,
  kErrAccessDenied = 5,
  kErrInvalidHandle = 6,
  kErrNotEnoughMemory = 8,
  kErrNoMoreFiles = 18,
  kErrSharingViolation = 32,  // busy
  kErrFileExists = 80,
  kErrInvalidParameter = 87,
  kErrDiskFull = 112,
  kErrModuleNotFound = 126,   // a module that cannot be loaded
  kErrProcNotFound = 127,     // an entry that a module does not have
  kErrAlreadyExists = 183,    // a named object another holder owns
  kErrGeneral = 31,           // anything else
};

int winErrorFromErrno(int err);
// The calling thread's last error (errno) as a Windows error number.
int lastWinError();

}  // namespace qvx::plat
