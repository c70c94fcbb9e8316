// Reads the fields of an IM image and decodes its raster data.
#include "imread.h"

#include <cstdio>

namespace qvx::faxread {
namespace {

// Cuts a file into structured fields, joins the raster fields and decodes them at the width the
// descriptor gives. splitFields has to succeed before anything is decoded, but the fields found
// before a fault stay in the result. Each failure ends up as text in the image's error, which
// stays empty only when the decoded rows also match the stated height.
constexpr uint32_t kDescriptor = 0xD3A67B;
constexpr uint32_t kRaster = 0xD3EE7B;
constexpr size_t kIntroducer = 8;

unsigned be16(const uint8_t* p) { return static_cast<unsigned>(p[0] << 8 | p[1]); }

bool splitFields(const std::vector<uint8_t>& bytes, ImImage& image) {
  size_t at = 0;
  while (at < bytes.size()) {
    if (bytes.size() - at < kIntroducer) {
      image.error = "a field introducer is cut short at offset " + std::to_string(at);
      return false;
    }
    Field f;
    f.offset = at;
    f.length = static_cast<uint16_t>(be16(&bytes[at]));
    f.identifier = static_cast<uint32_t>(bytes[at + 2] << 16 | bytes[at + 3] << 8 | bytes[at + 4]);
    f.flags = bytes[at + 5];
    // The length counts the introducer, so 10 means 2 data bytes. A smaller one than 8 could stop
    // the walk from advancing, and a larger one than the rest would read past the end.
    if (f.length < kIntroducer || f.length > bytes.size() - at) {
      image.error = "field length " + std::to_string(f.length) + " at offset " + std::to_string(at);
      return false;
    }
    f.data.assign(bytes.begin() + static_cast<long>(at + kIntroducer),
                  bytes.begin() + static_cast<long>(at + f.length));
    at += f.length;
    image.fields.push_back(std::move(f));
  }
  return true;
}

}  // namespace

std::string identifierText(uint32_t identifier) {
  // Six digits and the closing zero need 7 bytes; the mask holds the value to six digits.
  char text[8];
  std::snprintf(text, sizeof text, "%06X", identifier & 0xFFFFFFu);
  return text;
}

ImImage readImImage(const std::vector<uint8_t>& bytes) {
  ImImage image;
  if (!splitFields(bytes, image)) return image;
  std::vector<uint8_t> raster;
  bool described = false;
  for (const Field& f : image.fields) {
    // The sizes are read from data bytes 18 to 21, hence the minimum of 22.
    if (f.identifier == kDescriptor && f.data.size() >= 22) {
      image.width = be16(&f.data[18]);
      image.height = be16(&f.data[20]);
      described = true;
    } else if (f.identifier == kRaster) {
      // A code may begin in one raster field and end in the next, so the data is joined before
      // decoding.
      raster.insert(raster.end(), f.data.begin(), f.data.end());
    }
  }
  // Width 0 must not reach the decoder: its lines would take no bits, and it would add rows
  // without end.
  if (!described || image.width == 0) {
    image.error = "no image input descriptor";
    return image;
  }
  image.picture = decodeFax(raster.data(), raster.size(), image.width, Coding::kT4TwoDim);
  if (!image.picture.error.empty())
    image.error = image.picture.error;
  else if (image.picture.rows.size() != image.height)
    image.error = "the raster holds " + std::to_string(image.picture.rows.size()) +
                  " rows, the descriptor says " + std::to_string(image.height);
  return image;
}

}  // namespace qvx::faxread
