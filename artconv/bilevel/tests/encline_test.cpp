// The bilevel line encoder on its own: the golden vector, pieces of any size,
// and the statuses of bad parameters.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "bilevel_support.h"
#include "encdrive.h"
#include "qvx/artbilevel/encline.h"

namespace qvx::artconv {
namespace {

using pbmfax::encodeLines;

// One white line of 32 pixels, algorithm 0: EOL+1, white 32 (00011011),
// six EOL+1, padded to a byte.
const std::vector<uint8_t> kWhite32Line(4, 0x00);
const std::vector<uint8_t> kGolden = {0x00, 0x18, 0xD8, 0x00, 0xC0, 0x06, 0x00,
                                      0x30, 0x01, 0x80, 0x0C, 0x00, 0x60};

TEST(EnclineGolden, OneWhiteLineOfWidth32) {
  pbmfax::EncodeRun run = encodeLines(kWhite32Line, 32, 0, 32000, 32000);
  EXPECT_EQ(run.stream, kGolden);
  EXPECT_EQ(run.statuses, (std::vector<uint16_t>{kEncNeedInput, kEncDoneWithOutput}));
}

TEST(EnclineGolden, BitsLeastSignificantFirstAreReversedPerByte) {
  auto block = std::make_unique<ECOMMON>();
  std::vector<uint8_t> buf1(128), buf2(128), out(64);
  ECOMMON& b = *block;
  b.E_enbytes = kEncMinArea;
  b.E_ereset_u = 0xFF;
  b.E_eirunend = 0x04;
  b.E_eibuffer_u = kWhite32Line.data();
  b.E_einmax = 4;
  b.E_eichange = kEncNoMoreInput;
  b.E_eobuffer_u = out.data();
  b.E_eonmax_u = 64;
  b.E_ebuf1 = buf1.data();
  b.E_ebuf2 = buf2.data();
  b.E_ebuflen = 128;
  b.E_eincol = b.E_eoncol = 32;
  b.E_eiwid = 4;
  encline(b);
  ASSERT_EQ(b.E_erc, kEncDoneWithOutput);
  ASSERT_EQ(b.E_eonvalid_u, kGolden.size());
  // 00 18 D8 00 C0 ... with the bits of every byte reversed.
  EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 5),
            (std::vector<uint8_t>{0x00, 0x18, 0x1B, 0x00, 0x03}));
}

// Input handed over in pieces of in bytes, output taken through a buffer of
// out bytes: the same stream, and the statuses worked out by hand for the
// 4 input bytes and 13 output bytes of the golden line.
struct PieceCase {
  size_t in, out;
  std::vector<uint16_t> statuses;
};

TEST(EnclinePieces, GoldenLineStatusesByPieceSize) {
  const uint16_t I = kEncNeedInput, O = kEncOutputFull;
  const std::vector<PieceCase> cases = {
      {32000, 32000, {I, kEncDoneWithOutput}},
      {1, 32000, {I, I, I, I, kEncDoneWithOutput}},
      {32000, 3, {I, O, O, O, O, kEncDoneWithOutput}},
      {1, 3, {I, I, I, I, O, O, O, O, kEncDoneWithOutput}},
      {32000, 13, {I, O, kEncDone}},
  };
  for (const PieceCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "in " << c.in << ", out " << c.out);
    pbmfax::EncodeRun run = encodeLines(kWhite32Line, 32, 0, c.in, c.out);
    EXPECT_EQ(run.stream, kGolden);
    EXPECT_EQ(run.statuses, c.statuses);
  }
}

TEST(EnclinePieces, NoisePictureGivesTheSameStreamWhateverThePieces) {
  const pbmfax::Pnm noise = bileveltest::madeFixtures()[0].picture;
  for (unsigned algorithm : {0u, 1u, 2u, 4u, 6u}) {
    SCOPED_TRACE(algorithm);
    pbmfax::EncodeRun whole = encodeLines(noise.data, noise.width, algorithm, 32000, 32000);
    ASSERT_GT(whole.stream.size(), 600u);  // several staging units
    for (auto [in, out] : {std::pair<size_t, size_t>{1, 32000}, {32000, 3}, {1, 3}, {7, 256}}) {
      pbmfax::EncodeRun pieces = encodeLines(noise.data, noise.width, algorithm, in, out);
      EXPECT_EQ(pieces.stream, whole.stream) << in << "/" << out;
      size_t needs = 0, fulls = 0;
      for (uint16_t s : pieces.statuses) needs += s == kEncNeedInput, fulls += s == kEncOutputFull;
      // One hand-over per piece after the first, and the empty one at the end.
      EXPECT_EQ(needs, (noise.data.size() + in - 1) / in);
      EXPECT_EQ(fulls, whole.stream.size() / out);
      EXPECT_EQ(pieces.statuses.back(), whole.stream.size() % out ? kEncDoneWithOutput : kEncDone);
    }
  }
}

// A sound block for one white line of 32 pixels with exact-size buffers.
struct Block {
  std::unique_ptr<ECOMMON> b = std::make_unique<ECOMMON>();
  std::vector<uint8_t> in = kWhite32Line, buf1 = std::vector<uint8_t>(80),
                       buf2 = std::vector<uint8_t>(80), out = std::vector<uint8_t>(64);
  Block() {
    b->E_enbytes = kEncMinArea;
    b->E_ereset_u = 0xFF;
    b->E_eibuffer_u = in.data();
    b->E_einmax = 4;
    b->E_eichange = kEncNoMoreInput;
    b->E_eobuffer_u = out.data();
    b->E_eonmax_u = 64;
    b->E_ebuf1 = buf1.data();
    b->E_ebuf2 = buf2.data();
    b->E_ebuflen = 80;
    b->E_eincol = b->E_eoncol = 32;
    b->E_eiwid = 4;
  }
};

struct ErrorCase {
  const char* what;
  void (*spoil)(ECOMMON&);
  uint16_t status;
};

TEST(EnclineErrors, BadParametersGiveTheirStatusAndNoOutput) {
  const std::vector<ErrorCase> cases = {
      {"area below 11496", [](ECOMMON& b) { b.E_enbytes = 11495; }, kEncAreaTooSmall},
      {"output width 0", [](ECOMMON& b) { b.E_eoncol = 0; }, kEncNoOutputWidth},
      {"work buffers of 16 bytes", [](ECOMMON& b) { b.E_ebuflen = 16; }, kEncBuffersShort},
      {"work buffers too short for 32 pixels", [](ECOMMON& b) { b.E_ebuflen = 60; }, kEncBuffersShort},
      {"no work buffer", [](ECOMMON& b) { b.E_ebuf2 = nullptr; }, kEncBuffersShort},
      {"work buffer length 0", [](ECOMMON& b) { b.E_ebuflen = 0; }, kEncBuffersShort},
      {"input width 0", [](ECOMMON& b) { b.E_eincol = 0; }, kEncZeroWidth},
      {"input line narrower than its width", [](ECOMMON& b) { b.E_eiwid = 3; }, kEncInputTooNarrow},
      {"skip plus width beyond the line", [](ECOMMON& b) { b.E_eixskip = 1; }, kEncInputTooNarrow},
      {"padding plus width differs", [](ECOMMON& b) { b.E_eolftpad = 1; }, kEncPaddingMismatch},
      {"input form 3", [](ECOMMON& b) { b.E_eirunend = 3; }, kEncInputForm},
      {"input used beyond its end", [](ECOMMON& b) { b.E_einused = 5; }, kEncInputOverrun},
      {"no output room", [](ECOMMON& b) { b.E_eonmax_u = 0; }, kEncOverrun},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.what);
    Block block;
    c.spoil(*block.b);
    encline(*block.b);
    EXPECT_EQ(block.b->E_erc, c.status);
    EXPECT_EQ(block.b->E_eonvalid_u, 0u);
    EXPECT_EQ(block.out, std::vector<uint8_t>(64));
    encline(*block.b);
    EXPECT_EQ(block.b->E_erc, kEncCalledAfterEnd);
  }
}

TEST(EnclineErrors, ACallAfterTheEndGives8F0B) {
  Block block;
  encline(*block.b);
  ASSERT_EQ(block.b->E_erc, kEncDoneWithOutput);
  block.b->E_eonvalid_u = 0;
  encline(*block.b);
  EXPECT_EQ(block.b->E_erc, kEncCalledAfterEnd);
  EXPECT_EQ(block.b->E_eonvalid_u, 0u);
}

TEST(EnclineErrors, OutputLeftFullAfter2100Gives8108) {
  Block block;
  block.b->E_eonmax_u = 3;
  encline(*block.b);
  ASSERT_EQ(block.b->E_erc, kEncOutputFull);
  encline(*block.b);  // the caller did not take the bytes
  EXPECT_EQ(block.b->E_erc, kEncOverrun);
  EXPECT_EQ(block.b->E_eonvalid_u, 3u);
}

TEST(EnclineLines, NoticesAndAddedLinesFollowTheOptions) {
  Block block;
  ECOMMON& b = *block.b;
  b.E_eiymax = 1;
  b.E_eichange = 0;
  b.E_eoypad = 1;
  std::vector<uint16_t> statuses;
  do {
    encline(b);
    statuses.push_back(b.E_erc);
  } while (b.E_erc < kEncLastWorking);
  // The line, the limit notice, then the added white line and the end codes:
  // EOL+1 white32 EOL+0 V0 then six EOL+1.
  EXPECT_EQ(statuses, (std::vector<uint16_t>{kEncInputLimit, kEncDoneWithOutput}));
  std::string bits = bileveltest::bitString(std::vector<uint8_t>(block.out.begin(), block.out.begin() + b.E_eonvalid_u));
  std::string eol = "000000000001";
  std::string rtc;
  for (int i = 0; i < 6; ++i) rtc += eol + "1";
  EXPECT_EQ(bileveltest::trimmed(bits), eol + "1" + "00011011" + eol + "0" + "1" + rtc);
}

TEST(EnclineLines, LinesDeliveredWhileSkippingAreNotCoded) {
  Block block;
  ECOMMON& b = *block.b;
  b.E_eirunend = 0x80;
  encline(b);
  EXPECT_EQ(b.E_erc, kEncLineSkipped);
  b.E_eirunend = 0;
  encline(b);
  ASSERT_EQ(b.E_erc, kEncDoneWithOutput);
  // Only the six end codes: 78 bits in 10 bytes.
  EXPECT_EQ(b.E_eonvalid_u, 10u);
}

}  // namespace
}  // namespace qvx::artconv
