// The entries of a "from" filter (a document to the intermediate stream).
#define QVX_FILTER_DIRECTION From
#define QVX_ENTRY(to, from) from
#include "entries.inc"
// The plug-in's other files share its unit: the direction ends here.
#undef QVX_ENTRY
#undef QVX_FILTER_DIRECTION

// The converter's output, block by block ("from" filters only).
QVX_API int32_t QVX_STDCALL GetJ7JTempBlock(void* buffer, int32_t size, intptr_t handle) {
  return qvx::filt::GetConversionBlock(buffer, size, handle);
}

QVX_API int32_t QVX_STDCALL iGetJ7JTempBlock(intptr_t instance, void* buffer, int32_t size,
                                             intptr_t handle) {
  return qvx::filt::GetConversionBlock(buffer, size, handle, {true, instance});
}
