// A file of the converter's own, closed through the OS layer when it goes.
#pragma once
#include <cstdio>
#include <memory>

#include "qvx/os.h"

namespace qvx::artconv {

struct StreamCloser {
  void operator()(FILE* f) const { qvx::os::closeStream(f); }
};
using Stream = std::unique_ptr<FILE, StreamCloser>;

}  // namespace qvx::artconv
