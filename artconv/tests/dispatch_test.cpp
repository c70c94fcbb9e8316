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
#include "qvx/os.h"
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
  // standing for another module (a built one's name, or a path).
  void installWith(const std::string& name, const std::string& standIn = "") {
    const std::string dir = pictures.dir().file("install");
    fs::create_directory(dir);
    for (const auto& entry : fs::directory_iterator(QVX_BIN_DIR)) {
      const std::string file = entry.path().filename();
      if (entry.path().extension() != ".so" || file == name + ".so") continue;
      fs::create_symlink(entry.path(), dir + "/" + file);
    }
    if (standIn.find('/') != std::string::npos)
      fs::create_symlink(standIn, dir + "/" + name + ".so");
    else if (!standIn.empty())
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
  const std::string met = pictures.member("00000001.met");
  const struct {
    const char* what;
    size_t width, height;
    std::string blocked;     // a member made a folder, so that it cannot be written
    unsigned long failOpen;  // the file opened so many-th by the conversion fails (0: none)
    char low, high;
    int number;
    std::string inserts;  // after the picture's name
    std::vector<Message> after = {};  // what the reason leads to
  } rows[] = {
      {"wider than an image may be", 4096, 9, "", 0, '?', 'O', 5772, " 4096 4095"},
      {"too small for an image", 8, 8, "", 0, '?', 'O', 5774, " 8 8 8"},
      // The metafile is examined first, then opened again for its bitmap:
      // that second open failing leaves the bitmap unread, and with it the
      // object made from the bitmap (the GIF export that is tried instead
      // has no stand-in).
      {"metafile bitmap not read back", 9, 9, "", 2, '?', '?', 5776, " " + met,
       {{5802, obd}, {5780, pictures.dir().file("a.bmp") + " " + obd}}},
      {"image file not writable", 9, 9, cdp, 0, '?', 'O', 5778, " " + cdp},
      {"object file not writable", 9, 9, obd, 0, 'I', '?', 5780, " " + obd},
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
    if (row.failOpen != 0) qvx::os::failCall(qvx::os::Call::Open, row.failOpen);
    const Outcome o = convert("BMP", file);
    qvx::os::clearFaults();
    EXPECT_EQ(o.rc, 5766);
    EXPECT_EQ(o.low, row.low);
    EXPECT_EQ(o.high, row.high);
    const std::vector<Message> all = pictures.messages();
    std::vector<Message> expected = {{row.number, file + row.inserts}};
    expected.insert(expected.end(), row.after.begin(), row.after.end());
    EXPECT_EQ(std::vector<Message>(all.begin() + before, all.end()), expected);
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

// A module that cannot do its step says why: an import ends the loop, an
// export leaves out the form it was to make.
struct ModuleRow {
  const char* what;
  const char* module;
  const char* standIn;  // a built module, or one of the test's modules without entries
  int rc;
  char high;           // the high form's letter afterwards
  int number;          // the reason's
  const char* inserts;  // "@" stands for the picture, "#" for its metafile
};

void PrintTo(const ModuleRow& row, std::ostream* out) { *out << row.what; }

class ModuleStep : public Dispatch, public ::testing::WithParamInterface<ModuleRow> {};

TEST_P(ModuleStep, SaysWhyBeforeThePictureIsLeftOut) {
  const ModuleRow& row = GetParam();
  const std::string standIn = row.standIn[0] == '/' ? std::string(QVX_ARTCONV_TEST_MODULES) + row.standIn
                                                    : std::string(row.standIn);
  installWith(row.module, standIn);
  const std::string file = put("a.bmp", arttest::oneBitBmp(square(9)));
  std::string inserts;
  for (const char* c = row.inserts; *c != '\0'; ++c)
    inserts += *c == '@' ? file : *c == '#' ? pictures.member("00000001.met") : std::string(1, *c);
  const Outcome o = convert("BMP", file);
  EXPECT_EQ(o.rc, row.rc);
  EXPECT_EQ(o.high, row.high);
  const std::vector<Message> all = pictures.messages();
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all.front(), (Message{row.number, inserts})) << "the reason comes first";
}

INSTANTIATE_TEST_SUITE_P(
    Dispatch, ModuleStep,
    ::testing::Values(
        ModuleRow{"ImportOfTheWrongKind", "ibbmp2", "emmet2", -5732, 'h', 7200, "ibbmp2.flt @ import"},
        ModuleRow{"ImportWithoutItsEntry", "ibbmp2", "/artnoentry_import.so", -5732, 'h', 7202,
                  "ibbmp2.flt @ ImportGR"},
        ModuleRow{"MetafileExportOfTheWrongKind", "emmet2", "ibbmp2", 5766, '?', 7200,
                  "emmet2.flt # export"},
        ModuleRow{"MetafileExportWithoutItsEntry", "emmet2", "/artnoentry_export.so", 5766, '?', 7202,
                  "emmet2.flt # ExportGR"}),
    [](const ::testing::TestParamInfo<ModuleRow>& info) { return std::string(info.param.what); });

TEST_F(Dispatch, MetafileExportMissingLeavesNoHighForm) {
  installWith("emmet2");
  const Outcome o = convert("BMP", put("a.bmp", arttest::oneBitBmp(square(9))));
  EXPECT_EQ(o.rc, 5766);
  EXPECT_EQ(o.high, '?');
}

}  // namespace
}  // namespace qvx::artconv
