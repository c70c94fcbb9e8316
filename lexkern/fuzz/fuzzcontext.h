// What the linguistic library's fuzz targets share: one context started through the request entry.
#pragma once
#include <cstring>

#include "context/context.h"
#include "fuzzfile.h"
#include "qvx/lexkern/lxcb.h"

namespace qvx::lex::fuzz {

// A request block on code page 850 with word elements, zeroed otherwise.
inline LX_CB fuzzRequest(LX_USHORT function, LX_HNLPSERV handle) {
  LX_CB cb;
  std::memset(&cb, 0, sizeof cb);
  cb.lx_func_code = function;
  cb.lx_serv_area_p = handle;
  cb.lx_num_cpg = 850;
  cb.lx_elt_format = 1;
  return cb;
}

// A context on code page 850, started once per process through the request
// entry (function 512) as a caller starts one; null when the start failed.
// It stays for the process: its files go to fuzzkit's scratch folder
// (qvx::fuzz::writeInput), which is removed at exit.
inline Context* fuzzContext() {
  static Context* ctx = [] {
    LX_CB cb = fuzzRequest(512, 0);
    NlpEntry(&cb);
    return findContext(cb.lx_serv_area_p);
  }();
  return ctx;
}

}  // namespace qvx::lex::fuzz
