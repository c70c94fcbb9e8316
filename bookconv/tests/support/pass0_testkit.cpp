// A pass-0 state, BIF streams and the formatter for tests.
#include "pass0_testkit.h"

#include <memory>

#include "ground/context/abort.h"
#include "bif/format/symbols.h"
#include "ground/words/unistr.h"
#include "ground/words/vocab.h"

namespace qvx::conv::test {

// Prepares what a pass-0 test needs around the code it calls: a converter state with vocabulary
// and symbol table, a stream to read or write, and a call into the text formatter. Pass0State must
// exist first, because format() works on its conversion. TextStream wraps a temporary file, so
// code that takes a FILE pointer can be fed from a string and its output read back.
std::string textOf(const convtest::MessageLog& log, int number) {
  const auto* m = log.find(number);
  return m != nullptr ? m->text : "";
}

Pass0State::Pass0State() : conv(scope_.state()), g(conv.g), strings(conv.uni) {
  g.sCodePage = 437;
  // The globals point into this object's own arrays, so it must stay where it was built.
  g.puzTagStartChar = start_;
  g.puzTagEndChar = end_;
  BuildUniStrings(conv);
  // Building the vocabulary closes the string service; the record lines need it open.
  Scm_Sopen(200, 437, "ephu*.tab", &conv.lToken);
  buildTranslationTable(conv.pass0.symbols, 437);
}

Pass0State::~Pass0State() { FreeUniStrings(strings); }

TextStream::TextStream(const std::string& text) : file_(std::tmpfile()) {
  std::fwrite(text.data(), 1, text.size(), file_);
  std::rewind(file_);
}

TextStream::~TextStream() { std::fclose(file_); }

std::string TextStream::contents() const {
  std::fflush(file_);
  long end = std::ftell(file_);
  std::string all;
  // C requires a reposition between writing and reading on one stream. The old position is
  // restored afterwards, so later writes go on where they stopped.
  std::rewind(file_);
  int c;
  while ((c = std::getc(file_)) != EOF) all += static_cast<char>(c);
  std::fseek(file_, end, SEEK_SET);
  return all;
}

std::string format(TFSTRUCT& tf, const std::string& text, Pass0State& state, int16_t* rc) {
  struct Free {
    void operator()(buffer* b) const { freeBuffer(b); }
  };
  // One byte more than the text, for the terminating zero.
  std::unique_ptr<buffer, Free> in(createBuffer(static_cast<uint32_t>(text.size() + 1)));
  std::unique_ptr<buffer, Free> out(createBuffer(16));
  bufferPutString(text.c_str(), in.get());
  int16_t result = TxtFmt(state.conv, &tf, in.get(), out.get());
  if (rc != nullptr) *rc = result;
  return out->bufferPtr;
}

TFSTRUCT leftText(uint16_t width) {
  TFSTRUCT tf{};
  tf.usWidth = width;
  tf.eSpace = AUTO;
  tf.eAlign = LEFT;
  tf.bFlow = 1;
  return tf;
}

}  // namespace qvx::conv::test
