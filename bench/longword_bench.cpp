// Benchmark: one word over many text elements (a piece of one letter each,
// none adjoining the next) through the tokenizer (258) and the analysis
// (768): the best seconds of five runs of each and its answer, for 800,
// 1,600 and 3,200 pieces unless counts are given. A word of more pieces
// than a pool can hold (about 1,630 on x86_64) gets 93 once.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "qvx/lexkern/lxcb.h"

namespace {

LX_CB block(LX_USHORT function, LX_HNLPSERV handle) {
  LX_CB cb;
  std::memset(&cb, 0, sizeof cb);
  cb.lx_func_code = function;
  cb.lx_serv_area_p = handle;
  cb.lx_num_cpg = 850;
  cb.lx_lang_code = 6011;
  return cb;
}

struct Run {
  double seconds = 0;
  LX_USHORT rc = 0;
  int calls = 0;
};

// Every call of one request, continued while the library says more follows.
Run timed(LX_HNLPSERV handle, LX_USHORT function, std::vector<LX_ELEMENT>& elements) {
  std::vector<unsigned char> reply(1 << 16);
  LX_CB cb = block(function, handle);
  cb.lx_elements_p = elements.data();
  cb.lx_elements_ct = static_cast<LX_USHORT>(elements.size());
  Run r;
  auto start = std::chrono::steady_clock::now();
  for (; r.calls < 100; ++r.calls) {
    cb.lx_reply_p = reply.data();
    cb.lx_reply_size = static_cast<LX_UINT>(reply.size());
    NlpEntry(&cb);
    if (!cb.lx_cont_reply_f) break;
    cb.lx_rqst_type = 1;
  }
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  r.rc = cb.lx_rc;
  ++r.calls;
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> counts;
  for (int i = 1; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
  if (counts.empty()) counts = {800, 1600, 3200};
  LX_CB start = block(512, 0);
  NlpEntry(&start);
  if (start.lx_rc != LX_RC_OK) return 1;
  LX_HNLPSERV handle = start.lx_serv_area_p;
  std::printf("pieces  258 s     rc  calls  768 s     rc  calls\n");
  for (int n : counts) {
    // Two bytes a piece, the second never read: no piece adjoins the next.
    std::string text(2 * static_cast<size_t>(n), 'x');
    std::vector<LX_ELEMENT> elements(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      text[2 * i] = static_cast<char>('a' + i % 26);
      elements[i].lx_data_p = reinterpret_cast<LX_UCHAR*>(&text[2 * i]);
      elements[i].lx_data_len = 1;
      elements[i].lx_type = 1;
    }
    Run tokens, analysis;
    for (int round = 0; round < 5; ++round) {
      Run t = timed(handle, 258, elements);
      Run a = timed(handle, 768, elements);
      if (round == 0 || t.seconds < tokens.seconds) tokens = t;
      if (round == 0 || a.seconds < analysis.seconds) analysis = a;
    }
    std::printf("%6d  %8.6f  %3u  %5d  %8.6f  %3u  %5d\n", n, tokens.seconds, tokens.rc, tokens.calls,
                analysis.seconds, analysis.rc, analysis.calls);
  }
  LX_CB end = block(513, handle);
  NlpEntry(&end);
  return 0;
}
