// Prints a synonym reply: one line per entry, its type and its data (the
// part-of-speech code of a type 2, the sub-kind of a type 6, words in UTF-8).
#include "synonyms.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "qvx/dictc/dictc.h"

namespace {

constexpr size_t kEntryHead = 3;  // type byte, 16-bit length

void printEntry(uint8_t type, const unsigned char* data, uint16_t length) {
  std::string text(reinterpret_cast<const char*>(data), length);
  if (type == 2 && length == 1) std::printf("  2 pos %u\n", data[0]);
  else if (type == 6 && length >= 1) std::printf("  6.%u %s\n", data[0], qvx::dictc::fromPage500(text.substr(1)).c_str());
  else if (length == 0) std::printf("  %u\n", type);
  else std::printf("  %u %s\n", type, qvx::dictc::fromPage500(text).c_str());
}

}  // namespace

void printSynonyms(LX_CB cb, const char* word, LX_UCHAR pos) {
  std::string bytes = qvx::dictc::toPage500(word);
  LX_ELEMENT element{};
  element.lx_data_p = reinterpret_cast<LX_UCHAR*>(bytes.data());
  element.lx_data_len = static_cast<LX_USHORT>(bytes.size());
  std::vector<unsigned char> reply(65536);
  cb.lx_elements_p = &element;
  cb.lx_elements_ct = 1;
  cb.lx_reply_p = reply.data();
  cb.lx_reply_size = static_cast<LX_UINT>(reply.size());
  cb.lx_syn_pos = pos;
  NlpEntry(&cb);
  std::printf("%s: rc %u, %u entries\n", word, cb.lx_rc, cb.lx_delivered_out_units);
  for (size_t at = 0; at + kEntryHead <= cb.lx_reply_used;) {
    uint16_t length;
    std::memcpy(&length, &reply[at + 1], sizeof length);
    if (at + kEntryHead + length > cb.lx_reply_used) {
      std::printf("  (reply damaged)\n");
      break;
    }
    printEntry(reply[at], &reply[at + kEntryHead], length);
    at += kEntryHead + length;
  }
}
