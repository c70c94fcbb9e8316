// The entries of a "to" filter (intermediate stream to a document).
#define QVX_FILTER_DIRECTION To
#define QVX_ENTRY(to, from) to
#include "entries.inc"
// The plug-in's other files share its unit: the direction ends here.
#undef QVX_ENTRY
#undef QVX_FILTER_DIRECTION

// The caller's blocks of the intermediate stream ("to" filters only).
QVX_API int32_t QVX_STDCALL PutJ7JTempBlock(const void* block, int32_t length, intptr_t handle) {
  return qvx::filt::PutConversionBlock(block, length, handle);
}

QVX_API int32_t QVX_STDCALL iPutJ7JTempBlock(intptr_t instance, const void* block,
                                             int32_t length, intptr_t handle) {
  return qvx::filt::PutConversionBlock(block, length, handle, {true, instance});
}
