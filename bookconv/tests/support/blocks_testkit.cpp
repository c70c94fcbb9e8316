// Pass 0 run over a small BIF body for the block handlers' tests.
#include "blocks_testkit.h"

#include "pass0/pass0.h"
#include "pass0_testkit.h"
#include "qvx/qvxmem.h"

namespace qvx::conv::test {

namespace {

// The document type declaration as the build manager writes it: no line end.
const char kDoctype[] =
    "<!DOCTYPE Quirepk Public \"+//ISBN 0-517204::ZEV//DTD QuireWright book input format //EN\">";

}  // namespace

const qvx::test::Written* BlockRun::message(int number) const {
  for (const auto& m : messages)
    if (m.number == number) return &m;
  return nullptr;
}

BlockRun runBlocks(const std::string& body, uint16_t docType, const ConverterStages& stages) {
  BlockRun run;
  convtest::MessageLog log;
  Pass0State state;
  state.g.usDocType = docType;
  state.conv.stages = stages;
  TextStream in(kDoctype + body);
  TextStream out;
  state.conv.io = Q7FileIO{in.get(), out.get(), nullptr};
  run.code = convtest::abortCodeOf([&] { BIFFormatter(state.conv); });
  run.fif = out.contents();
  run.messages = log.written;
  run.inBorder = state.g.bInBorder != 0;
  if (state.g.puzLanguage != nullptr) run.language = state.g.puzLanguage;
  return run;
}

std::string records(const std::vector<std::string>& lines) {
  std::string all;
  for (const auto& line : lines) all += line + "\r\n";
  return all;
}

}  // namespace qvx::conv::test
