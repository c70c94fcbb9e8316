// The metafile's bitmap: its descriptor and image-data parts read back, and
// the IM image made from it.
#include "metbitmap.h"

#include "ground/artstate.h"
#include "byteorder.h"
#include "metfields.h"
#include "qvx/os.h"
#include "qvx/picfilter.h"

namespace qvx::artconv {
namespace {

using namespace qvx::picmeta;

// Reads a metafile's bitmap into memory and hands it to monodith to be written as an IM image. One
// descriptor must come first and sets the size, depth and colours; the image-data parts then
// append rows until they match that size exactly. A non-zero usWidth marks that the descriptor was
// accepted, and complete marks that all rows are there, which the image step requires.
bool validDepth(uint32_t bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 24; }

int readDescriptor(FILE* file, const MetField& field, MetBitmap& bitmap) {
  // A width already set means a second descriptor, which is refused because rows may have been
  // measured against the first.
  if (field.length < kIntroducer + kDescriptorHead || bitmap.image.usWidth != 0)
    return kMsgNotConverted;
  bool ok = true;
  uint32_t head[4];
  for (uint32_t& value : head) {
    value = qvxulQuirkFreadUnSigned(file, 16, &ok);
    if (!ok) return kMsgNotConverted;
  }
  const uint32_t width = head[0], height = head[1], bits = head[2], used = head[3];
  const uint32_t full = bits == 24 ? 0 : 1u << bits;
  if (width == 0 || height == 0 || !validDepth(bits) || used > full ||
      field.length < kIntroducer + kDescriptorHead + 3 * used)
    return kMsgNotConverted;
  // Entries the file does not supply stay 0, 0, 0: a depth of 4 with 3 colours used still gives 16
  // entries, so every pixel value has one.
  bitmap.colours.assign(full, _METRGB{0, 0, 0});
  for (uint32_t i = 0; i < used; ++i) {
    uint8_t rgb[3];
    if (qvx::os::readStream(rgb, 3, file) != 3) return kMsgNotConverted;
    bitmap.colours[i] = _METRGB{rgb[0], rgb[1], rgb[2]};
  }
  // Set only after the colour table was read in full, because a non-zero width tells the other
  // steps that the descriptor is good.
  bitmap.image.usWidth = static_cast<uint16_t>(width);
  bitmap.image.usHeight = static_cast<uint16_t>(height);
  bitmap.image.usBitCount = static_cast<uint16_t>(bits);
  bitmap.data.reserve(static_cast<size_t>((width * bits + 31) / 32) * 4 * height);
  return 0;
}

// Rows are padded to 4 bytes: 10 pixels of 24 bits are 240 bits, (240 + 31) / 32 is 8 words, so a
// row takes 32 bytes, not 30.
size_t expectedSize(const bldgimage& image) {
  return static_cast<size_t>((uint32_t{image.usWidth} * image.usBitCount + 31) / 32) * 4 *
         image.usHeight;
}

// One image-data part: the mark, then bytes that may not take the rows past
// the picture's size.
int readPart(FILE* file, const MetField& field, MetBitmap& bitmap) {
  if (bitmap.image.usWidth == 0 || field.length < kIntroducer + 2) return kMsgNotConverted;
  bool ok = true;
  if (qvxulQuirkFreadUnSigned(file, 16, &ok) != kImagePartMark || !ok) return kMsgNotConverted;
  const size_t size = field.length - kIntroducer - 2;
  const size_t have = bitmap.data.size();
  // The subtraction cannot wrap: this same test has kept the data of earlier parts within the
  // expected size.
  if (size > expectedSize(bitmap.image) - have) return kMsgNotConverted;
  bitmap.data.resize(have + size);
  if (qvx::os::readStream(bitmap.data.data() + have, size, file) != size)
    return kMsgNotConverted;
  return 0;
}

bool knownField(uint32_t id) {
  return id == kBeginDocument || id == kEndDocument || id == kBeginImage || id == kEndImage ||
         id == kGraphicsData || id == 0xD3B077;
}

}  // namespace

int readMetBitmap(FILE* metafile, MetBitmap& bitmap) {
  bitmap = MetBitmap{};
  MetFieldWalker walker(metafile);
  MetField field;
  FieldRead read;
  while ((read = walker.next(field)) == FieldRead::Ok) {
    int rc = 0;
    if (field.id == kImageDescriptor || field.id == kImageData) {
      // The readers may leave the file position anywhere, as the walker seeks to its own stored
      // offset before each field.
      if (std::fseek(metafile, field.data, SEEK_SET) != 0) return kMsgNotConverted;
      rc = field.id == kImageDescriptor ? readDescriptor(metafile, field, bitmap)
                                        : readPart(metafile, field, bitmap);
    } else if (!knownField(field.id)) {
      rc = kMsgNotConverted;
    }
    if (rc != 0) return rc;
  }
  if (read == FieldRead::Damaged || bitmap.image.usWidth == 0 ||
      bitmap.data.size() != expectedSize(bitmap.image))
    return kMsgNotConverted;
  // These pointers lead into the vectors of this same object, so it must outlive their use and the
  // vectors must not grow afterwards.
  bitmap.image.pucColorTable = bitmap.colours.empty() ? nullptr : bitmap.colours.data();
  bitmap.image.pucImageData = bitmap.data.data();
  bitmap.complete = true;
  return 0;
}

int qvxGetBitMap(const bldginit&, MetBitmap& bitmap, FILE* image) {
  // Both sides must be small to be refused: 8 x 8 gives no image, while 8 x 100 goes on.
  if (!bitmap.complete || (bitmap.image.usWidth < kSmallestImageSide &&
                           bitmap.image.usHeight < kSmallestImageSide)) {
    qvx::os::closeStream(image);
    return kMsgNotConverted;
  }
  return monodith(nullptr, bitmap.image, image);
}

int qvxMetToCDPS(const bldginit& block, const char* metafile, const char* imagePath,
                 MetBitmap& bitmap) {
  FILE* met = qvx::os::openStream(metafile, "rb");
  if (met == nullptr) return kMsgNotConverted;
  const int read = readMetBitmap(met, bitmap);
  qvx::os::closeStream(met);
  if (read != 0) return read;
  // Opened only after the metafile was read without damage, so a bad one does not touch the image
  // path.
  FILE* image = qvx::os::openStream(imagePath, "wb");
  if (image == nullptr) return kMsgNotConverted;
  const int rc = qvxGetBitMap(block, bitmap, image);
  // Success is 25900 here, not 0; after any other answer the partly written file is removed.
  if (rc != kImageWritten) qvx::os::removeFile(imagePath);
  return rc;
}

}  // namespace qvx::artconv
