// Fuzz target: arbitrary bytes as a dictionary's synonym section (its first
// four bytes set the header's record-block fields and the word number), a
// record located and written into a small reply, its stored words resolved
// through the section's word store.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "qvx/dict/dictformat.h"
#include "qvx/dict/synsection.h"
#include "syn/section/locate.h"
#include "syn/reply/record.h"
#include "syn/request/workarea.h"

namespace {

using namespace qvx::lex;
constexpr uint32_t kBlock = 256;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  size_t sectionSize = size - 4;
  // Rounded up: 300 bytes take 2 blocks, and the rest of the second stays zero.
  uint32_t blocks = static_cast<uint32_t>((sectionSize + kBlock - 1) / kBlock);
  // The count goes into a 16-bit header field, so larger sections are turned away instead of being
  // stored truncated.
  if (blocks == 0 || blocks > 0xFFFF - 1) return 0;
  // The image is the head, one block for the header, then the section's blocks. That is why the
  // section starts at block 1 and its data at kHeadSize + kBlock.
  std::vector<uint8_t> image(dictfmt::kHeadSize + kBlock + size_t{blocks} * kBlock, 0);
  uint8_t* header = image.data() + dictfmt::kHeadSize;
  dictfmt::put16(header + dictfmt::kBlockSize, kBlock);
  dictfmt::put16(header + dictfmt::kSect4Start, 1);
  dictfmt::put16(header + dictfmt::kSect4Blocks, static_cast<uint16_t>(blocks));
  dictfmt::put16(header + synfmt::kFirstBlockField, data[0]);
  dictfmt::put16(header + synfmt::kHeadBlocksField, data[1]);
  dictfmt::put32(image.data() + 4 * (dictfmt::kHeadSection1 + 3), dictfmt::kHeadSize + kBlock);
  std::memcpy(header + kBlock, data + 4, sectionSize);

  syn::Section s;
  uint32_t fault = 0;
  if (syn::openSection(image.data(), image.size(), s, fault) != kRcOk) return 0;
  syn::WordStore store;
  if (syn::openWordStore(s, store, fault) != kRcOk) return 0;
  static syn::WorkArea wa;
  // The work area outlives the call, so it is reset for each input; otherwise a result could
  // depend on the inputs run before.
  wa = syn::WorkArea{};
  syn::BaseForm& form = wa.forms[0];
  form = syn::BaseForm{};
  form.length = 3;
  form.codes[0] = 2, form.codes[1] = 9, form.codes[2] = 7;
  // The letters are fixed and only the word number comes from the input, high byte first: 1 and 2
  // give 258.
  form.wordNumber = uint32_t{data[2]} << 8 | data[3];
  // The decoder is prepared before locateRecord uses it, in the same order as mainPath.
  syn::prepareDecoder(s, wa.decoder);
  DictStream stream;
  bool located = false;
  if (syn::locateRecord(s, form.wordNumber, wa.decoder, stream, located) != kRcOk || !located) return 0;
  static uint8_t map[256];
  // Each code maps to itself, so the map leaves the output bytes unchanged.
  for (int i = 0; i < 256; ++i) map[i] = static_cast<uint8_t>(i);
  std::vector<uint8_t> out(512);
  syn::Reply reply;
  reply.base = out.data();
  reply.size = static_cast<uint32_t>(out.size());
  reply.outputMap = map;
  syn::RecordRequest q{form.codes, form.length, false, 255, &store, false};
  // The answer is ignored because a refused record is as good an outcome as a written one.
  syn::writeRecord(stream, q, form, wa, reply);
  return 0;
}
