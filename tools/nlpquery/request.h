// The request block nlpquery starts every request from: zeroed, code page
// 500 (the book file builder's), word elements.
#pragma once
#include <cstring>
#include <string>
#include <vector>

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

// A request on one word element (`bytes` in code page 500) and one
// dictionary, answered in `reply`.
inline LX_CB oneWordRequest(LX_USHORT function, LX_HNLPSERV handle, LX_UCHAR token, std::string& bytes,
                            LX_ELEMENT& element, std::vector<unsigned char>& reply) {
  element = {};
  element.lx_data_p = reinterpret_cast<LX_UCHAR*>(bytes.data());
  element.lx_data_len = static_cast<LX_USHORT>(bytes.size());
  LX_CB cb = request(function, handle);
  cb.lx_elements_p = &element;
  cb.lx_elements_ct = 1;
  cb.lx_dict_tkns_ct = 1;
  cb.lx_dict_tkns[0] = token;
  cb.lx_reply_p = reply.data();
  cb.lx_reply_size = static_cast<LX_UINT>(reply.size());
  return cb;
}
