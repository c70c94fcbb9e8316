// Fuzz target of the table reader: arbitrary bytes as the body of a BIF
// (after the head the build manager writes), converted through passes 0 to
// 2, so that every table in it is read, laid out, written as a table block
// and drawn again by pass 1. The seeds are tables with their tags and
// attributes, known and unknown. Every input must end in a finished
// conversion or a stop with a message, never in a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <string>

#include "entry/driver.h"
#include "fuzzjob.h"
#include "qvx/qvxerror.h"
#include "ground/context/stages.h"

namespace {

void quiet(void*, uint32_t, int, const char*, const char*) {}

const char kHead[] =
    "<!DOCTYPE Quirepk Public \"+//ISBN 0-517204::ZEV//DTD QuireWright book input format //EN\">"
    "<Quirepk>\r\n<version level='1.2' codepage=850>\r\n<h1>Tables\r\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QvxSetErrorSink(quiet, nullptr);
  std::string bif = kHead;
  bif.append(reinterpret_cast<const char*>(data), size);
  // The scratch folder goes at exit: a run leaves no folder behind.
  const std::string input =
      qvx::fuzz::writeInput("input.bif", reinterpret_cast<const uint8_t*>(bif.data()), bif.size());

  qvx::conv::ConverterStages stages = qvx::conv::defaultConverterStages();
  stages.buildBook = [](qvx::conv::ConverterState&) {};  // pictures and the book file are not the tables'
  BUILDINFO build{};
  Q7BookInfo info = qvx::fuzz::conversionOf(input, 1, build);
  qvx::conv::convert(&build, info, stages);
  return 0;
}
