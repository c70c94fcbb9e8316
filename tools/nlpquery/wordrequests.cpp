// nlpquery's requests of word elements: a text split at its blanks into
// elements (code page 500), sent as function 1, 8 or 26, answers printed.
#include "wordrequests.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "qvx/dictc/dictc.h"
#include "request.h"

namespace nlpquery {
namespace {

// Splits a text at its blanks, sends the words to the engine as an array of elements and prints
// the answers. Elements owns the UTF-8 words, their page 500 bytes and the array that points into
// those bytes, so it has to outlive the NlpEntry call and must not be copied. wordRequest ties it
// to a control block with the dictionary tokens. The callers then set their own fields, call
// NlpEntry and read the answers: by index from the elements, or, for a decomposition, from a reply
// buffer.
struct Elements {
  std::vector<std::string> words;  // UTF-8, as given
  std::vector<std::string> bytes;  // code page 500
  std::vector<LX_ELEMENT> list;

  explicit Elements(const char* text) {
    std::string t = text;
    for (size_t start = 0; start < t.size();) {
      size_t end = t.find(' ', start);
      if (end == std::string::npos) end = t.size();
      // Blanks in a row leave an empty piece, which is dropped: "a  b" gives two words.
      if (end > start) words.push_back(t.substr(start, end - start));
      start = end + 1;
    }
    // Every word is converted before an address is taken below, because a growing vector could
    // move a short string's characters.
    for (const std::string& w : words) bytes.push_back(qvx::dictc::toPage500(w));
    list.resize(words.size());
    for (size_t i = 0; i < words.size(); ++i) {
      list[i] = {};
      list[i].lx_data_p = reinterpret_cast<LX_UCHAR*>(bytes[i].data());
      list[i].lx_data_len = static_cast<LX_USHORT>(bytes[i].size());
    }
  }
};

LX_CB wordRequest(LX_USHORT function, LX_HNLPSERV handle, const std::vector<LX_UCHAR>& tokens, Elements& e) {
  LX_CB cb = request(function, handle);
  cb.lx_elements_p = e.list.empty() ? nullptr : e.list.data();
  cb.lx_elements_ct = static_cast<LX_USHORT>(e.list.size());
  // Tokens past LX_MAX_DICT_TKNS are dropped, and the copy below uses the capped count, so it
  // stays inside the block's array.
  cb.lx_dict_tkns_ct = static_cast<LX_USHORT>(std::min<size_t>(tokens.size(), LX_MAX_DICT_TKNS));
  std::copy_n(tokens.begin(), cb.lx_dict_tkns_ct, cb.lx_dict_tkns);
  return cb;
}

LX_CB wordRequest(LX_USHORT function, LX_HNLPSERV handle, LX_UCHAR token, Elements& e) {
  return wordRequest(function, handle, std::vector<LX_UCHAR>{token}, e);
}

}  // namespace

void verifyText(LX_HNLPSERV handle, LX_UCHAR token, const char* text) { verifyTextIn(handle, {token}, text); }

void verifyTextIn(LX_HNLPSERV handle, const std::vector<LX_UCHAR>& tokens, const char* text) {
  Elements e(text);
  LX_CB cb = wordRequest(1, handle, tokens, e);
  cb.lx_spell_ver_f = 1;
  cb.lx_art_checker_f = 1;
  NlpEntry(&cb);
  std::printf("verify \"%s\": rc %u\n", text, cb.lx_rc);
  for (size_t i = 0; i < e.list.size(); ++i) {
    const LX_ELEMENT& el = e.list[i];
    std::printf("  %s: rc %u", e.words[i].c_str(), el.lx_rc);
    if (el.lx_databyte & 1) std::printf(" article does not fit the next word");
    if (el.lx_databyte & 2) std::printf(" word does not fit the article before it");
    std::printf("\n");
  }
}

void multiWordText(LX_HNLPSERV handle, LX_UCHAR token, const char* text) {
  Elements e(text);
  LX_CB cb = wordRequest(26, handle, token, e);
  NlpEntry(&cb);
  std::printf("multi \"%s\": rc %u\n", text, cb.lx_rc);
  for (size_t i = 0; i < e.list.size(); ++i)
    std::printf("  %s: rc %u attribute %u\n", e.words[i].c_str(), e.list[i].lx_rc, e.list[i].lx_databyte);
  // Consecutive matched elements with one answer (adjacent runs of the same
  // answer print as one).
  for (size_t i = 0; i < e.list.size();) {
    uint16_t rc = e.list[i].lx_rc;
    size_t j = i + 1;
    // Only these two codes extend a run. With codes 62, 62, 5 the first pass stops at j = 2 and
    // prints two words; the 5 stands alone and prints nothing.
    if (rc == LX_RC_OK || rc == 62)
      while (j < e.list.size() && e.list[j].lx_rc == rc) ++j;
    if (j - i > 1) {
      std::printf("  run:");
      for (size_t k = i; k < j; ++k) std::printf(" %s", e.words[k].c_str());
      std::printf(" (attribute %u)\n", e.list[i].lx_databyte);
    }
    i = j;
  }
}

}  // namespace nlpquery

namespace nlpquery {

void decomposeWord(LX_HNLPSERV handle, LX_UCHAR token, const char* word) {
  Elements e(word);
  LX_CB cb = wordRequest(8, handle, token, e);
  std::vector<unsigned char> reply(4096);
  cb.lx_reply_p = reply.data();
  cb.lx_reply_size = static_cast<LX_UINT>(reply.size());
  // Without further decomposition: the first decomposition found.
  cb.lx_decompnd_further_f = 0;
  NlpEntry(&cb);
  uint16_t count = 0;
  // The walk below trusts neither the reported length nor the count beyond the buffer: every read
  // is checked against this bound.
  size_t used = std::min<size_t>(cb.lx_reply_used, reply.size());
  if (used >= 2) std::memcpy(&count, reply.data(), 2);
  std::printf("decomp \"%s\": rc %u, %u decompositions\n", word, cb.lx_rc, count);
  // Each record: language id, part count, parts (a 4-byte head whose last
  // byte is the part's length, then its characters).
  size_t at = 2;
  for (uint16_t r = 0; r < count && at + 3 <= used; ++r) {
    uint16_t language = 0;
    // Records have no alignment, so the number is copied out. The first record has its language at
    // 2, its part count at 4 and its first part at 5; a part of 4 characters takes 8 bytes, and
    // the next starts at 13.
    std::memcpy(&language, reply.data() + at, 2);
    unsigned parts = reply[at + 2];
    at += 3;
    std::printf("  %u parts (language %u):", parts, language);
    for (unsigned p = 0; p < parts && at + 4 <= used; ++p) {
      size_t n = reply[at + 3];
      if (at + 4 + n > used) break;
      std::string text(reinterpret_cast<const char*>(reply.data() + at + 4), n);
      std::printf(" %s", qvx::dictc::fromPage500(text).c_str());
      at += 4 + n;
    }
    std::printf("\n");
  }
}

}  // namespace nlpquery
