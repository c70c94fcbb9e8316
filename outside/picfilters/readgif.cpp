// GIF pictures, read with giflib: the first image on its logical screen, as
// an 8-bit bitmap.
#include <gif_lib.h>

#include <algorithm>
#include <memory>

#include "picfilter.h"

namespace qvx::picfilter {
namespace {

struct GifCloser {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};

// Places the image's pixels on the screen, clipped to it; rows go bottom
// row first.
void placeImage(const SavedImage& image, OwnedBitmap& out) {
  const GifImageDesc& at = image.ImageDesc;
  // Rows in out are padded to a multiple of four bytes, while RasterBits is packed at at.Width
  // bytes per row, so the two offsets are computed separately: a screen width of 5 gives a stride
  // of 8.
  const uint32_t stride = out.stride();
  for (int y = 0; y < at.Height; ++y) {
    const long row = static_cast<long>(at.Top) + y;
    if (row < 0 || row >= static_cast<long>(out.record.height)) continue;
    // With a height of 10, screen row 0 lands in stored row 9 and screen row 9 in stored row 0.
    uint8_t* target = out.rows.data() + (out.record.height - 1 - row) * size_t{stride};
    for (int x = 0; x < at.Width; ++x) {
      const long column = static_cast<long>(at.Left) + x;
      if (column < 0 || column >= static_cast<long>(out.record.width)) continue;
      target[column] = image.RasterBits[static_cast<size_t>(y) * at.Width + x];
    }
  }
}

}  // namespace

int32_t readGif(const char* path, OwnedBitmap& out) {
  int error = 0;
  std::unique_ptr<GifFileType, GifCloser> gif(DGifOpenFileName(path, &error));
  // A null gif ends the test before DGifSlurp is called. Only an opened file can answer
  // kQvxPicNoMemory; a failed open gives kQvxPicBadInput whatever its cause.
  if (!gif || DGifSlurp(gif.get()) != GIF_OK || gif->ImageCount < 1)
    return gif && gif->Error == D_GIF_ERR_NOT_ENOUGH_MEM ? kQvxPicNoMemory : kQvxPicBadInput;
  const SavedImage& image = gif->SavedImages[0];
  const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
  if (map == nullptr || image.RasterBits == nullptr) return kQvxPicBadInput;
  const int colours = std::min(map->ColorCount, 256);
  // shape resets the record and zeroes the rows, so palette and pixels must be filled after it. It
  // refuses a side that is zero or above 65535.
  if (!out.shape(static_cast<uint32_t>(gif->SWidth), static_cast<uint32_t>(gif->SHeight), 8,
                 static_cast<uint32_t>(colours)))
    return kQvxPicBadInput;
  for (int i = 0; i < colours; ++i) {
    out.record.palette[i][0] = map->Colors[i].Red;
    out.record.palette[i][1] = map->Colors[i].Green;
    out.record.palette[i][2] = map->Colors[i].Blue;
  }
  // Index 0 needs no fill, as shape left the rows zeroed, and an index outside the palette leaves
  // them so. The fill covers whole rows, so it has to come before placeImage.
  if (gif->SBackGroundColor > 0 && gif->SBackGroundColor < colours)
    std::fill(out.rows.begin(), out.rows.end(), static_cast<uint8_t>(gif->SBackGroundColor));
  placeImage(image, out);
  return kQvxPicOk;
}

}  // namespace qvx::picfilter
