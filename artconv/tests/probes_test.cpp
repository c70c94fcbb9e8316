// The picture probes: the type sniffer's table, the extent probes of GIF,
// PNG, TIFF, JPEG and CGM files, their handling of damaged files, and the
// object description they size.
#include "probes/extent.h"
#include "probes/sniff.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bilevel_support.h"
#include "bmpfixture.h"
#include "pictures.h"
#include "scratchdir.h"
#include "tiffwriter.h"

namespace qvx::artconv {
namespace {

using arttest::Bytes;

// A literal with a zero byte inside must come in as a std::string built with its length, as jfif()
// does, since the conversion from a plain literal stops at the first zero.
Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
// Sets the exact size: a longer input would be cut, not just a shorter one filled with zeros.
Bytes padded(Bytes b, size_t size) {
  b.resize(size, 0);
  return b;
}
// Keeps the low 16 bits of its argument. Callers rely on that: pngHead() gets the low half of a
// 32-bit size, and a negative coordinate comes out in two's complement, -10 as FF F6.
Bytes be16(uint32_t v) { return {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)}; }

class Probes : public ::testing::Test {
 protected:
  test::ScratchDir dir;
  // With the default name the same file is written anew, so a test has to finish with one file
  // before it puts the next.
  std::string put(const Bytes& bytes, const std::string& name = "p") {
    const std::string path = dir.file(name);
    bitmaptest::writeFile(path, bytes);
    return path;
  }
};

// ---- type sniffing ------------------------------------------------------------------

TEST_F(Probes, SniffTableFromSixteenByteHeads) {
  // CGM, MET, PCT and XWD heads all begin with a zero byte, so the bytes after it have to decide.
  // In the second row both the TIFF mark and JFIF are present, which fixes the order of the
  // checks.
  const struct {
    Bytes head;
    const char* type;
  } rows[] = {
      {text("II*"), "TIF"},
      {text("MM") + Bytes{0, 0, 0, 0} + text("JFIF"), "TIF"},  // "MM" comes first
      {text("BM"), "BMP"},
      {{0xFF, 0x57, 0x50, 0x43}, "WPG"},
      {text("GIF89a"), "GIF"},
      {text("#define w 8"), "XBM"},
      {text("/* XPM */"), "XPM"},
      {text("<ZarurAvodez5.0>"), "FMV"},
      {{0xD7, 0xCD, 0xC6, 0x9A}, "WMF"},
      {{0x01, 0x00, 0x09, 0x00, 0x00, 0x03}, "WMF"},
      {{0x89, 'P', 'N', 'G'}, "PNG"},
      {text("%!PS-Adobe-3.0"), "EPS"},
      {{0xC5, 0xD0, 0xD3, 0xC6}, "EPS"},
      {{0x00, 0x3F}, "CGM"},  // begin metafile with a long-form length
      {{0x00, 0x22}, "CGM"},
      {{0x00, 0x10, 0xD3, 0xA8, 0xA8}, "MET"},
      {{0x00, 0x00, 0x00, 0x02}, "PCT"},
      {{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F'}, "JPG"},
      {{0, 0, 0, 0, 0, 0, 0, 0x07}, "XWD"},
      {text("hello, world"), "UID"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.type);
    EXPECT_EQ(qvxCheckUnknownID(put(padded(row.head, 16)).c_str()), row.type);
  }
}

TEST_F(Probes, SniffNeedsSixteenBytesAndThePaintMarkWhole) {
  EXPECT_EQ(qvxCheckUnknownID(put(padded(text("GIF8"), 10)).c_str()), "UID");
  EXPECT_EQ(qvxCheckUnknownID(dir.file("missing").c_str()), "UID");
  // 83 = 67 + 16, the smallest file that holds a whole 16-byte head at offset 67.
  Bytes paint(83, 0);
  std::copy_n("PNTG", 4, paint.begin() + 67);
  EXPECT_EQ(qvxCheckUnknownID(put(paint).c_str()), "PCT");
  // Too short to hold the 16 bytes at 67: no match, whatever the bytes say.
  paint.resize(82);
  EXPECT_EQ(qvxCheckUnknownID(put(paint).c_str()), "UID");
}

// ---- size probes ----------------------------------------------------------------------

struct Probed {
  int result;
  ObjectExtent extent;
  std::string printed;
};

// The messages go to stdout, so the capture is wrapped tightly around the one call; googletest
// allows a single stdout capture at a time. The open is checked with EXPECT because ASSERT cannot
// be used in a function that returns a value.
Probed probe(const std::string& path, const char* type) {
  FILE* file = std::fopen(path.c_str(), "rb");
  EXPECT_NE(file, nullptr);
  Probed p;
  testing::internal::CaptureStdout();
  p.result = qvxlGetObjectExtent(file, type, p.extent);
  p.printed = testing::internal::GetCapturedStdout();
  std::fclose(file);
  return p;
}

// Width and height are ready-made attribute strings, such as width="300". An empty result
// therefore means that no size was found.
std::string sizeOf(const Probed& p) { return p.extent.width + p.extent.height; }

Bytes gifHead(uint16_t w, uint16_t h, uint8_t aspect) {
  return text("GIF89a") + Bytes{static_cast<uint8_t>(w), static_cast<uint8_t>(w >> 8),
                                static_cast<uint8_t>(h), static_cast<uint8_t>(h >> 8), 0, 0,
                                aspect};
}

// The sizes are 32-bit, high half first: 70000 is 00 01 11 70, which a probe reading 16 bits would
// get wrong. The head stops after the 13 bytes of IHDR data, without a checksum.
Bytes pngHead(uint32_t w, uint32_t h) {
  return Bytes{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13} + text("IHDR") +
         be16(w >> 16) + be16(w) + be16(h >> 16) + be16(h) + Bytes{1, 0, 0, 0, 0};
}

// A JFIF head (APP0 of length 16) followed by the given segments.
Bytes jfif(const Bytes& rest) {
  // The length of 16 counts its own 2 bytes, the 5 of the name with its zero and the 9 that
  // follow, so rest starts at offset 20, right where the next marker belongs.
  return Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0, 16} + text(std::string("JFIF\0", 5)) +
         Bytes{1, 1, 0, 0, 1, 0, 1, 0, 0} + rest;
}
// The length of 11 is 2 for itself, 1 for the precision, 4 for the sizes, 1 for the component
// count and 3 for the one component. JPEG stores the height before the width.
Bytes frame(uint8_t marker, uint16_t w, uint16_t h) {
  return Bytes{0xFF, marker, 0, 11, 8} + be16(h) + be16(w) + Bytes{1, 1, 0x11, 0};
}

TEST_F(Probes, GifAndPngSizes) {
  Probed p = probe(put(gifHead(300, 7, 0)), "GIF");
  EXPECT_EQ(p.result, 0);
  EXPECT_EQ(sizeOf(p), "width=\"300\"height=\"7\"");
  EXPECT_EQ(p.printed, "");

  p = probe(put(gifHead(5, 6, 49)), "GIF");
  EXPECT_EQ(sizeOf(p), "width=\"5\"height=\"6\"") << "a warning, and still the size";
  EXPECT_EQ(p.printed, "W A R N I N G, non-square aspect ratio encountered for GIF\n");

  p = probe(put(gifHead(5, 6, 0)), "gif");  // the GIF probe's name is case-sensitive
  EXPECT_EQ(sizeOf(p), "");

  p = probe(put(pngHead(70000, 3)), "png");
  EXPECT_EQ(p.result, 0);
  EXPECT_EQ(sizeOf(p), "width=\"70000\"height=\"3\"");

  p = probe(put(gifHead(5, 6, 0)), "PNG");
  EXPECT_EQ(p.result, 1);
  EXPECT_EQ(sizeOf(p), "");
  EXPECT_EQ(p.printed, "the 'png' does not have a legal PNG signature\n");
}

TEST_F(Probes, TiffSizesInBothOrdersAndBothTypes) {
  for (bool big : {false, true})
    for (bool longSize : {false, true}) {
      SCOPED_TRACE(std::to_string(big) + std::to_string(longSize));
      arttest::TiffSpec s;
      s.bigEndian = big;
      s.longSize = longSize;
      s.width = 700;
      s.height = 3;
      s.rows.assign(700 * 3, 0);
      // The type name varies along with the byte order, so that both "TIFF" and "tif" are seen to
      // reach the TIFF probe.
      const Probed p = probe(put(arttest::buildTiff(s)), big ? "TIFF" : "tif");
      EXPECT_EQ(p.result, 0);
      EXPECT_EQ(sizeOf(p), "width=\"700\"height=\"3\"");
    }
  const Probed p = probe(put(text("MM\x2A\0xxxx")), "TIF");  // the wrong order mark
  EXPECT_EQ(p.result, 1);
  EXPECT_EQ(p.printed, "the 'tif' does not have a legal TIF signature\n");
}

TEST_F(Probes, JpegFramesFromCjpegAndByHand) {
  // A 37 x 23 PPM through cjpeg, baseline and progressive.
  const std::string ppm = put(text("P6\n37 23\n255\n") + bitmaptest::noise(37 * 23 * 3, 5), "p.ppm");
  for (const char* mode : {"-baseline", "-progressive"}) {
    SCOPED_TRACE(mode);
    const std::string jpg = dir.file("p.jpg");
    ASSERT_EQ(bileveltest::runTool({"cjpeg", mode, "-outfile", jpg, ppm}, "", ""), 0);
    const Probed p = probe(jpg, "JPEG");
    EXPECT_EQ(p.result, 0);
    EXPECT_EQ(sizeOf(p), "width=\"37\"height=\"23\"");
  }
  // Fill bytes and stand-alone markers before the frame are stepped over.
  Probed p = probe(put(jfif(Bytes{0xFF, 0xFF, 0xD0, 0xFF, 0x01} + frame(0xC2, 9, 4))), "jpg");
  // D0 and 01 carry no length field. A probe that read one after them would take the bytes of the
  // frame marker as a length and jump past the size.
  EXPECT_EQ(sizeOf(p), "width=\"9\"height=\"4\"");
  // A Huffman table (C4) is no frame.
  p = probe(put(jfif(Bytes{0xFF, 0xC4, 0, 4, 0, 0} + frame(0xC1, 8, 2))), "JPG");
  // C4 lies among the frame markers C0, C1 and C2 that these tests accept and must be told apart
  // by value; its segment of 4 bytes is skipped by its length.
  EXPECT_EQ(sizeOf(p), "width=\"8\"height=\"2\"");

  // Exif first: a message, no size, and still 0.
  p = probe(put(Bytes{0xFF, 0xD8, 0xFF, 0xE1, 0, 16} + text("Exif") + Bytes(12, 0)), "JPG");
  // A wrong PNG or TIFF signature gives 1, but this case gives 0. A caller that wants to know
  // whether there is a size has to look at the extent, not at the result.
  EXPECT_EQ(p.result, 0);
  EXPECT_EQ(sizeOf(p), "");
  EXPECT_EQ(p.printed, "the 'jpg' does not have a legal JPEG/JFIF signature\n");
  p = probe(put(Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0, 16} + text("JFXX") + Bytes(12, 0)), "JPG");
  EXPECT_EQ(p.printed, "the 'jpg' does not have a legal JFIF signature\n");
}

// ---- CGM --------------------------------------------------------------------------

Bytes element(int cls, int id, const Bytes& params) {
  // The command word holds the class in 4 bits, the id in 7 and the length in 5, so an extent of 8
  // bytes gives 0x20C8. Parameters must stay below 31 bytes, as 31 marks the long form. The zero
  // that makes the size even is not counted in the length.
  Bytes b = be16((cls << 12) | (id << 5) | static_cast<int>(params.size())) + params;
  if (b.size() % 2) b.push_back(0);
  return b;
}
const Bytes kBegin = element(0, 1, {});
const Bytes kBody = element(0, 4, {});
Bytes extentOf(int x1, int y1, int x2, int y2) {
  return element(2, 6, be16(x1) + be16(y1) + be16(x2) + be16(y2));
}

TEST_F(Probes, CgmTable) {
  // Partitions of a long-form begin-metafile: 3 bytes (padded) continued, then 2.
  const Bytes longBegin = be16(0x003F) + be16(0x8003) + Bytes{'a', 'b', 'c', 0} + be16(2) +
                          Bytes{'d', 'e'};
  // A fixed-point real is a whole part and a fraction in 65536ths, so 0x8000 is 0.5. The extent of
  // 100 x 61 then becomes 50 x 30, with 30.5 cut down.
  const Bytes metric = element(2, 1, be16(1) + be16(0) + be16(0x8000));  // 0 + 0.5
  const Bytes floating = element(1, 5, be16(0) + be16(9) + be16(23));
  const Bytes realVdc = element(1, 3, be16(1));
  // 1.5 to 11.25 and 2.0 to 6.5: 9.75 and 4.5, truncated.
  const Bytes fixedExtent = element(2, 6, be16(1) + be16(0x8000) + be16(2) + be16(0) +
                                              be16(11) + be16(0x4000) + be16(6) + be16(0x8000));
  // The size is the difference of the corners: 90 - (-10) = 100 and 55 - 5 = 50. With no extent
  // before the picture body 32767 is assumed, and a width of 0 voids the height too. Floating
  // reals differ by place: in the extent they leave no size, in the scale they cost the metric
  // units and a message, but the extent still counts as pixels.
  const struct {
    const char* name;
    Bytes file;
    int units;
    int32_t w, h;
    std::string printed;
  } rows[] = {
      {"integer extent", kBegin + extentOf(-10, 5, 90, 55) + kBody, kUnitsPixels, 100, 50, ""},
      {"default extent", kBegin + kBody, kUnitsPixels, 32767, 32767, ""},
      {"long-form skip", longBegin + extentOf(0, 0, 20, 10) + kBody, kUnitsPixels, 20, 10, ""},
      {"metric 0.5", kBegin + metric + extentOf(0, 0, 100, 61) + kBody, kUnitsMetric, 50, 30, ""},
      {"fixed reals", kBegin + realVdc + fixedExtent + kBody, kUnitsPixels, 9, 4, ""},
      {"floating reals", kBegin + realVdc + floating + kBody, kUnitsNone, 0, 0, ""},
      {"floating scale", kBegin + floating + element(2, 1, be16(1) + Bytes(4, 0)) +
                             extentOf(0, 0, 8, 6) + kBody,
       kUnitsPixels, 8, 6, "CGM - metric scaling factor not calculated\n"},
      {"empty extent", kBegin + extentOf(3, 3, 3, 9) + kBody, kUnitsNone, 0, 0, ""},
      {"plain text", text("BEGMF 'x';"), kUnitsNone, 0, 0,
       "CGM data encoded in plain text, Picture Extent not known\n"},
      {"character", Bytes{0x30, 0x20, 0, 0, 0, 0}, kUnitsNone, 0, 0,
       "CGM data 'Char' encoded, Picture Extent not known\n"},
      {"not a CGM", text("hello world"), kUnitsNone, 0, 0,
       "the 'cgm' does not have a legal CGM signature\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    FILE* file = std::fopen(put(row.file).c_str(), "rb");
    ASSERT_NE(file, nullptr);
    // Starting at -1 shows that the probe itself writes the zeros expected for files without a
    // size. It returns 0 for these as well, so units is what tells them apart.
    int units = -1;
    int32_t w = -1, h = -1;
    testing::internal::CaptureStdout();
    EXPECT_EQ(qvxlXyExtentCGM(file, units, w, h), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), row.printed);
    std::fclose(file);
    EXPECT_EQ(units, row.units);
    EXPECT_EQ(w, row.w);
    EXPECT_EQ(h, row.h);
  }
  // Metric sizes are not pixels: the description carries none.
  EXPECT_EQ(sizeOf(probe(put(kBegin + metric + extentOf(0, 0, 100, 61) + kBody), "CGM")), "");
}

// ---- damaged files ----------------------------------------------------------------

TEST_F(Probes, DamagedFilesEndWithNoSize) {
  arttest::TiffSpec s;
  s.width = 9;
  s.height = 2;
  s.rows.assign(18, 0);
  Bytes tiff = arttest::buildTiff(s);
  tiff.resize(tiff.size() - 95);  // inside the length entry of the directory
  // Several rows put a valid frame or picture body behind the damage, so a probe that carried on
  // would report a size. A JPEG segment length counts its own 2 bytes, so 0 and 1 are impossible,
  // and skipping by them would not move forward properly. The CGM partitions claim 256 and 32766
  // bytes where 6 and 2 are left.
  const struct {
    const char* name;
    Bytes file;
    const char* type;
  } rows[] = {
      {"jpeg segment length 0", jfif(Bytes{0xFF, 0xE1, 0, 0} + frame(0xC0, 9, 4)), "JPG"},
      {"jpeg segment length 1", jfif(Bytes{0xFF, 0xE1, 0, 1} + frame(0xC0, 9, 4)), "JPG"},
      {"jpeg app0 length below its fields", Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0, 3} +
                                                text(std::string("JFIF\0", 5)) + Bytes(9, 0) +
                                                frame(0xC0, 9, 4),
       "JPG"},
      {"jpeg cut inside the frame", jfif(Bytes{0xFF, 0xC0, 0, 11, 8, 0}), "JPG"},
      {"jpeg fill to the end", jfif(Bytes(64, 0xFF)), "JPG"},
      {"cgm cut inside a partition", be16(0x003F) + be16(0x8100) + Bytes(6, 0), "CGM"},
      {"cgm chain past the end", kBegin + be16(0x107F) + be16(0xFFFE) + Bytes{1, 2}, "CGM"},
      {"cgm extent shorter than its values", kBegin + element(2, 6, be16(1)) + kBody, "CGM"},
      {"tiff directory cut", tiff, "TIF"},
      {"gif header cut", text("GIF89a\x05"), "GIF"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // The return value is not checked for damaged files; what counts is that the probe comes back
    // and gives no size.
    const Probed p = probe(put(row.file), row.type);
    EXPECT_EQ(sizeOf(p), "");
  }
}

// ---- the description ----------------------------------------------------------------

TEST_F(Probes, JpegDescriptionBytes) {
  const std::string path = put(jfif(frame(0xC0, 640, 480)));
  FILE* in = std::fopen(path.c_str(), "rb");
  ObjectExtent extent;
  ASSERT_EQ(qvxlGetObjectExtent(in, "JPEG", extent), 0);
  std::fclose(in);
  FILE* out = std::fopen(dir.file("d.ode").c_str(), "wb");
  ASSERT_EQ(qvxlObjectDescription(out, "JPEG", extent), 0);
  // Closing flushes the stream, so it has to come before the file is read back.
  std::fclose(out);
  const std::string want = "type=\"image/jpeg\"width=\"640\"height=\"480\"";
  Bytes wide;
  // The description is written as 16-bit characters, high byte first: t becomes 00 74. Putting a
  // zero before the byte is enough because the text is plain ASCII.
  for (char c : want) wide.insert(wide.end(), {0, static_cast<uint8_t>(c)});
  EXPECT_EQ(arttest::readBytes(dir.file("d.ode")), wide);
}

}  // namespace
}  // namespace qvx::artconv
