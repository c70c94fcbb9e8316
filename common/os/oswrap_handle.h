// The objects behind the handles of the operating-system wrappers. Every
// handle is an OsHandle, so QvxCloseHandle can close any of them.
#pragma once
#include <cstdint>

#include "qvx/winerr.h"

namespace qvx::cmn {

class OsHandle {
 public:
  virtual ~OsHandle() = default;
  // Releases what the handle holds before it is deleted; 0 or a Windows error.
  virtual uint32_t close() { return 0; }
};

// The handle as an object of kind T, or null when it is none (or null).
template <class T>
T* handleAs(void* handle) {
  return handle ? dynamic_cast<T*>(static_cast<OsHandle*>(handle)) : nullptr;
}

// Windows error numbers as the wrappers return them.
inline uint32_t winErr(int code) { return static_cast<uint32_t>(code); }
inline uint32_t lastErr() { return winErr(qvx::plat::lastWinError()); }

}  // namespace qvx::cmn
