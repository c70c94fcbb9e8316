// Windows error numbers mapped from errno.
#include "qvx/winerr.h"

#include <cerrno>

namespace qvx::plat {

int winErrorFromErrno(int err) {
  switch (err) {
    case 0: return kErrNone;
    case ENOENT: return kErrFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return kErrPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return kErrAccessDenied;
    case EBADF: return kErrInvalidHandle;
    case ENOMEM: return kErrNotEnoughMemory;
    case EBUSY:
    case ETXTBSY:
    case EAGAIN: return kErrSharingViolation;  // EWOULDBLOCK too: a lock is held
    case EEXIST: return kErrFileExists;
    case EINVAL: return kErrInvalidParameter;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kErrDiskFull;
    default: return kErrGeneral;
  }
}

int lastWinError() { return winErrorFromErrno(errno); }

}  // namespace qvx::plat
