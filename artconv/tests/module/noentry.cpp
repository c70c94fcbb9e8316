// A test-only picture filter module that answers the kind it is built as
// but has neither ImportGR nor ExportGR: the converter must say so.
#include <cstring>

#include "qvx/picfilter.h"

QVX_API int32_t GetFilterInfo(int16_t, int16_t, QvxPicFilterData* data, int32_t) {
  if (data != nullptr) std::memset(data, 0, sizeof *data);
  return QVX_TEST_MODULE_KIND;
}
