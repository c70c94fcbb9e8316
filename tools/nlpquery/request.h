// The request block nlpquery starts every request from: zeroed, code page
// 500 (the book file builder's), word elements.
#pragma once
#include <cstring>

#include "qvx/lexkern/lxcb.h"

inline constexpr LX_USHORT kQueryCodePage = 500;

inline LX_CB request(LX_USHORT function, LX_HNLPSERV handle) {
  LX_CB cb;
  std::memset(&cb, 0, sizeof cb);
  cb.lx_func_code = function;
  cb.lx_serv_area_p = handle;
  cb.lx_num_cpg = kQueryCodePage;
  cb.lx_elt_format = 1;
  return cb;
}
