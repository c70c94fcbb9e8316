// Processor time of the linguistic library alone as the book file builder
// uses it: a dictionary activated, then the base forms (function 17) of a
// text's distinct words in small letters, asked once each in sort order and
// in capitals. A fresh process per run, so the dictionary's first reads
// and the library's first use of memory count, as they do in a build.
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "qvx/lexkern/lxcb.h"

namespace {

// The runs of small letters a-z that stand alone (no capital or digit
// joined to them), outside markup between angle brackets.
std::vector<std::string> smallWords(const std::string& text) {
  std::set<std::string> words;
  std::string word;
  bool mixed = false, inTag = false;
  auto end = [&] {
    if (!word.empty() && !mixed) words.insert(word);
    word.clear();
    mixed = false;
  };
  for (char c : text) {
    if (inTag || c == '<') {
      inTag = c != '>';
      end();
    } else if (c >= 'a' && c <= 'z') {
      word += c;
    } else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      mixed = true;
      word += c;
    } else {
      end();
    }
  }
  end();
  return {words.begin(), words.end()};
}

LX_CB request(LX_USHORT function, LX_HNLPSERV handle) {
  LX_CB cb{};
  cb.lx_func_code = function;
  cb.lx_serv_area_p = handle;
  cb.lx_num_cpg = 850;
  cb.lx_elt_format = 1;
  return cb;
}

double processorSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

long minorFaults() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_minflt;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: lexwords_bench DICTIONARY TEXT\n");
    return 2;
  }
  std::ifstream in(argv[2], std::ios::binary);
  std::vector<std::string> words = smallWords({std::istreambuf_iterator<char>(in), {}});
  std::vector<unsigned char> reply(4096);
  const long faults = minorFaults();
  const double start = processorSeconds();
  LX_CB open = request(512, 0);
  NlpEntry(&open);
  LX_HNLPSERV h = open.lx_serv_area_p;
  LX_ACTIVATE_REPLY act{};
  LX_CB a = request(9, h);
  std::string path = argv[1];
  a.lx_dict_names_p = path.data();
  a.lx_reply_p = &act;
  a.lx_reply_size = sizeof act;
  NlpEntry(&a);
  if (a.lx_rc != LX_RC_OK) {
    std::fprintf(stderr, "activate: rc %u\n", a.lx_rc);
    return 1;
  }
  size_t found = 0;
  for (std::string& w : words) {
    for (char& c : w) c = static_cast<char>(c - 'a' + 'A');
    LX_ELEMENT e{};
    e.lx_data_p = reinterpret_cast<LX_UCHAR*>(w.data());
    e.lx_data_len = static_cast<LX_USHORT>(w.size());
    e.lx_type = 1;
    LX_CB cb = request(17, h);
    cb.lx_elements_p = &e;
    cb.lx_elements_ct = 1;
    cb.lx_dict_tkns_ct = 1;
    cb.lx_dict_tkns[0] = act.dict_token;
    cb.lx_lang_code = act.lang_code;
    cb.lx_reply_p = reply.data();
    cb.lx_reply_size = static_cast<LX_UINT>(reply.size());
    NlpEntry(&cb);
    found += cb.lx_rc == LX_RC_OK;
  }
  LX_CB close = request(513, h);
  NlpEntry(&close);
  std::printf("%zu words, %zu found: %.1f ms of processor time, %ld page faults\n", words.size(), found,
              (processorSeconds() - start) * 1e3, minorFaults() - faults);
  return 0;
}
