// Line delivery of the encoder: input raster lines turned into colour-change
// lists, with skipping, repetition, limits and added white lines.
#pragma once
#include "qvx/artbilevel/encline.h"

namespace qvx::artconv::bilevel {

enum class Delivery { kLine, kSuspended, kNoLine };

// Checks the input fields; 0 when they are sound, else the error status.
uint16_t checkparms(const ECOMMON& block);
// Writes the list of an all-white line of the output width into list.
void whiteLine(const ECOMMON& block, uint8_t* list);
// Delivers the next line into the current buffer (E_ecursv_u). kSuspended
// leaves E_erc set (0x1400 input needed, 0x1401 limit reached, or an error).
Delivery readre(ECOMMON& block);

}  // namespace qvx::artconv::bilevel
