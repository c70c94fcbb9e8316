// Failed file calls during a picture conversion: whatever call fails, the
// converter answers success or a failure code, and every member that does
// reach the book is whole (the same bytes as in a run without faults).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "bmpfixture.h"
#include "pictures.h"
#include "qvx/module.h"
#include "qvx/os.h"

namespace qvx::artconv {
namespace faults_test {

using arttest::Bytes;
using arttest::Pictures;

uint32_t be32(const Bytes& b, size_t at) {
  return (uint32_t{b[at]} << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3];
}

// Members by directory group and ordinal byte ("group:F1").
std::map<std::string, Bytes> membersOf(const Bytes& book) {
  std::map<std::string, Bytes> out;
  if (book.size() < 280) return out;
  const uint32_t n = be32(book, 4);
  for (uint32_t i = 0; i < 3 * n; ++i) {
    const size_t at = 280 + 16 * size_t{i};
    if (book[at] == 0x40) continue;
    const uint32_t typeLength = be32(book, at + 8), offset = be32(book, at + 12);
    out[std::to_string(i / n) + ":" + std::to_string(book[at])] =
        Bytes(book.begin() + offset, book.begin() + offset + (typeLength & 0xFFFFFF));
  }
  return out;
}

struct Outcome {
  int16_t result;
  std::map<std::string, Bytes> members;
  unsigned long calls;  // calls of the kind asked for, made by the run
};

// The pictures, made once (making them goes through the file calls too).
const Bytes& bmpPicture() {
  static const Bytes bytes = arttest::oneBitBmp(std::vector<std::string>(10, "#.##..###....#"));
  return bytes;
}
const Bytes& gifPicture() {
  static const Bytes bytes = arttest::noiseGif(12, 10, 2);
  return bytes;
}

// One conversion with the n-th call of kind failing (0: none).
Outcome convert(qvx::os::Call kind, unsigned long n) {
  Pictures pictures;
  const auto put = [&](const std::string& name, const Bytes& bytes) {
    bitmaptest::writeFile(pictures.dir().file(name), bytes);
    return pictures.dir().file(name);
  };
  pictures.pictureList("00000001.BMP," + put("a.bmp", bmpPicture()) + ",0,1\n" +
                       "00000002.GIF," + put("b.gif", gifPicture()) + ",0,1\n");
  qvx::os::clearFaults();
  if (n > 0) qvx::os::failCall(kind, n);
  const int16_t result = pictures.run();
  const unsigned long calls = qvx::os::callsMade(kind);
  qvx::os::clearFaults();
  // A failed run may leave a partial book behind; its caller discards it.
  if (result != 0) return {result, {}, calls};
  return {result, membersOf(arttest::readBytes(pictures.book())), calls};
}

// The converter loads a filter module for each step of each picture and
// unloads it after: with no one else holding them, every run of the walk
// would map the modules and their picture libraries anew, which took most of
// its time. Held for the walk's length, they are loaded once; the
// converter's own loads and file calls stay as they are.
class HeldModules {
 public:
  HeldModules() {
    for (const char* name : {"ibbmp2", "ibgif2", "emmet2", "emgdf2", "ebgif2"}) {
      std::string error;
      void* module = qvx::plat::loadModule(qvx::plat::modulePath(QVX_BIN_DIR, name), &error);
      EXPECT_NE(module, nullptr) << error;
      if (module != nullptr) held_.push_back(module);
    }
  }
  ~HeldModules() {
    for (void* module : held_) qvx::plat::freeModule(module);
  }
  HeldModules(const HeldModules&) = delete;
  HeldModules& operator=(const HeldModules&) = delete;

 private:
  std::vector<void*> held_;
};

TEST(PictureFaults, EveryFailedCallLeavesOnlyWholeMembers) {
  const HeldModules modules;
  const Outcome clean = convert(qvx::os::Call::Open, 0);
  ASSERT_EQ(clean.result, 0);
  ASSERT_EQ(clean.members.size(), 6u);
  for (qvx::os::Call kind : {qvx::os::Call::Open, qvx::os::Call::Read, qvx::os::Call::Write}) {
    for (unsigned long n = 1;; ++n) {
      SCOPED_TRACE("call kind " + std::to_string(static_cast<int>(kind)) + ", call " +
                   std::to_string(n));
      const Outcome run = convert(kind, n);
      EXPECT_TRUE(run.result == 0 || run.result == 5716 || run.result == 5732) << run.result;
      for (const auto& [key, bytes] : run.members) {
        ASSERT_TRUE(clean.members.count(key)) << key;
        EXPECT_EQ(bytes, clean.members.at(key)) << key;
      }
      if (run.calls < n) break;  // past the run's last call of this kind
    }
  }
}

}  // namespace faults_test
}  // namespace qvx::artconv
