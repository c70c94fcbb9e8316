// One picture through the built picture filter modules: the letters and
// members it gets, its marker when it is left out, and the failures that
// end the picture loop.
#include "dispatch.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "bilevel_support.h"
#include "bmpfixture.h"
#include "pictures.h"
#include "qvx/piclist/piclist.h"

namespace qvx::artconv {
namespace {

namespace fs = std::filesystem;
using arttest::Message;
using arttest::Pictures;

struct Outcome {
  int rc;
  char low, high;
  std::string member;
};

class Dispatch : public ::testing::Test {
 protected:
  Pictures pictures;
  std::string put(const std::string& name, const arttest::Bytes& bytes) {
    const std::string path = pictures.dir().file(name);
    bitmaptest::writeFile(path, bytes);
    return path;
  }
  Outcome convert(const std::string& type, const std::string& file) {
    const ListFields fields = piclist::parse("00000001." + type + "," + file + ",0,1");
    Outcome o{};
    o.rc = qvxConvertGraphicToMetafile(pictures.block(), fields, o.low, o.high, o.member);
    return o;
  }
  bool has(const std::string& extension) const {
    return fs::exists(pictures.member("00000001" + extension));
  }
  std::string marker() const {
    return test::ScratchDir::read(pictures.member("00000001.nul"));
  }
  // An install folder holding the built modules, with name left out or
  // standing for another module.
  void installWith(const std::string& name, const std::string& standIn = "") {
    const std::string dir = pictures.dir().file("install");
    fs::create_directory(dir);
    for (const auto& entry : fs::directory_iterator(QVX_BIN_DIR)) {
      const std::string file = entry.path().filename();
      if (entry.path().extension() != ".so" || file == name + ".so") continue;
      fs::create_symlink(entry.path(), dir + "/" + file);
    }
    if (!standIn.empty())
      fs::create_symlink(std::string(QVX_BIN_DIR) + "/" + standIn + ".so", dir + "/" + name + ".so");
    pictures.installDir(dir);
  }
};

std::vector<std::string> square(size_t side) {
  std::vector<std::string> rows;
  for (size_t y = 0; y < side; ++y) {
    std::string row;
    for (size_t x = 0; x < side; ++x) row += (x + y) % 3 == 0 ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

TEST_F(Dispatch, BitmapLargerThanEightGetsAnImageAndAnObject) {
  const Outcome o = convert("BMP", put("a.bmp", arttest::oneBitBmp(square(9))));
  EXPECT_EQ(o.rc, 0);
  EXPECT_EQ(o.low, 'I');
  EXPECT_EQ(o.high, 'O');
  EXPECT_EQ(o.member, "00000001");
  for (const char* ext : {".met", ".cdp", ".obd", ".ode"}) EXPECT_TRUE(has(ext)) << ext;
  EXPECT_FALSE(has(".bmp")) << "the BMP between metafile and object is removed";
  EXPECT_FALSE(has(".nul"));
  EXPECT_TRUE(pictures.messages().empty());
}

TEST_F(Dispatch, DebugKeepsTheIntermediateBmp) {
  pictures.block().debug = 1;
  EXPECT_EQ(convert("DIB", put("a.bmp", arttest::oneBitBmp(square(9)))).rc, 0);
  EXPECT_TRUE(has(".bmp"));
}

TEST_F(Dispatch, EightByEightGetsNoImageAndIsLeftOut) {
  const std::string file = put("small.bmp", arttest::oneBitBmp(square(8)));
  const Outcome o = convert("BMP", file);
  EXPECT_EQ(o.rc, 5766);
  EXPECT_EQ(o.low, '?');
  EXPECT_EQ(o.high, 'O');
  EXPECT_FALSE(has(".cdp"));
  EXPECT_EQ(marker(), file + " ? O\n");
}

// A picture left out for a form it did not get says why, with the figures
// of the limit it passed, before the converter says it was not converted.
TEST_F(Dispatch, AFormNotMadeNamesItsReason) {
  const std::string cdp = pictures.member("00000001.cdp"), obd = pictures.member("00000001.obd");
  const struct {
    const char* what;
    size_t width, height;
    std::string blocked;  // a member made a folder, so that it cannot be written
    char low, high;
    int number;
    std::string inserts;  // after the picture's name
  } rows[] = {
      {"wider than an image may be", 4096, 9, "", '?', 'O', 5772, " 4096 4095"},
      {"too small for an image", 8, 8, "", '?', 'O', 5774, " 8 8 8"},
      {"image file not writable", 9, 9, cdp, '?', 'O', 5778, " " + cdp},
      {"object file not writable", 9, 9, obd, 'I', '?', 5780, " " + obd},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    std::vector<std::string> bitmap = square(row.height);
    for (std::string& line : bitmap) line.resize(row.width, '.');
    if (!row.blocked.empty()) {
      fs::remove(row.blocked);  // the member an earlier row made
      fs::create_directory(row.blocked);
    }
    const std::string file = put("a.bmp", arttest::oneBitBmp(bitmap));
    const size_t before = pictures.messages().size();
    const Outcome o = convert("BMP", file);
    EXPECT_EQ(o.rc, 5766);
    EXPECT_EQ(o.low, row.low);
    EXPECT_EQ(o.high, row.high);
    const std::vector<Message> all = pictures.messages();
    EXPECT_EQ(std::vector<Message>(all.begin() + before, all.end()),
              (std::vector<Message>{{row.number, file + row.inserts}}));
    if (!row.blocked.empty()) fs::remove(row.blocked);
  }
}

TEST_F(Dispatch, GifKeepsItsOwnBytesAsObjectEvenWhenItsImageFails) {
  const arttest::Bytes gif = arttest::noiseGif(8, 8, 5);
  const std::string file = put("small.gif", gif);
  const Outcome o = convert("gif", file);
  EXPECT_EQ(o.rc, 5766);
  EXPECT_EQ(o.low, '?');
  EXPECT_EQ(o.high, 'O');
  EXPECT_EQ(arttest::readBytes(pictures.member("00000001.obd")), gif);
  EXPECT_EQ(arttest::readBytes(file), gif) << "the user's picture is left as it was";
}

TEST_F(Dispatch, PngJpegAndTiffPicturesThroughTheirLibraries) {
  REQUIRE_PIL();
  const std::string png = pictures.dir().file("p.png"), jpg = pictures.dir().file("p.jpg"),
                    tif = pictures.dir().file("p.tif");
  const std::string script =
      "import sys\nfrom PIL import Image\nim = Image.new('RGB', (16, 12))\n"
      "im.putdata([(16 * x, 20 * y, 99) for y in range(12) for x in range(16)])\n"
      "im.save(sys.argv[1]); im.save(sys.argv[2], quality=90); im.save(sys.argv[3])\n";
  ASSERT_EQ(bileveltest::runTool({"/usr/bin/python3", "-c", script, png, jpg, tif}, "", ""), 0);
  for (const auto& [type, file] :
       {std::pair{"PNG", png}, std::pair{"JPG", jpg}, std::pair{"TIF", tif}}) {
    SCOPED_TRACE(type);
    const arttest::Bytes before = arttest::readBytes(file);
    const Outcome o = convert(type, file);
    EXPECT_EQ(o.rc, 0);
    EXPECT_EQ(o.low, 'I');
    EXPECT_EQ(o.high, 'O');
    EXPECT_EQ(arttest::readBytes(pictures.member("00000001.obd")), before);
  }
  // A damaged JPEG: libjpeg's error comes back as the module's code and the
  // process goes on.
  const std::string cut = put("cut.jpg", arttest::Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J'});
  EXPECT_EQ(convert("JPG", cut).rc, 5806);
  EXPECT_EQ(pictures.messages(), (std::vector<Message>{{5806, cut}}));
}

TEST_F(Dispatch, PicturesTheModulesCannotTake) {
  // A damaged BMP: the module's code, mapped, with the picture's name.
  const std::string bad = put("bad.bmp", {'B', 'M', 1, 2, 3});
  Outcome o = convert("BMP", bad);
  EXPECT_EQ(o.rc, 5806);
  EXPECT_EQ(marker(), bad + " l h\n");
  // A kind no stand-in reads.
  o = convert("WMF", put("x.wmf", {1, 2, 3}));
  EXPECT_EQ(o.rc, 5802);
  // A type without a module: no module is asked and no marker written.
  fs::remove(pictures.member("00000001.nul"));
  o = convert("XYZ", bad);
  EXPECT_EQ(o.rc, 5766);
  EXPECT_FALSE(has(".nul"));
  // ... but the reason is said.
  const std::vector<Message> expected = {
      {5806, bad}, {5802, pictures.dir().file("x.wmf")}, {5768, bad + " XYZ"}};
  EXPECT_EQ(pictures.messages(), expected);
}

TEST_F(Dispatch, MissingModuleEndsTheLoop) {
  installWith("ibgif2");
  const std::string gif = put("a.gif", arttest::noiseGif(9, 9, 1));
  const std::string bmp = put("a.bmp", arttest::oneBitBmp(square(9)));
  pictures.pictureList("00000001.GIF," + gif + ",0,1\n00000002.BMP," + bmp + ",0,1\n");
  EXPECT_EQ(pictures.run(), -5730);
  // The failure of the pictures says the last reason the system gave.
  const std::vector<Message> expected = {{-5730, "ibgif2.flt 126"},
                                         {-5732, std::strerror(ENOENT)}};
  EXPECT_EQ(pictures.messages(), expected);
  EXPECT_FALSE(fs::exists(pictures.member("00000002.met"))) << "the loop stopped";
}

TEST_F(Dispatch, NoInstallFolderIsAMissingModule) {
  pictures.block().szInstallDir = nullptr;
  EXPECT_EQ(convert("BMP", put("a.bmp", arttest::oneBitBmp(square(9)))).rc, -5730);
  ASSERT_EQ(pictures.messages().size(), 1u);
  EXPECT_EQ(pictures.messages()[0].number, -5730);
}

TEST_F(Dispatch, ImportModuleOfTheWrongKind) {
  installWith("ibbmp2", "emmet2");
  EXPECT_EQ(convert("BMP", put("a.bmp", arttest::oneBitBmp(square(9)))).rc, -5732);
}

TEST_F(Dispatch, MetafileExportMissingLeavesNoHighForm) {
  installWith("emmet2");
  const Outcome o = convert("BMP", put("a.bmp", arttest::oneBitBmp(square(9))));
  EXPECT_EQ(o.rc, 5766);
  EXPECT_EQ(o.high, '?');
}

}  // namespace
}  // namespace qvx::artconv
