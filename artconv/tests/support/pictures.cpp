// Test support of the picture converter.
#include "pictures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "qvx/bitmap/bitmap.h"
#include "bmpfixture.h"

namespace qvx::arttest {

namespace fs = std::filesystem;

// Sets up one converter call for a test: a control block wired to files in a scratch folder,
// pictures made in memory, and the messages in a form that tests can compare and print. The
// constructor points the block at strings kept as members, so block and strings share one
// lifetime. A test then sets its picture list, runs the converter through the block and asks for
// the messages or the lists left behind. The picture makers only return bytes; putting them into
// the folder is up to the caller.
std::ostream& operator<<(std::ostream& out, const Message& m) {
  return out << m.number << " \"" << m.text << "\"";
}

Pictures::Pictures() {
  work_ = dir_.path();
  id_ = "BW000001";
  book_ = dir_.file("BW000001.boo");
  install_ = QVX_BIN_DIR;  // where the built picture filter modules lie
  fs::create_directory(dir_.file("BW000001.pic"));
  // These are bare pointers into the member strings. Giving a string a new value may move its
  // buffer, so the pointer has to be set again afterwards, as pictureList does.
  block_.pBOOKnam = book_.data();
  block_.pABORT = &abort_;
  block_.szWorkDir = work_.data();
  block_.szInstallDir = install_.data();
  block_.szInstanceID = id_.data();
  block_.hfMessagePipe = 7;
}

std::string Pictures::member(const std::string& name) const {
  return dir_.file("BW000001.pic/" + name);
}

void Pictures::pictureList(const std::string& text) {
  list_ = dir_.write("BW000001.fpi", text);
  block_.pPICfile = list_.data();
}

std::vector<Message> Pictures::messages() const {
  std::vector<Message> out;
  for (const auto& w : recorder_.written) {
    // The component is checked here because the returned messages no longer carry it.
    EXPECT_EQ(w.component, "BLG");
    out.push_back({w.number, w.text});
  }
  return out;
}

bool Pictures::listsExist() const {
  return fs::exists(dir_.file("BW000001.fbl")) || fs::exists(dir_.file("BW000001.fbg"));
}

Bytes oneBitBmp(const std::vector<std::string>& rows) {
  bitmaptest::BmpLayout layout;
  // The first row sets the width, so there must be at least one row and all must be equally long:
  // "#." and ".#" give 2 x 2 pixels with the values 0 1 1 0.
  layout.width = static_cast<int32_t>(rows.front().size());
  layout.height = static_cast<int32_t>(rows.size());
  layout.bpp = 1;
  layout.palette = {{0, 0, 0}, {255, 255, 255}};
  std::vector<uint8_t> values;
  for (const std::string& row : rows)
    for (char c : row) values.push_back(c == '#' ? 0 : 1);
  layout.pixels = bitmaptest::packRows(layout.width, layout.height, 1, values);
  return bitmaptest::buildBmp(layout);
}

Bytes noiseGif(int32_t w, int32_t h, uint32_t seed) {
  bitmap::GbmDesc d;
  d.w = w;
  d.h = h;
  d.bpp = 8;
  std::vector<bitmap::GbmRgb> palette(256);
  for (int i = 0; i < 256; ++i)
    palette[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i / 2)};
  Bytes data = bitmaptest::noise(bitmap::gbm_stride(d) * static_cast<size_t>(h), seed);
  FILE* out = std::tmpfile();
  EXPECT_EQ(bitmap::gif_w("noise", out, &d, palette.data(), data.data()), 0);
  // The position the writer left is taken as the length, so it has to be read before the rewind.
  Bytes bytes(static_cast<size_t>(std::ftell(out)));
  std::rewind(out);
  EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), out), bytes.size());
  std::fclose(out);
  return bytes;
}

Bytes readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

}  // namespace qvx::arttest
