// The bilevel line encoder: a resumable coroutine that codes black-and-white
// raster lines with the facsimile codes (one- and two-dimensional, T.6).
#pragma once
#include <cstddef>
#include <cstdint>

#include "qvx/artbilevel/encwork.h"

namespace qvx::artconv {

// The caller's control block. The caller zeroes it, sets the first group of
// fields and calls encline again and again; E_erc says what to do next.
struct ECOMMON {
  uint16_t E_enbytes;     // size of the encoder's area; at least 11496
  uint16_t E_erc;         // status (table below); 0 before the first call
  uint16_t E_eresv1;
  uint16_t E_eresv2;
  uint16_t E_ereset_u;    // low byte: where resetting starts; 0x2000 tables loaded
  uint8_t E_eichange;     // 0x80 no more input; 0x01 input parameters changed
  uint8_t E_eirunend;     // input form (bits 0-1), 0x04 bits LSB first, 0x80 skip line
  const uint8_t* E_eibuffer_u;
  uint32_t E_einused;
  uint32_t E_einmax;
  uint8_t* E_eobuffer_u;
  uint32_t E_eonvalid_u;
  uint32_t E_eonmax_u;
  uint8_t* E_ebuf1;       // two line work buffers of E_ebuflen bytes
  uint8_t* E_ebuf2;
  uint16_t E_ebuflen;
  uint16_t E_eincol;      // pixels per input line
  uint16_t E_eoncol;      // pixels per output line (padding + input width)
  uint16_t E_eiwid;       // bytes per input raster line
  uint8_t* E_ecursv_u;    // current line buffer (set by the encoder)
  uint16_t E_eixskip;
  uint16_t E_eiyskip;
  uint16_t E_eiyscale;
  uint16_t E_eiymax;
  uint16_t E_edum;
  uint16_t E_eoyscale;
  uint16_t E_eoymax;
  uint16_t E_eoypad;
  uint16_t E_eolftpad;
  uint16_t E_eortpad;
  uint8_t E_eopadclr;
  uint8_t E_eorv;
  uint16_t E_eoalg;
  uint16_t E_eok;
  uint16_t E_eofrqeol;
  uint16_t E_eortc;
  uint16_t E_eombpl;
  uint8_t E_eoalign_u[2];
  bilevel::EWORK E_ework;  // the encoder's working fields; never touched by the caller
};

// Statuses of E_erc. Every status of 0x4000 or more ends the work.
enum : uint16_t {
  kEncNeedInput = 0x1400,
  kEncInputLimit = 0x1401,
  kEncOutputFull = 0x2100,
  kEncLineSkipped = 0x1F02,
  kEncOutputLimit = 0x1F03,
  kEncDone = 0x9F00,
  kEncDoneWithOutput = 0xBF00,
  kEncBuffersShort = 0x4F0A,
  kEncOverrun = 0x8108,
  kEncInputOverrun = 0x8408,
  kEncInputTooNarrow = 0x8409,
  kEncPaddingMismatch = 0x840A,
  kEncInputForm = 0x840C,
  kEncOddRunList = 0x840D,
  kEncZeroWidth = 0x840E,
  kEncAreaTooSmall = 0x8F08,
  kEncNoOutputWidth = 0x8F09,
  kEncCalledAfterEnd = 0x8F0B,
  kEncLastWorking = 0x4000,
};

inline constexpr uint16_t kEncMinArea = 11496;
inline constexpr uint8_t kEncNoMoreInput = 0x80;
inline constexpr uint8_t kEncInputChanged = 0x01;

// One step of the coroutine; the result is in E_erc.
void encline(ECOMMON& block);

}  // namespace qvx::artconv
