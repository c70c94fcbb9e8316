// nlpquery --hyph: function 3 on each word, the record printed.
#include "hyphenate.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "qvx/dictc/dictc.h"
#include "request.h"

namespace nlpquery {
namespace {

// The text must be a whole number from 0 to 255: "12" gives 12, while "", "12x" and "256" return
// false and leave `value` as it was.
bool number(const char* text, LX_USHORT& value) {
  char* end = nullptr;
  unsigned long n = std::strtoul(text, &end, 10);
  if (!*text || *end || n > 255) return false;
  value = static_cast<LX_USHORT>(n);
  return true;
}

}  // namespace

// Each option recognized here also turns `on`, so "--line-end 5" alone asks for hyphenation. A bad
// value still returns true, so the caller has to test `bad` as well.
bool hyphOption(int argc, char** argv, int& i, HyphOptions& o, bool& bad) {
  const char* a = argv[i];
  if (!std::strcmp(a, "--hyph")) return o.on = true;
  if (!std::strcmp(a, "--preferred")) return o.on = o.preferred = true;
  if (!std::strcmp(a, "--alg-only")) return o.on = o.algorithmOnly = true;
  LX_USHORT* value = !std::strcmp(a, "--line-end") ? &o.lineEnd : !std::strcmp(a, "--range") ? &o.range : nullptr;
  if (!value) return false;
  // The end test comes first, so ++i cannot step past the last argument.
  bad = i + 1 >= argc || !number(argv[++i], *value);
  return o.on = true;
}

void hyphenateWord(LX_HNLPSERV handle, LX_UCHAR token, const char* word, const HyphOptions& o) {
  std::string bytes = qvx::dictc::toPage500(word);
  LX_ELEMENT element;
  std::vector<unsigned char> reply(512);
  // The request holds pointers into `bytes`, `element` and `reply`, so all three must outlive
  // NlpEntry.
  LX_CB cb = oneWordRequest(3, handle, token, bytes, element, reply);
  cb.lx_chars_left = o.lineEnd;
  cb.lx_pref_hyphen_f = o.preferred;
  cb.lx_pref_range = o.range;
  cb.lx_alg_only_f = o.algorithmOnly;
  NlpEntry(&cb);
  std::printf("hyph %s: rc %u", word, cb.lx_rc);
  // Byte 0 is the position, byte 1 the text's length, then the text: a length of 7 needs 9 bytes
  // used.
  if (cb.lx_reply_used >= 2 && cb.lx_reply_used >= 2u + reply[1]) {
    std::string text(reinterpret_cast<const char*>(reply.data() + 2), reply[1]);
    std::printf(" position %u %s", reply[0], qvx::dictc::fromPage500(text).c_str());
  }
  std::printf("\n");
}

}  // namespace nlpquery
