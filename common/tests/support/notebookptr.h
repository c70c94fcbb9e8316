// A notebook record that frees itself.
#pragma once
#include <memory>

#include "qvx/buildcmn/notebook.h"

namespace qvx::test {

struct NotebookFree {
  void operator()(BBOINFO* n) const { FreeBBOInfoStruct(n); }
};
using Notebook = std::unique_ptr<BBOINFO, NotebookFree>;

}  // namespace qvx::test
