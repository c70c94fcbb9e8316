// Every message number the picture converter writes has a text in the
// resource library, with its one insert.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "pictures.h"
#include "qvx/module.h"
#include "qvx/buildcmn/notebook.h"
#include "qvx/qvxres.h"
#include "qvx/buildcmn/status.h"

namespace {

// The converter hands every message its text as one insert: a text that
// places a second insert would show blanks where its figures belong.
TEST(ArtconvMessages, EveryNumberHasATextWithOneInsert) {
  std::string error;
  void* module = qvx::plat::loadModule(qvx::plat::modulePath(QVX_BIN_DIR, "QVXRES"), &error);
  ASSERT_NE(module, nullptr) << error;
  auto text = reinterpret_cast<QvxResStringFn>(qvx::plat::moduleEntry(module, QVX_RES_STRING_ENTRY));
  ASSERT_NE(text, nullptr);
  std::vector<unsigned> numbers = {5700, 5702, 5715, 5716, 5720, 5730, 5732, 5766, 5768, 5770, 5860};
  // The reasons a picture is left out.
  for (unsigned n = 5772; n <= 5780; n += 2) numbers.push_back(n);
  for (unsigned n : {7200u, 7202u}) numbers.push_back(n);
  // Every number the filter codes map to, grouped or in detail.
  for (unsigned n = 5802; n <= 5818; n += 2) numbers.push_back(n);
  for (unsigned n = 5822; n <= 5858; n += 2) numbers.push_back(n);
  for (unsigned n = 5862; n <= 5876; n += 2) numbers.push_back(n);
  for (unsigned n : {5882u, 5884u, 5886u, 5898u}) numbers.push_back(n);
  for (unsigned number : numbers) {
    char buffer[257];
    EXPECT_GT(text(number, buffer, sizeof buffer), 0) << "no text for " << number;
    const std::string_view t(buffer);
    for (size_t at = t.find('%'); at != t.npos; at = t.find('%', at + 1))
      EXPECT_EQ(t.substr(at, 2), "%1") << number << ": " << t;
  }
  qvx::plat::freeModule(module);
}

// The build the converter runs in, current for its length: its mark says
// whether a message was written (a build then ends "built, with messages").
class RunningBuild {
 public:
  RunningBuild() : notebook_(AllocateNewBBOINFO()) {
    build_.pBBOInfo = notebook_;
    previous_ = QvxSetCurrentBuild(&build_);
  }
  ~RunningBuild() {
    QvxSetCurrentBuild(previous_);
    FreeBBOInfoStruct(notebook_);
  }
  bool marked() const { return notebook_->pBBOMsgInfo->sNumMsgs != 0; }

 private:
  BBOINFO* notebook_;
  BUILDINFO build_{};
  BUILDINFO* previous_ = nullptr;
};

// A picture left out of the book is a message the user must see: the build
// must not end as built without messages. The picture lines that debug
// mode traces are no such message.
TEST(ArtconvMessages, APictureNotConvertedMarksTheBuildATraceDoesNot) {
  {
    RunningBuild build;
    qvx::arttest::Pictures pictures;
    const std::string bad = pictures.dir().write("bad.bmp", "no picture at all");
    pictures.pictureList("00000001.BMP," + bad + ",0,1\n");
    ASSERT_EQ(pictures.run(), 0);
    ASSERT_FALSE(pictures.messages().empty());
    EXPECT_TRUE(build.marked());
  }
  {
    RunningBuild build;
    qvx::arttest::Pictures pictures;
    const qvx::arttest::Bytes bmp = qvx::arttest::oneBitBmp(std::vector<std::string>(8, "#.#.#.#.##..##.."));
    const std::string good = pictures.dir().write("good.bmp", std::string(bmp.begin(), bmp.end()));
    pictures.block().debug = 1;
    pictures.pictureList("00000001.BMP," + good + ",0,1\n");
    ASSERT_EQ(pictures.run(), 0);
    ASSERT_FALSE(pictures.messages().empty()) << "the list line traced";
    EXPECT_FALSE(build.marked()) << ::testing::PrintToString(pictures.messages());
  }
}

}  // namespace
