// GIF pictures, read with giflib: the first image on its logical screen, as
// an 8-bit bitmap.
#include <gif_lib.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "picfilter.h"

namespace qvx::picfilter {
namespace {

struct GifCloser {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};

int32_t failureOf(const GifFileType& gif) {
  return gif.Error == D_GIF_ERR_NOT_ENOUGH_MEM ? kQvxPicNoMemory : kQvxPicBadInput;
}

// Skips an extension and its sub-blocks: false when the file ends in it.
bool skipExtension(GifFileType* gif) {
  int code = 0;
  GifByteType* block = nullptr;
  if (DGifGetExtension(gif, &code, &block) != GIF_OK) return false;
  while (block != nullptr)
    if (DGifGetExtensionNext(gif, &block) != GIF_OK) return false;
  return true;
}

// Reads the image's rows in file order (interlaced rows come in four passes)
// into raster, top row first.
bool readRaster(GifFileType* gif, const GifImageDesc& at, std::vector<GifPixelType>& raster) {
  static constexpr int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
  const int passes = at.Interlace ? 4 : 1;
  for (int pass = 0; pass < passes; ++pass) {
    const int start = at.Interlace ? kStart[pass] : 0, step = at.Interlace ? kStep[pass] : 1;
    for (int y = start; y < at.Height; y += step)
      if (DGifGetLine(gif, raster.data() + static_cast<size_t>(y) * at.Width, at.Width) != GIF_OK)
        return false;
  }
  return true;
}

// Places the image's pixels on the screen, clipped to it; rows go bottom
// row first.
void placeImage(const GifImageDesc& at, const std::vector<GifPixelType>& raster, OwnedBitmap& out) {
  const uint32_t stride = out.stride();
  for (int y = 0; y < at.Height; ++y) {
    const long row = static_cast<long>(at.Top) + y;
    if (row < 0 || row >= static_cast<long>(out.record.height)) continue;
    uint8_t* target = out.rows.data() + (out.record.height - 1 - row) * size_t{stride};
    for (int x = 0; x < at.Width; ++x) {
      const long column = static_cast<long>(at.Left) + x;
      if (column < 0 || column >= static_cast<long>(out.record.width)) continue;
      target[column] = raster[static_cast<size_t>(y) * at.Width + x];
    }
  }
}

}  // namespace

int32_t readGif(const char* path, OwnedBitmap& out) {
  int error = 0;
  std::unique_ptr<GifFileType, GifCloser> gif(DGifOpenFileName(path, &error));
  if (!gif) return error == D_GIF_ERR_NOT_ENOUGH_MEM ? kQvxPicNoMemory : kQvxPicBadInput;
  // Sizes are checked as they are read, before storage of their size is
  // taken: a few bytes may declare 65535 x 65535 pixels.
  if (int32_t rc = out.admit(static_cast<uint32_t>(std::max(gif->SWidth, 0)),
                             static_cast<uint32_t>(std::max(gif->SHeight, 0)), 8))
    return rc;
  GifRecordType type = UNDEFINED_RECORD_TYPE;
  do {
    if (DGifGetRecordType(gif.get(), &type) != GIF_OK) return failureOf(*gif);
    if (type == EXTENSION_RECORD_TYPE && !skipExtension(gif.get())) return failureOf(*gif);
  } while (type == EXTENSION_RECORD_TYPE);
  if (type != IMAGE_DESC_RECORD_TYPE || DGifGetImageDesc(gif.get()) != GIF_OK)
    return failureOf(*gif);
  const GifImageDesc at = gif->Image;
  if (at.Width <= 0 || at.Height <= 0) return kQvxPicBadInput;
  if (int32_t rc = out.admit(static_cast<uint32_t>(at.Width), static_cast<uint32_t>(at.Height), 8))
    return rc;
  std::vector<GifPixelType> raster(static_cast<size_t>(at.Width) * at.Height);
  if (!readRaster(gif.get(), at, raster)) return failureOf(*gif);

  const ColorMapObject* map = at.ColorMap ? at.ColorMap : gif->SColorMap;
  if (map == nullptr) return kQvxPicBadInput;
  const int colours = std::min(map->ColorCount, 256);
  if (int32_t rc = out.shape(static_cast<uint32_t>(gif->SWidth), static_cast<uint32_t>(gif->SHeight),
                             8, static_cast<uint32_t>(colours)))
    return rc;
  for (int i = 0; i < colours; ++i) {
    out.record.palette[i][0] = map->Colors[i].Red;
    out.record.palette[i][1] = map->Colors[i].Green;
    out.record.palette[i][2] = map->Colors[i].Blue;
  }
  if (gif->SBackGroundColor > 0 && gif->SBackGroundColor < colours)
    std::fill(out.rows.begin(), out.rows.end(), static_cast<uint8_t>(gif->SBackGroundColor));
  placeImage(at, raster, out);
  return kQvxPicOk;
}

}  // namespace qvx::picfilter
