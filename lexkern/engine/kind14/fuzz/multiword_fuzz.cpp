// Fuzz target: the multi-word look-up (function 26) on a compiled
// dictionary whose multi-word section the input overwrites after its mark.
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzzcontext.h"
#include "qvx/dictc/dictc.h"
#include "qvx/dict/dictformat.h"
#include "qvx/dict/multiword.h"

namespace {

using namespace qvx::lex;

// Compiles one small dictionary on first use and keeps it, so that each input patches a fresh copy
// of the same image. The copy is written out as a file, activated, searched with a fixed list of
// words and deactivated, in that order, as the later requests need the token from the activation
// reply.
struct Fixture {
  std::vector<uint8_t> image;
  size_t section = 0;
};

const Fixture& fixture() {
  static Fixture f = [] {
    Fixture x;
    qvx::dictc::CompileOptions o;
    o.blockSize = 64;
    o.multiWords = {{"ice cream", 1}, {"New York", 0}, {"hot dog stand", 1}, {"a b c d", 1}};
    std::string error;
    qvx::dictc::compileDictionary({{"ice", "n", {}}}, o, x.image, error);
    // The head holds a block number, so it is scaled to bytes: with blocks of 64, block 5 would
    // start at byte 320.
    x.section = size_t{dictfmt::get16(x.image.data() + multiword::kSectionStart)} * o.blockSize;
    return x;
  }();
  return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Context* ctx = fuzz::fuzzContext();
  const Fixture& f = fixture();
  if (!ctx || f.image.empty() || f.section == 0) return 0;
  std::vector<uint8_t> bytes = f.image;
  // The mark stays intact, so the check in openMultiWord passes and the input reaches the counts
  // behind it. Surplus input is ignored, and a short one leaves the compiled bytes after it.
  for (size_t i = 0, at = f.section + sizeof multiword::kMark; i < size && at < bytes.size(); ++i) bytes[at++] = data[i];
  std::string path = qvx::fuzz::writeInput("m.dic", bytes.data(), bytes.size());

  LX_ACTIVATE_REPLY reply{};
  LX_CB activate = fuzz::fuzzRequest(9, ctx->handle);
  activate.lx_dict_names_p = path.data();
  activate.lx_reply_p = &reply;
  activate.lx_reply_size = sizeof reply;
  NlpEntry(&activate);
  if (activate.lx_rc != 73) return 0;
  // Neighbouring words spell the compiled entries in order; "new", "york" can match "New York"
  // because entries are compared in small form.
  std::string words[] = {"ice", "cream", "new", "york", "hot", "dog", "stand", "a", "b", "c", "d"};
  LX_ELEMENT elements[std::size(words)] = {};
  for (size_t i = 0; i < std::size(words); ++i) {
    elements[i].lx_data_p = reinterpret_cast<LX_UCHAR*>(words[i].data());
    elements[i].lx_data_len = static_cast<LX_USHORT>(words[i].size());
  }
  LX_CB look = fuzz::fuzzRequest(26, ctx->handle);
  look.lx_elements_p = elements;
  look.lx_elements_ct = std::size(words);
  look.lx_dict_tkns_ct = 1;
  look.lx_dict_tkns[0] = reply.dict_token;
  NlpEntry(&look);
  LX_CB deactivate = fuzz::fuzzRequest(10, ctx->handle);
  deactivate.lx_dict_tkns_ct = 1;
  deactivate.lx_dict_tkns[0] = reply.dict_token;
  NlpEntry(&deactivate);
  return 0;
}
