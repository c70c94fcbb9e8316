// Arbitrary bytes through the stream readers and arbitrary text through the
// option parser: values stay in range, look-aheads give back what they read,
// nothing crashes or overruns (this suite runs under the sanitizers too).
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>
#include <vector>

#include "filter_test_support.h"
#include "icf_input.h"
#include "qvx/filt/byteio.h"
#include "qvx/filt/icfread.h"
#include "qvx/filt/options.h"
#include "qvx/filt/settings.h"

namespace qvx::filt {
namespace {

using test::StringInput;

// Bytes that make records more often than chance would.
std::string randomBytes(std::mt19937& random, size_t maxLength, std::string_view likely) {
  std::string bytes(random() % (maxLength + 1), '\0');
  for (char& c : bytes) {
    c = random() % 4 == 0 ? static_cast<char>(random() % 256) : likely[random() % likely.size()];
  }
  return bytes;
}

const int32_t kCodes[] = {StrToIcfCode("DID"), StrToIcfCode("TAB"), StrToIcfCode("HNL"), -1, 0};

// One consuming step; answers false when a reader gave a value out of range.
bool consume(int step, std::mt19937& random) {
  auto value = [](int32_t v) { return v >= -1; };
  switch (step) {
    case 0: return value(get_hex());
    case 1: {
      int32_t byte = GetHex8();
      return byte >= -1 && byte <= 255;
    }
    case 2: return value(get_dec());
    case 3: return value(get_long());
    case 4: {
      int32_t c = b_get1b();
      return c >= -1 && c <= 255;
    }
    case 5: x_icf(); return true;
    case 6: x_icf2(); return true;
    case 7: ThrowAwayIcf(kCodes[random() % 5]); return true;
    case 8: return throwawy(kCodes[random() % 5]) >= -1;
    case 9: b_unget(static_cast<int>(random() % 256)); return true;
    default: b_getc(); return true;
  }
}

void lookAhead(int which, int32_t code) {
  switch (which) {
    case 0: tst_icf(code); break;
    case 1: find_icf(code); break;
    default: throwawy(-1); break;  // never a match: everything goes back
  }
}

TEST(StreamFuzz, ReadersOnArbitraryBytes) {
  std::mt19937 random(1111);
  const std::string likely = "\x1B\x1D\x1E\x1F" "DIDTABHNL0129fF- ";
  for (int round = 0; round < 3000; ++round) {
    const std::string bytes = randomBytes(random, 120, likely);
    const size_t steps = random() % 12;
    std::vector<int> plan;
    for (size_t i = 0; i < steps; ++i) plan.push_back(static_cast<int>(random() % 12));
    const unsigned seed = random();
    const int look = static_cast<int>(random() % 3);
    const int32_t code = kCodes[random() % 5];

    auto run = [&](bool withLook) {
      std::mt19937 same(seed);
      StringInput input(bytes);
      for (int step : plan) EXPECT_TRUE(consume(step, same)) << "step " << step;
      if (withLook) lookAhead(look, code);
      return StringInput::rest();
    };
    ASSERT_EQ(run(true), run(false)) << "round " << round;
  }
}

TEST(StreamFuzz, StreamStartOnArbitraryBytes) {
  std::mt19937 random(2222);
  for (int round = 0; round < 2000; ++round) {
    const std::string bytes = "\x1B\x1D" + randomBytes(random, 60, "\x1B\x1D\x1E\x1F" "DI0123456789");
    StringInput input(bytes);
    chk_icf();
    EXPECT_GE(IcfDocumentNumber(), 0);
    const std::string rest = StringInput::rest();
    // Either the whole input is still there or a DID record was taken.
    if (rest != bytes) {
      EXPECT_EQ(bytes.substr(2, 3), "DID");
    }
  }
}

TEST(StreamFuzz, OptionsOnArbitraryText) {
  std::mt19937 random(3333);
  const std::string likely = "/-=\":. ABCDEGIMNOPQRSTUVWXabcdegiprstvx0123456789";
  for (int round = 0; round < 3000; ++round) {
    ResetSettings();
    std::vector<std::string> texts = {"", randomBytes(random, 30, likely)};
    for (int i = random() % 8; i > 0; --i) texts.push_back(randomBytes(random, 40, likely));
    std::vector<char*> argv;
    for (std::string& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);
    options(static_cast<int>(texts.size()) - 2, argv.data() + 2);
    const OptionSettings& o = Options();
    EXPECT_LE(o.version.size(), 29u);
    EXPECT_LE(o.gtfNumbers.size(), 49u);
    EXPECT_LE(Settings().commandPairs.size(), 25u);
  }
  ResetSettings();
}

}  // namespace
}  // namespace qvx::filt
