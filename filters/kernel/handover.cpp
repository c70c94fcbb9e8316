// A conversion that finds this filter library busy with another one would be
// handed to the helper program, which runs the filter in a process of its
// own. This system has no helper program: the hand-over fails cleanly.
#include "qvx/module.h"
#include "qvx/qvxerror.h"
#include "state.h"

namespace qvx::filt {
namespace {

constexpr const char* kHelperProgram = "J7JMT32W.EXE";
constexpr int kMsgNoHelper = 7090;

}  // namespace

int32_t ConvertInstance(const ConversionCall&) {
  std::string helper = plat::programPath(ComputeMyName(), kHelperProgram);
  WriteErrorMsg(0, kMsgNoHelper, "FIL", "%s", helper.c_str());
  return J7J_ERR_INTERNAL;
}

}  // namespace qvx::filt
