// Fuzz target: arbitrary bytes as BIF through the token and attribute
// readers, and as text through the text formatter (the first byte picks
// the width and the layout flags). Every input must end in tokens to the
// end of input or in a stop of the conversion, never in a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "ground/context/abort.h"
#include "bif/reader/bif_format.h"
#include "bif/reader/bif_tokenizer.h"
#include "ground/context/convstate.h"
#include "bif/services/text_services.h"
#include "qvx/qvxerror.h"
#include "bif/format/symbols.h"
#include "bif/format/textfmt.h"
#include "ground/words/vocab.h"

using namespace qvx::conv;

namespace {

void quiet(void*, uint32_t, int, const char*, const char*) {}

constexpr size_t kFormattedBytes = 2048;

void readTokens(ConverterState& state, std::string& bif) {
  // Read from memory: a file per input would cost more than the reading.
  if (bif.empty()) return;
  FILE* in = fmemopen(bif.data(), bif.size(), "rb");
  if (in == nullptr) return;
  buffer* token = createBuffer(64);
  try {
    for (size_t calls = 0; calls <= bif.size() + 1; ++calls) {
      int16_t code = GetToken(token, in, state);
      if (code == TOK_EOF) break;
      if (code == TOK_TEXT) continue;
      int32_t a;
      size_t attributes = 0;
      do a = GetAttribute(token, in, state);
      while (a != TOK_TAG_END && a != TOK_EOF && a != TOK_TEXT && ++attributes <= bif.size());
    }
  } catch (const qvx::StageExit&) {
  }
  freeBuffer(token);
  dropBifInput(state);  // the next input's stream may take this one's address
  std::fclose(in);
}

void formatText(ConverterState& state, uint8_t flags, const std::string& text) {
  TFSTRUCT tf{};
  tf.usWidth = static_cast<uint16_t>(1 + (flags & 0x3F));
  tf.eAlign = static_cast<HALIGN>((flags >> 6) & 3);
  tf.eLBorder = tf.eRBorder = (flags & 1) ? SOLID : NONE;
  tf.bHRT = (flags >> 1) & 1;
  tf.bAllowBreak = 1;
  tf.usFLOffset = flags & 7;
  buffer* in = createBuffer(static_cast<uint32_t>(text.size() + 1));
  buffer* out = createBuffer(64);
  bufferPutString(text.c_str(), in);
  try {
    TxtFmt(state, &tf, in, out);
  } catch (const qvx::StageExit&) {
  }
  freeBuffer(in);
  freeBuffer(out);
}

// The vocabulary is the same for every input: built once and lent to each
// input's fresh state, which gives it back before it goes (hundreds of
// allocations an input otherwise, more work than a short input's reading).
const Q7UniStrings& vocabulary() {
  static const Q7UniStrings uni = [] {
    ConverterState scratch;
    ConversionClaim claim(scratch);
    BuildUniStrings(scratch);
    return scratch.uni;
  }();
  return uni;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  QvxSetErrorSink(quiet, nullptr);
  // A fresh state for every input, so that an input found is found again.
  ConverterState state;
  ConversionClaim claim(state);
  char start[2] = "<", end[2] = ">";
  state.g.puzTagStartChar = start;
  state.g.puzTagEndChar = end;
  state.g.sCodePage = 437;
  state.uni = vocabulary();
  buildTranslationTable(state.pass0.symbols, 437);
  std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  // The formatter's text ends at a zero byte; it takes the first 2 KB,
  // past the line limits it knows, since its time grows with the text's
  // length and a fuzzer spending 50 ms on one input finds little.
  const std::string text = std::string(bytes.c_str()).substr(0, kFormattedBytes);
  readTokens(state, bytes);
  formatText(state, data[0], text);
  state.uni = Q7UniStrings{};
  return 0;
}
