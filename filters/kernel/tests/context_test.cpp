// Conversions one after the other in one process: each starts from a fresh
// filter core, whatever an earlier one changed or left open.
#include <gtest/gtest.h>

#include <string>

#include "filter_test_support.h"
#include "qvx/filt/byteio.h"
#include "qvx/filt/fontwidth.h"
#include "qvx/filt/icfread.h"
#include "qvx/filt/kernel.h"
#include "qvx/filt/options.h"
#include "qvx/filt/oslayer.h"
#include "qvx/filt/services.h"
#include "qvx/filt/settings.h"
#include "qvx/filt/spill.h"

namespace qvx::filt {
namespace {

using test::Call;
using test::readFile;
using test::RunConversion;
using test::TempDir;
using test::writeFile;

// A "from" conversion that copies its document to the stream through the
// byte I/O and a spill buffer, and ends the stream with what it saw of the
// utilities' state at its start: the number of the spill buffer it got, the
// percent, the bytes read, the stream's document number, the width of "W"
// and whether any tracked block was held.
int32_t copyWithServices(int argc, char** argv) {
  options(argc - 2, argv + 2);
  std::string seen = "spill " + std::to_string(bufopen(16)) + " percent " +
                     std::to_string(GetCurrentPercentComplete()) + " read " +
                     std::to_string(BytesRead()) + " did " +
                     std::to_string(IcfDocumentNumber()) + " width " +
                     std::to_string(CharWidth('W')) + " held " +
                     std::to_string(J7JMemCheck());
  int32_t in = J7Jopen(argv[1], 1, 0);
  int32_t out = J7Jopen(Settings().intermediateName, 2, 0);
  if (in == -1 || out == -1 || b_open(in, out, 64) != 0) return J7J_ERR_OPEN_ICF;
  dspinit(GETSIZE(argv[1]), 0, 1);
  for (int c = b_getc(); c >= 0; c = b_getc()) bufput(c, 0);
  for (int c = bufget(0); c >= 0; c = bufget(0)) b_putc(c);
  for (char c : "\n" + seen) b_putc(static_cast<unsigned char>(c));
  dsppad();
  b_close();
  J7Jclose(in);
  J7Jclose(out);
  return 0;
}

// A conversion that changes every part of the core and then fails, leaving
// buffers, blocks, a font, a push-back and a redirection behind.
int32_t changeEverythingAndFail(int argc, char** argv) {
  options(argc - 2, argv + 2);
  Settings().flags |= kFlagNoDisplay;
  for (int i = 0; i < 3; ++i) bufput('x', bufopen(16));
  SetFont("Courier", 20, 0);
  J7Jmalloc(100);
  int32_t in = J7Jopen(argv[1], 1, 0);
  b_open(in, -1, 8);
  chk_icf();
  b_getc();
  b_unget('q');
  dspinit(10, 0, 2);
  dspcheck(5);
  RedirectOutput([](int) {}, [] { return -1; });
  err_exit(J7J_ERR_WRITE_ICF);
  return 0;
}

TEST(FreshCore, TwoConversionsGiveIdenticalResultsWhateverRanBetween) {
  TempDir dir;
  std::string document = dir.file("doc.txt");
  // Long enough to spill to a file and to fill the byte buffers several times.
  std::string text = test::patternBytes(700);
  writeFile(document, text);
  writeFile(dir.file("did.icf"), "\x1b\x1d" "DID" "\x1e" "0007\x1e" "rest");

  auto convert = [&](const std::string& stream) {
    test::Status() = {};
    Call call;
    call.direction = Direction::From;
    call.first = document;
    call.second = stream;
    call.status = test::RecordStatusProc();
    EXPECT_EQ(RunConversion(copyWithServices, call), 0);
    return readFile(stream);
  };

  std::string first = convert(dir.file("first.icf"));
  std::vector<int32_t> firstReports = test::Status().reports;

  Call dirty;
  dirty.direction = Direction::From;
  dirty.first = dir.file("did.icf");
  dirty.second = dir.file("dirty.icf");
  EXPECT_EQ(RunConversion(changeEverythingAndFail, dirty), J7J_ERR_WRITE_ICF);

  std::string second = convert(dir.file("second.icf"));
  EXPECT_EQ(second, first);
  EXPECT_EQ(test::Status().reports, firstReports);
  // Worked out by hand: the document, then a fresh start of every part.
  EXPECT_EQ(first, text + "\nspill 0 percent 0 read 0 did 0 width 120 held 0");
  ASSERT_FALSE(firstReports.empty());
  EXPECT_EQ(firstReports.back(), 100);
}

TEST(FreshCore, EachConversionHasANumberOfItsOwn) {
  uint64_t first = 0, second = 0;
  test::RunConversion([&](int, char**) { first = ConversionNumber(); return 0; });
  test::RunConversion([&](int, char**) { second = ConversionNumber(); return 0; });
  EXPECT_NE(first, 0u);
  EXPECT_NE(second, first);
  EXPECT_EQ(ConversionNumber(), 0u);  // between conversions
}

}  // namespace
}  // namespace qvx::filt
