// Choosing a build's instance base name: the first counter whose name is not
// taken. Apart from the folder search, so that a test can say which names
// are taken without making 65,536 files.
#pragma once
#include <cstdint>
#include <cstdio>

#include "qvx/buildcmn/workfiles.h"

namespace qvx::work {

inline constexpr unsigned kInstanceCount = 65536;  // a 16-bit counter

inline void writeInstanceID(char* baseName, unsigned counter) {
  std::snprintf(baseName, QVX_INSTANCE_ID_SIZE, "BW%06u", counter);
}

// 0 and the first name that taken(counter) does not claim; when every name is
// taken, 1 and the last name tried, rather than a name in use.
template <typename Taken>
uint16_t chooseInstanceID(char* baseName, Taken taken) {
  for (unsigned counter = 0; counter < kInstanceCount; ++counter) {
    if (!taken(counter)) {
      writeInstanceID(baseName, counter);
      return 0;
    }
  }
  writeInstanceID(baseName, kInstanceCount - 1);
  return 1;
}

}  // namespace qvx::work
