// The default file operations of the file layers, on the filter's OS layer.
#include "defaultops.h"

#include "qvx/filt/oslayer.h"

namespace qvx::slid {
namespace {

// The share argument has no meaning on this platform.
int32_t defaultOpen(const char* name, int mode, int) { return OpenLogged(name, mode); }
int32_t defaultClose(int32_t handle) { return filt::J7Jclose(handle); }
int32_t defaultRead(int32_t handle, void* buffer, int32_t count) {
  return filt::J7Jread(handle, buffer, count);
}
int32_t defaultWrite(int32_t handle, const void* buffer, int32_t count) {
  return filt::J7Jwrite(handle, buffer, count);
}
int64_t defaultSeek(int32_t handle, int64_t offset, int origin) {
  return filt::J7Jlseek(handle, offset, origin);
}
int32_t defaultExists(const char* name) { return filt::CheckExist(name); }

}  // namespace

int32_t OpenLogged(const char* name, int mode) {
  // bf_open leaves the purge list's names alone: opening a logged temporary
  // file again must not take it off the list.
  int32_t handle = filt::bf_open(name, mode);
  if (handle != -1) filt::LogOpenFileHandle(handle);
  return handle;
}

PagedFileOps CompleteOps(const PagedFileOps* given) {
  PagedFileOps ops = given ? *given : PagedFileOps{};
  if (!ops.open) ops.open = defaultOpen;
  if (!ops.close) ops.close = defaultClose;
  if (!ops.read) ops.read = defaultRead;
  if (!ops.write) ops.write = defaultWrite;
  if (!ops.seek) ops.seek = defaultSeek;
  if (!ops.exists) ops.exists = defaultExists;
  return ops;
}

}  // namespace qvx::slid
