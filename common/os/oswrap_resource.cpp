// String resources and the display stand-ins.
#include "qvx/module.h"
#include "qvx/buildcmn/oswrap.h"
#include "qvx/qvxres.h"

QVX_API int QvxLoadString(void*, void* module, uint32_t number, int size, char* buffer) {
  if (!buffer || size <= 0) return 0;
  buffer[0] = '\0';
  auto entry = reinterpret_cast<QvxResStringFn>(
      qvx::plat::moduleEntry(module, QVX_RES_STRING_ENTRY));
  return entry ? entry(number, buffer, size) : 0;
}

QVX_API uint32_t QvxQueryCurrentCodePage(void) { return 850; }

QVX_API void* QvxGetDeviceContextHandle(void) {
  // Picture filter modules only pass the handle on; any non-null token will do.
  static int desktop;
  return &desktop;
}

QVX_API intptr_t QvxSendMessage(void*, uint32_t, uintptr_t, intptr_t) { return 0; }
