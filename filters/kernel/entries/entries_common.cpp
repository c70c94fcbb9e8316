// The entries every filter plug-in exports whatever its direction.
#include "qvx/filt/kernel.h"
#include "qvx/j7j.h"

// Exports the information query in two call shapes, both answered by MyJ7JGetInfo over
// kThisFilter, plus four entries with fixed answers.
QVX_API int32_t QVX_STDCALL J7JGetInfo(int32_t request, intptr_t parameter, char* buffer) {
  return qvx::filt::MyJ7JGetInfo(qvx::filt::kThisFilter, request, parameter, buffer);
}

// The instance value is dropped, so it has no part in the answer.
QVX_API int32_t QVX_STDCALL iJ7JGetInfo(intptr_t /*instance*/, int32_t request,
                                        intptr_t parameter, char* buffer) {
  return qvx::filt::MyJ7JGetInfo(qvx::filt::kThisFilter, request, parameter, buffer);
}

QVX_API int32_t QVX_STDCALL FilterGetDescriptor(int32_t) { return 0; }
QVX_API int32_t QVX_STDCALL FilterCleanup(int32_t) { return 0; }
QVX_API int32_t QVX_STDCALL FilterRun(int32_t, int32_t, int32_t) { return 0; }
QVX_API int32_t QVX_STDCALL WEP(int32_t) { return 1; }
