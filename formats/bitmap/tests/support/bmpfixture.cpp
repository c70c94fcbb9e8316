// Test support of the bitmap module: BMP builder, RGB expansion, PIL reader.
#include "bmpfixture.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "runprogram.h"
#include "tempdir.h"

namespace qvx::bitmaptest {
namespace {

// Builds the byte images the bitmap tests feed in and the RGB they compare against. BMP files are
// assembled field by field, little-endian. packRows and toRgb mirror each other: bottom-up rows,
// padded to 4 bytes, leftmost pixel in the highest bits, so a picture packed by one is read back
// by the other. For an independent reading, PIL runs in a separate python process and its standard
// output is parsed.
void put16(std::vector<uint8_t>& v, uint32_t x) {
  v.push_back(static_cast<uint8_t>(x));
  v.push_back(static_cast<uint8_t>(x >> 8));
}
void put32(std::vector<uint8_t>& v, uint32_t x) {
  put16(v, x & 0xFFFF);
  put16(v, x >> 16);
}

}  // namespace

// The info bytes leave out the 4-byte header size, which goes out separately, hence the cbFix - 4
// below.
std::vector<uint8_t> buildBmp(const BmpLayout& s) {
  std::vector<uint8_t> info;
  if (s.cbFix == 12) {
    put16(info, static_cast<uint32_t>(s.width));
    put16(info, static_cast<uint32_t>(s.height));
    put16(info, s.planes);
    put16(info, s.bpp);
  } else {
    put32(info, static_cast<uint32_t>(s.width));
    put32(info, static_cast<uint32_t>(s.height));
    put16(info, s.planes);
    put16(info, s.bpp);
    put32(info, s.compression);
    put32(info, static_cast<uint32_t>(s.pixels.size()));
    put32(info, 2835);
    put32(info, 2835);
    put32(info, s.coloursUsed);
    while (info.size() < s.cbFix - 4) info.push_back(0);
    // Nine fields make 32 bytes; a 40-byte header is padded to 36, while a 16-byte one is cut to
    // 12 and ends after the bit depth.
    info.resize(s.cbFix - 4);
  }
  std::vector<uint8_t> pal;
  for (const auto& e : s.palette) {
    pal.push_back(e.b);
    pal.push_back(e.g);
    pal.push_back(e.r);
    if (s.cbFix != 12) pal.push_back(0);
  }
  const uint32_t lead = s.array ? 14 : 0;
  // Counted from the start of the file, array header included: 256 colours behind a 40-byte header
  // give 14 + 40 + 1024 = 1078, or 1092 with the array.
  const uint32_t offBits = lead + 14 + s.cbFix + static_cast<uint32_t>(pal.size());
  std::vector<uint8_t> out;
  if (s.array) {
    out = {'B', 'A'};
    put32(out, 14);
    put32(out, 0);
    put16(out, 0);
    put16(out, 0);
  }
  out.push_back('B');
  out.push_back('M');
  put32(out, offBits + static_cast<uint32_t>(s.pixels.size()));
  put32(out, 0);
  put32(out, offBits);
  put32(out, s.cbFix);
  out.insert(out.end(), info.begin(), info.end());
  out.insert(out.end(), pal.begin(), pal.end());
  out.insert(out.end(), s.pixels.begin(), s.pixels.end());
  return out;
}

std::vector<uint8_t> packRows(int32_t w, int32_t h, int bpp, const std::vector<uint8_t>& values) {
  const size_t stride = ((static_cast<size_t>(w) * bpp + 31) / 32) * 4;
  // Must start zeroed: pixels are OR-ed in, and the padding is never written.
  std::vector<uint8_t> rows(stride * h, 0);
  for (int32_t y = 0; y < h; ++y) {
    uint8_t* row = rows.data() + (h - 1 - y) * stride;
    for (int32_t x = 0; x < w; ++x) {
      if (bpp == 24) {
        for (int c = 0; c < 3; ++c) row[3 * x + c] = values[(y * w + x) * 3 + c];
        continue;
      }
      const unsigned v = values[y * w + x];
      const int perByte = 8 / bpp;
      // At 4 bits x = 0 shifts by 4 and x = 1 by 0. A value of 2^bpp or more would spill into its
      // left neighbour.
      const int shift = 8 - bpp * (1 + x % perByte);
      row[x / perByte] |= static_cast<uint8_t>(v << shift);
    }
  }
  return rows;
}

// The same seed repeats the same bytes. They come from bits 16 and up, because the low bits of
// such a generator cycle quickly.
std::vector<uint8_t> noise(size_t n, uint32_t seed, unsigned mod) {
  std::vector<uint8_t> v(n);
  for (auto& b : v) {
    seed = seed * 1103515245u + 12345u;
    b = static_cast<uint8_t>((seed >> 16) % mod);
  }
  return v;
}

std::vector<bitmap::GbmRgb> greyPalette(int bpp) {
  std::vector<bitmap::GbmRgb> p;
  const int n = 1 << bpp;
  for (int i = 0; i < n; ++i) {
    // The channels run differently, so swapped channels show up in a comparison: entry 1 of 16 is
    // 17, 238, 7.
    const auto g = static_cast<uint8_t>(i * 255 / (n - 1));
    p.push_back({g, static_cast<uint8_t>(255 - g), static_cast<uint8_t>(i * 7)});
  }
  return p;
}

std::vector<uint8_t> toRgb(const bitmap::GbmDesc& d, const bitmap::GbmRgb* palette,
                           const uint8_t* data) {
  std::vector<uint8_t> rgb;
  const uint32_t stride = bitmap::gbm_stride(d);
  for (int32_t y = d.h - 1; y >= 0; --y) {
    const uint8_t* row = data + static_cast<size_t>(y) * stride;
    for (int32_t x = 0; x < d.w; ++x) {
      if (d.bpp == 24) {
        rgb.insert(rgb.end(), {row[3 * x + 2], row[3 * x + 1], row[3 * x]});
        continue;
      }
      const int perByte = 8 / d.bpp;
      const int shift = 8 - d.bpp * (1 + x % perByte);
      const unsigned v = (row[x / perByte] >> shift) & ((1u << d.bpp) - 1);
      rgb.insert(rgb.end(), {palette[v].r, palette[v].g, palette[v].b});
    }
  }
  return rgb;
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // Iterators do not convert to uint8_t, so the braces pick the range constructor.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool havePil() {
  const test::TempDir scratch;
  return test::RunProgram({"/usr/bin/python3", "-c", "import PIL"}, {}, {}, scratch.str()).exit == 0;
}

bool pilRgb(const std::string& path, int32_t& w, int32_t& h, std::vector<uint8_t>& rgb) {
  const std::string script = std::string(QVX_SOURCE_DIR) + "/formats/bitmap/tests/support/pil_rgb.py";
  const test::TempDir scratch;
  const test::ProgramRun run = test::RunProgram({"/usr/bin/python3", script, path}, {}, {}, scratch.str());
  if (run.exit != 0) return false;
  const std::vector<uint8_t> bytes(run.out.begin(), run.out.end());
  // The script's output is a text line with width and height, then raw RGB. Only the first newline
  // ends the header; later ones are pixel data.
  const auto nl = std::find(bytes.begin(), bytes.end(), '\n');
  if (nl == bytes.end()) return false;
  if (std::sscanf(std::string(bytes.begin(), nl).c_str(), "%d %d", &w, &h) != 2) return false;
  rgb.assign(nl + 1, bytes.end());
  return true;
}

}  // namespace qvx::bitmaptest
