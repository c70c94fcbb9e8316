// The type sniffer: tests on the first 16 bytes, first match wins.
#include "sniff.h"

#include <cstring>
#include <memory>

#include "ground/stream.h"
#include "qvx/os.h"

namespace qvx::artconv {
namespace {

using Head = unsigned char[16];

bool startsWith(const Head& head, const char* text, size_t at = 0) {
  return std::memcmp(head + at, text, std::strlen(text)) == 0;
}

bool bytesAre(const Head& head, std::initializer_list<unsigned char> bytes, size_t at = 0) {
  for (unsigned char b : bytes)
    if (head[at++] != b) return false;
  return true;
}

// The type the head shows, or null.
const char* typeOfHead(const Head& h) {
  if (startsWith(h, "II") || startsWith(h, "MM")) return "TIF";
  if (startsWith(h, "BM")) return "BMP";
  if (bytesAre(h, {0xFF, 0x57, 0x50, 0x43})) return "WPG";
  if (startsWith(h, "GIF8")) return "GIF";
  if (startsWith(h, "#define")) return "XBM";
  if (startsWith(h, "/* XPM */")) return "XPM";
  if (std::memcmp(h, "<ZarurAvodez5.0>", 16) == 0) return "FMV";
  if (bytesAre(h, {0xD7, 0xCD, 0xC6, 0x9A}) || bytesAre(h, {0x01, 0x00, 0x09, 0x00, 0x00, 0x03}))
    return "WMF";
  if (bytesAre(h, {0x89, 0x50, 0x4E, 0x47})) return "PNG";
  if (startsWith(h, "%!PS-Adobe") || bytesAre(h, {0xC5, 0xD0, 0xD3, 0xC6})) return "EPS";
  if (h[0] == 0x00 && (h[1] & 0xE0) == 0x20) return "CGM";
  if (bytesAre(h, {0xD3, 0xA8, 0xA8}, 2)) return "MET";
  if (h[3] == 0x02) return "PCT";
  if (startsWith(h, "JFIF", 6)) return "JPG";
  if (h[7] == 0x07) return "XWD";
  return nullptr;
}

}  // namespace

std::string qvxCheckUnknownID(const char* path) {
  Stream file(qvx::os::openStream(path, "rb"));
  if (!file) return "UID";
  Head head;
  if (qvx::os::readStream(head, sizeof head, file.get()) != sizeof head) return "UID";
  if (const char* type = typeOfHead(head)) return type;
  // A paint file carries its mark behind a 67-byte header; a file too short
  // to hold it is no match (nothing is compared that was not read).
  Head paint;
  if (std::fseek(file.get(), 67, SEEK_SET) == 0 &&
      qvx::os::readStream(paint, sizeof paint, file.get()) == sizeof paint &&
      startsWith(paint, "PNTG"))
    return "PCT";
  return "UID";
}

}  // namespace qvx::artconv
