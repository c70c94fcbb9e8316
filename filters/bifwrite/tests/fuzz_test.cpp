// Arbitrary streams through whole conversions: every one succeeds or is
// refused as cut off, keeps the head, closes the document, and writes only what the BIF allows: no
// control byte but CR LF, no "<" but the tags the filter writes and the
// literal form "<<>", every highlight element closed (this suite runs under
// the sanitizers too).
#include <gtest/gtest.h>

#include <random>
#include <regex>

#include "bifw_test_support.h"
#include "qvx/j7j.h"

namespace qvx::bifw::test {
namespace {

// Bytes that make records, switches and line ends more often than chance.
std::string RandomStream(std::mt19937& random, size_t maxLength) {
  static const std::string likely = std::string("\x1b\x1d\x1e\x1f\x01\t\r\n\f<>' ab") +
                                    "BBTEBTITOITFBULEULBSOBCUBRLSYTHNLXYZ" +
                                    "BSIESIBGTEGTNLNSTYSTE";
  std::string bytes(random() % (maxLength + 1), '\0');
  for (char& c : bytes) {
    c = random() % 5 == 0 ? static_cast<char>(random() % 256) : likely[random() % likely.size()];
  }
  return bytes;
}

// The body with every tag the filter writes here taken out.
std::string WithoutTags(const std::string& body) {
  static const std::regex tags(
      "<<>|</?(p|body|rear|quirepk|md|hp[1-8])>|<p blines=[0-9]+>|<e?rev refid=REV1S10N1>");
  return std::regex_replace(body, tags, "");
}

bool OnlyCrLfControls(const std::string& body) {
  for (size_t i = 0; i < body.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(body[i]);
    if (c == '\r' && i + 1 < body.size() && body[i + 1] == '\n') {
      ++i;
      continue;
    }
    if (c < 32) return false;
  }
  return true;
}

TEST(Fuzz, ArbitraryStreamsConvertIntoWellFormedBodies) {
  std::mt19937 random(20261212);
  TempDir dir;
  for (int round = 0; round < 300; ++round) {
    MessageLog log;  // the warnings of damaged streams are expected here
    Conversion conversion;
    conversion.stream = RandomStream(random, 1500);
    Converted out = Convert(conversion, dir);
    SCOPED_TRACE("round " + std::to_string(round));
    // A stream cut inside a record is refused, but what was read before
    // the cut is written as well formed as a whole stream's.
    ASSERT_TRUE(EndedInOrder(out, log)) << out.result;
    ASSERT_GE(out.body.size(), 12u);
    EXPECT_EQ(out.body.substr(out.body.size() - 12), "</quirepk>\r\n");
    EXPECT_TRUE(OnlyCrLfControls(out.body));
    std::string rest = WithoutTags(out.body);
    EXPECT_EQ(rest.find('<'), std::string::npos) << rest.substr(rest.find('<'), 40);
    for (const std::string name : {"hp1", "hp2", "hp3", "hp5", "hp6", "hp7", "hp8", "md"})
      EXPECT_EQ(Count(out.body, "<" + name + ">"), Count(out.body, "</" + name + ">")) << name;
  }
}

}  // namespace
}  // namespace qvx::bifw::test
