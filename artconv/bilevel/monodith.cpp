// monodith: bitmap to IM image through dithering and the bilevel encoder.
#include "qvx/artbilevel/monodith.h"

#include <cstring>

#include "qvx/artbilevel/encline.h"
#include "imfields.h"
#include "qvx/buildcmn/oswrap.h"
#include "qvx/os.h"

namespace qvx::artconv {
namespace {

constexpr uint16_t kAreaBytes = 11630;
constexpr uint16_t kResetOptions = 0x50FF;
constexpr uint16_t kWorkBufferLength = 8208;
constexpr uint32_t kChunk = imimage::kMaxRasterData;

// The encoder's block of one call with its work buffers and the input and
// output buffers that carry the picture through it.
struct ENCLBLOCK {
  ECOMMON stEnclCom;
  uint8_t buffer1[kWorkBufferLength + 31];
  uint8_t buffer2[kWorkBufferLength + 31];
  uint8_t input[kChunk];
  uint8_t output[kChunk + 4];
};

uint8_t* align32(uint8_t* p) {
  auto at = reinterpret_cast<uintptr_t>(p);
  return p + ((32 - at % 32) % 32);
}

// The heap wrappers: the seam's fault hook may refuse a block, as exhaustion would.
void* zeroed(size_t size) { return _Q7Calloc(1, size); }
void release(void* block) { _Q7Free(block); }

void setUpEncoder(ENCLBLOCK& b, uint16_t paddedWidth) {
  ECOMMON& e = b.stEnclCom;  // zeroed: every option not named here is 0
  e.E_enbytes = kAreaBytes;
  e.E_erc = 0;
  e.E_ereset_u = kResetOptions;
  e.E_eibuffer_u = b.input;
  e.E_eobuffer_u = b.output;
  e.E_eonmax_u = kChunk;
  e.E_ebuf1 = align32(b.buffer1);
  e.E_ebuf2 = align32(b.buffer2);
  e.E_ebuflen = kWorkBufferLength;
  e.E_eincol = e.E_eoncol = paddedWidth;
  e.E_eiwid = static_cast<uint16_t>((paddedWidth + 7) / 8);
  e.E_eoalg = 0;
}

// Hands the next piece of the bilevel buffer to the encoder.
void nextChunk(ENCLBLOCK& b, const uint8_t* bilevel, uint32_t size, uint32_t& taken) {
  uint32_t chunk = size - taken < kChunk ? size - taken : kChunk;
  std::memcpy(b.input, bilevel + taken, chunk);
  taken += chunk;
  b.stEnclCom.E_einmax = chunk;
  b.stEnclCom.E_einused = 0;
  if (chunk == 0) b.stEnclCom.E_eichange = kEncNoMoreInput;
}

bool writeRaster(ENCLBLOCK& b, FILE* out, uint8_t flags) {
  ECOMMON& e = b.stEnclCom;
  bool ok = imimage::writeField(out, imimage::kImageRasterData, flags, b.output,
                                static_cast<uint16_t>(e.E_eonvalid_u));
  e.E_eonvalid_u = 0;
  return ok;
}

// Runs the encoder over the bilevel buffer, writing raster fields as its
// output buffer fills. False when a write fell short.
bool encodeRaster(ENCLBLOCK& b, FILE* out, const uint8_t* bilevel, uint32_t size) {
  ECOMMON& e = b.stEnclCom;
  uint32_t taken = 0;
  nextChunk(b, bilevel, size, taken);
  do {
    encline(e);
    if (e.E_erc == kEncNeedInput) {
      nextChunk(b, bilevel, size, taken);
    } else if (e.E_erc == kEncOutputFull && e.E_eonvalid_u > 0) {
      if (!writeRaster(b, out, imimage::kFlagsNone)) return false;
    }
  } while (e.E_erc < kEncLastWorking);
  return true;
}

// Closes the stream this call owns; a failed close loses written bytes.
int closeWith(FILE* out, int result) {
  bool closed = qvx::os::closeStream(out) == 0;
  return closed || result != kMonoDone ? result : kMonoFailed;
}

int convert(const bldgimage& image, FILE* out, ENCLBLOCK& b, const MonoMemory& memory) {
  const uint16_t padded = static_cast<uint16_t>((image.usWidth + 31) / 32 * 32);
  setUpEncoder(b, padded);
  uint32_t size = 0;
  calc_bbm_size(image.usWidth, image.usHeight, &size);
  auto* bilevel = static_cast<uint8_t*>(memory.allocate(size + 1));
  if (bilevel == nullptr) return kMonoFailed;
  if (dither(image, bilevel, memory) != 0) {
    memory.release(bilevel);
    return kMonoFailed;
  }
  bool written = imimage::writeHead(out, padded, image.usHeight) &&
                 encodeRaster(b, out, bilevel, size);
  memory.release(bilevel);
  ECOMMON& e = b.stEnclCom;
  if (written && e.E_eonvalid_u > 0) written = writeRaster(b, out, imimage::kFlagsLast);
  written = written && imimage::writeEnd(out);
  if (!written) return kMonoFailed;
  return (e.E_erc & 0xDFFF) == kEncDone ? kMonoDone : kMonoFailed;
}

}  // namespace

const MonoMemory& defaultMonoMemory() {
  static const MonoMemory memory{zeroed, release};
  return memory;
}

int monodith(void* unused, const bldgimage& image, FILE* out) {
  return monodith(unused, image, out, defaultMonoMemory());
}

int monodith(void*, const bldgimage& image, FILE* out, const MonoMemory& memory) {
  if (image.usWidth > kMonoMaxWidth) return out ? closeWith(out, kMonoTooWide) : kMonoTooWide;
  if (out == nullptr) return kMonoNoStream;
  auto* block = static_cast<ENCLBLOCK*>(memory.allocate(sizeof(ENCLBLOCK)));
  if (block == nullptr) return closeWith(out, kMonoNoBlock);
  int result = convert(image, out, *block, memory);
  memory.release(block);
  return closeWith(out, result);
}

}  // namespace qvx::artconv
