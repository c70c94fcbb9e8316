// Line delivery: raster bytes to colour-change lists across input refills.
#include "readre.h"

#include "linecode.h"

namespace qvx::artconv::bilevel {
namespace {

enum : uint8_t { kFormMask = 0x03, kRaster = 0 };

uint8_t* currentList(ECOMMON& block) { return block.E_ecursv_u; }

// A change into colour at pos, when the line is not of that colour already.
void changeTo(ECOMMON& block, uint16_t pos, uint8_t colour) {
  EWORK& w = block.E_ework;
  if (colour == w.colour) return;
  w.colour = colour;
  // The buffer check at the start proves the room; this bound only keeps
  // every write inside the caller's buffer whatever happens.
  if (w.changes + kSentinels >= w.E_emaxlen) return;
  setChange(currentList(block), w.changes++, pos);
}

uint8_t padColour(const ECOMMON& block) { return block.E_eopadclr ? 1 : 0; }

void beginLine(ECOMMON& block) {
  EWORK& w = block.E_ework;
  w.changes = 0;
  w.colour = 0;
  w.bytePos = 0;
  if (block.E_eolftpad > 0) changeTo(block, 0, padColour(block));
}

void closeLine(ECOMMON& block) {
  EWORK& w = block.E_ework;
  if (block.E_eortpad > 0)
    changeTo(block, static_cast<uint16_t>(block.E_eolftpad + block.E_eincol), padColour(block));
  for (unsigned i = 0; i < kSentinels; ++i)
    setChange(currentList(block), w.changes + i, block.E_eoncol);
}

// The pixels of one input byte that fall inside the taken part of the line.
void scanByte(ECOMMON& block, uint8_t byte) {
  EWORK& w = block.E_ework;
  const int32_t first = static_cast<int32_t>(w.bytePos) * 8 - block.E_eixskip;
  const uint8_t invert = block.E_eorv ? 1 : 0;
  if (first >= 0 && first + 8 <= block.E_eincol && (byte == 0x00 || byte == 0xFF) &&
      static_cast<uint8_t>((byte & 1) ^ invert) == w.colour)
    return;
  for (int k = 0; k < 8; ++k) {
    int32_t pixel = first + k;
    if (pixel < 0 || pixel >= block.E_eincol) continue;
    uint8_t colour = static_cast<uint8_t>(((byte >> (7 - k)) & 1) ^ invert);
    changeTo(block, static_cast<uint16_t>(block.E_eolftpad + pixel), colour);
  }
}

void endInput(ECOMMON& block) {
  block.E_ework.inputEnded = 1;
  block.E_ework.padLinesLeft = block.E_eoypad;
}

// Reads the bytes of one raster line, suspending for more input.
Delivery readRasterLine(ECOMMON& block) {
  EWORK& w = block.E_ework;
  if (!w.lineOpen) {
    beginLine(block);
    w.lineOpen = 1;
  }
  while (w.bytePos < block.E_eiwid) {
    if (block.E_einused > block.E_einmax ||
        (block.E_eibuffer_u == nullptr && block.E_einused < block.E_einmax)) {
      block.E_erc = kEncInputOverrun;
      return Delivery::kSuspended;
    }
    if (block.E_einused == block.E_einmax) {
      if (block.E_eichange & kEncNoMoreInput) {
        w.lineOpen = 0;  // a partial last line is not a line
        return Delivery::kNoLine;
      }
      block.E_erc = kEncNeedInput;
      return Delivery::kSuspended;
    }
    scanByte(block, block.E_eibuffer_u[block.E_einused++]);
    ++w.bytePos;
  }
  closeLine(block);
  w.lineOpen = 0;
  return Delivery::kLine;
}

}  // namespace

uint16_t checkparms(const ECOMMON& block) {
  if (block.E_einused > block.E_einmax) return kEncInputOverrun;
  // Only raster lines are read; the run-list forms are not offered.
  if ((block.E_eirunend & kFormMask) != kRaster) return kEncInputForm;
  if (block.E_eincol == 0) return kEncZeroWidth;
  if (static_cast<uint32_t>(block.E_eiwid) * 8 <
      static_cast<uint32_t>(block.E_eixskip) + block.E_eincol)
    return kEncInputTooNarrow;
  if (static_cast<uint32_t>(block.E_eolftpad) + block.E_eortpad + block.E_eincol != block.E_eoncol)
    return kEncPaddingMismatch;
  return 0;
}

void whiteLine(const ECOMMON& block, uint8_t* list) {
  for (unsigned i = 0; i < kSentinels; ++i) setChange(list, i, block.E_eoncol);
}

Delivery readre(ECOMMON& block) {
  EWORK& w = block.E_ework;
  for (;;) {
    if (w.deliveriesLeft > 0) {
      --w.deliveriesLeft;
      return Delivery::kLine;
    }
    if (!w.inputEnded) {
      if ((block.E_eichange & kEncInputChanged) && !w.lineOpen) {
        if (uint16_t bad = checkparms(block)) {
          block.E_erc = bad;
          return Delivery::kSuspended;
        }
        block.E_eichange &= static_cast<uint8_t>(~kEncInputChanged);
      }
      if (block.E_eiymax != 0 && w.linesTaken >= block.E_eiymax) {
        endInput(block);
        block.E_erc = kEncInputLimit;
        return Delivery::kSuspended;
      }
      Delivery got = readRasterLine(block);
      if (got == Delivery::kSuspended) return got;
      if (got == Delivery::kNoLine) {
        endInput(block);
        continue;
      }
      if (++w.linesRead <= block.E_eiyskip) continue;
      ++w.linesTaken;
      w.deliveriesLeft = static_cast<uint16_t>(block.E_eiyscale > 1 ? block.E_eiyscale - 1 : 0);
      return Delivery::kLine;
    }
    if (w.padLinesLeft > 0) {
      --w.padLinesLeft;
      whiteLine(block, currentList(block));
      return Delivery::kLine;
    }
    return Delivery::kNoLine;
  }
}

}  // namespace qvx::artconv::bilevel
