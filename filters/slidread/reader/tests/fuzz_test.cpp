// Random mutations of good presentations, plain and compound, through whole
// conversions of the reader: each ends with its text or with 9, and leaves
// no file behind but the source and a finished output (this suite also runs
// under the sanitizers).
#include <gtest/gtest.h>

#include <random>

#include "slidconv.h"

namespace qvx::slid {
namespace {

using namespace test;

Presentation Sample(bool big) {
  Presentation p;
  p.bigEndian = big;
  p.master = {{kBoxType, "Footer"}, {kTitleType, "Master title"}};
  for (int n = 1; n <= 3; ++n)
    p.slides.push_back({{{kTitleType, "Title"}, {kShapeType, ""}, {kBodyType, "one\rtwo"},
                         {kBoxType, "box \xC3\xA9"}}});
  return p;
}

TEST(SlideReaderFuzz, MutationsOfGoodPresentations) {
  std::mt19937 random{20261213};
  filt::test::TempDir dir;
  for (int i = 0; i < 400; ++i) {
    const bool big = i % 2, compound = i % 4 >= 2;
    std::string stream = WritePresentationStream(Sample(big));
    const int changes = 1 + static_cast<int>(random() % 6);
    for (int k = 0; k < changes; ++k) {
      size_t at = random() % stream.size();
      switch (random() % 3) {
        case 0: stream[at] = static_cast<char>(random()); break;
        case 1: stream[at] = static_cast<char>(random() % 2 ? 0xFF : 0x00); break;
        default: stream.resize(at + 1); break;
      }
    }
    const std::string bytes =
        compound ? WriteCompoundFile({CfbNode::Stream("PP40", stream)}) : stream;
    Converted out = ConvertBytes(dir, bytes, i % 3 ? "0A0850" : nullptr);
    ASSERT_TRUE(out.result == 0 || out.result == J7J_ERR_INVALID_DOC) << "input " << i << " gave " << out.result;
    ASSERT_EQ(out.outputKept, out.result == 0) << "input " << i;
    std::vector<std::string> left = dir.names();
    std::erase(left, "show.ppt");
    std::erase(left, "show.icf");
    ASSERT_TRUE(left.empty()) << "input " << i << " left " << left.front();
  }
}

}  // namespace
}  // namespace qvx::slid
