// A work record for a test: the blocks a phase took go back with it, as they
// do at the end of a build.
#pragma once
#include <memory>

#include "ground/builder.h"

namespace qvx::bookidx {

struct XgRelease {
  void operator()(XG* xg) const {
    bldfree(*xg);
    delete xg;
  }
};
using XgPtr = std::unique_ptr<XG, XgRelease>;
inline XgPtr newXG() { return XgPtr(new XG()); }

}  // namespace qvx::bookidx
