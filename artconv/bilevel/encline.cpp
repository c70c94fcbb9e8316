// The encoder's coroutine: check and reset, algorithm set-up, then line by
// line delivery and coding, end codes and the final hand-over.
#include "qvx/artbilevel/encline.h"

#include <algorithm>
#include <cstring>

#include "bitout.h"
#include "faxcodes.h"
#include "linecode.h"
#include "readre.h"

namespace qvx::artconv {
namespace {

using bilevel::EWORK;
using bilevel::LineStep;
using bilevel::Phase;

constexpr uint16_t kOnlyFirst = 0xFFFF;  // K or end-of-line spacing: never again
constexpr uint16_t kKeepBit = 0x1000;
constexpr uint16_t kTablesLoaded = 0x2000;
constexpr unsigned kFillStep = 16;

void finish(ECOMMON& block, uint16_t status) {
  block.E_erc = status;
  block.E_ework.phase = Phase::kFinished;
}

// The two work buffers swap roles after each coded line; the one that is not current holds the
// reference line.
uint8_t* referenceList(ECOMMON& block) {
  return block.E_ecursv_u == block.E_ebuf1 ? block.E_ebuf2 : block.E_ebuf1;
}

// Clears the fields from the reset position (an offset into the block) to
// the end of the working fields, the code tables excepted.
void clearFields(ECOMMON& block) {
  constexpr size_t first = offsetof(ECOMMON, E_ecursv_u);
  constexpr size_t work = offsetof(ECOMMON, E_ework);
  // Fields before E_ecursv_u are never cleared. A low byte of 0 also wipes the skip, scale,
  // padding and algorithm fields behind it, so a caller who sets those needs a low byte that
  // starts after them.
  size_t from = std::clamp<size_t>(block.E_ereset_u & 0xFF, first, work);
  auto* bytes = reinterpret_cast<unsigned char*>(&block);
  std::memset(bytes + from, 0, work - from);
  std::memset(bytes + work, 0, offsetof(EWORK, E_ewcodel));
}

void loadTables(ECOMMON& block, bool kept) {
  EWORK& w = block.E_ework;
  // The flag alone is not enough: the first table word must match too, otherwise the tables are
  // copied in again.
  if (kept && w.E_ewcodel[0] == bilevel::kFirstWhiteWord) return;
  std::memcpy(w.E_ewcodel, bilevel::_lwcode, sizeof w.E_ewcodel);
  std::memcpy(w.E_ewcodeh, bilevel::_hwcode, sizeof w.E_ewcodeh);
  std::memcpy(w.E_ebcodel, bilevel::_lbcode, sizeof w.E_ebcodel);
  std::memcpy(w.E_ebcodeh, bilevel::_hbcode, sizeof w.E_ebcodeh);
}

// The work buffers hold colour-change lists of 16-bit entries.
bool buffersTooShort(const ECOMMON& block) {
  int length = block.E_ebuflen;
  if (length == 0 || block.E_ebuf1 == nullptr || block.E_ebuf2 == nullptr) return true;
  // Either width can make the buffers long enough. With 1016 bytes d is 500, so an output width up
  // to 500 passes, and so does a wider output if the input is narrower than 496 pixels.
  int d = (length - 16) / 2;
  return (block.E_eoncol > d || length <= 16) && (block.E_eincol >= d - 4 || length <= 24);
}

struct Algorithm {
  uint16_t k, kStart, eolEvery, endCodes;
  bool mbplZero, oneDimOnly, firstTwoDim, tagless, byteLines;
};

void einitmmr(ECOMMON& block) {
  static constexpr Algorithm kTable[7] = {
      {kOnlyFirst, kOnlyFirst, kOnlyFirst, 6, true, false, false, false, false},
      {1, 1, 1, 6, false, true, false, false, false},
      {2, 2, 1, 6, false, false, false, false, false},
      {4, 4, 1, 6, false, false, false, false, false},
      {kOnlyFirst, 2, kOnlyFirst, 2, true, false, true, true, false},
      {0, 0, 0, 0, false, false, false, false, false},
      {kOnlyFirst, 2, kOnlyFirst, 0, true, true, false, false, true},
  };
  EWORK& w = block.E_ework;
  w.kStart = block.E_eok;
  // Algorithm 5 and numbers above 6 keep the caller's own settings, with the K counter starting at
  // E_eok; the table row for 5 only holds the place.
  if (block.E_eoalg < 7 && block.E_eoalg != 5) {
    const Algorithm& a = kTable[block.E_eoalg];
    block.E_eok = a.k;
    w.kStart = a.kStart;
    block.E_eofrqeol = a.eolEvery;
    block.E_eortc = a.endCodes;
    if (a.mbplZero) block.E_eombpl = 0;
    w.E_emh = a.oneDimOnly;
    w.E_eeol = a.firstTwoDim ? 0 : a.oneDimOnly;
    w.endTagless = a.tagless;
    w.byteLines = a.byteLines;
  }
  w.kCount = w.kStart;
}

// Check and reset at the first call. False when it ended with an error.
bool erset(ECOMMON& block) {
  if (block.E_enbytes < kEncMinArea) {
    finish(block, kEncAreaTooSmall);
    return false;
  }
  // This must be read before E_ereset_u is cut down to kKeepBit below, because loadTables needs it
  // later.
  const bool kept = (block.E_ereset_u & kTablesLoaded) != 0;
  clearFields(block);
  EWORK& w = block.E_ework;
  if (block.E_eoncol == 0) {
    finish(block, kEncNoOutputWidth);
    return false;
  }
  if (buffersTooShort(block)) {
    finish(block, kEncBuffersShort);
    return false;
  }
  block.E_ereset_u &= kKeepBit;
  block.E_eresv1 = block.E_eresv2 = 0;
  block.E_eichange |= kEncInputChanged;
  if (uint16_t bad = bilevel::checkparms(block)) {
    finish(block, bad);
    return false;
  }
  loadTables(block, kept);
  w.E_emaxlen = static_cast<uint16_t>(block.E_ebuflen / 2);
  // The current buffer must be set first, since referenceList chooses the other one by it.
  block.E_ecursv_u = block.E_ebuf1;
  bilevel::whiteLine(block, referenceList(block));
  // The settings go in after clearFields, which would wipe them, and replace the caller's values
  // only once checkparms has accepted the block.
  einitmmr(block);
  w.phase = Phase::kReadLine;
  return true;
}

// A counter that stops short of the "never again" value.
void count(uint32_t& counter, uint16_t limit) {
  // Stopping at 0xFFFE keeps the counter from ever equalling a limit of 0xFFFF.
  if (limit == kOnlyFirst && counter >= kOnlyFirst - 1) return;
  ++counter;
}

// End-of-line code and tag for the line about to be coded.
void lineHeader(ECOMMON& block) {
  EWORK& w = block.E_ework;
  // When the counter reaches K the line is coded one-dimensionally. With K = 4 and a start of 4,
  // the first line is, the next three see 1, 2 and 3 and are two-dimensional, and the fifth sees 4
  // again.
  if (w.kCount == block.E_eok) {
    w.kCount = 0;
    w.eolCount = 0;
    w.E_eeol = 1;
    if (block.E_eoalign_u[0]) bilevel::alignTo(w, block.E_eoalign_u[0] == 2 ? 8 : 16);
    bilevel::putEol(w, w.E_emh ? -1 : 1);
  } else if (w.kCount == 1 || w.eolCount == block.E_eofrqeol || block.E_eombpl != 0) {
    w.eolCount = 0;
    w.E_eeol = w.E_emh;
    if (block.E_eoalign_u[1]) bilevel::alignTo(w, block.E_eoalign_u[1] == 2 ? 8 : 16);
    bilevel::putEol(w, w.E_emh ? -1 : 0);
  }
  if (w.E_emh) w.E_eeol = 1;
  bilevel::startLine(w);
}

// After a line is coded it becomes the reference; a line still to be
// delivered or coded again is copied back into the current buffer.
void retireLine(ECOMMON& block, bool again) {
  uint8_t* done = block.E_ecursv_u;
  block.E_ecursv_u = referenceList(block);
  if (!again) return;
  unsigned n = 0;
  while (bilevel::changeAt(done, n) < block.E_eoncol) ++n;
  // The finished line has to stay where it is as the reference, so the current buffer gets a copy:
  // n changes before the line's end plus the closing entries, two bytes each.
  std::memcpy(block.E_ecursv_u, done, 2 * (n + bilevel::kSentinels));
}

// Codes the delivered line; false when suspended.
bool elinemmr(ECOMMON& block) {
  EWORK& w = block.E_ework;
  for (;;) {
    // Full units leave before each step, because the staging buffer has room for only one coding
    // step beyond a full unit. A suspension here loses nothing, as lineStep and the counters say
    // where to resume.
    if (!bilevel::writecd(block, false)) return false;
    switch (w.lineStep) {
      case LineStep::kHeader:
        lineHeader(block);
        w.lineStep = LineStep::kBody;
        w.lineBits = 0;
        break;
      case LineStep::kBody:
        if (!bilevel::codeStep(w, block.E_ecursv_u, referenceList(block), block.E_eoncol)) {
          w.lineStep = LineStep::kFill;
          // Zero bits bring a short line up to E_eombpl. A minimum of 100 with 60 bits coded
          // leaves 40, written as 16, 16 and 8 in separate steps.
          w.fillLeft = block.E_eombpl > w.lineBits ? block.E_eombpl - w.lineBits : 0;
        }
        break;
      case LineStep::kFill: {
        unsigned n = std::min<uint32_t>(w.fillLeft, kFillStep);
        if (n > 0) {
          bilevel::putBits(w, 0, static_cast<int>(n));
          w.fillLeft -= n;
          break;
        }
        if (w.byteLines) bilevel::alignTo(w, 8);
        // The step moves on before the possible return for the output limit, so a resumed call
        // does not count or retire the line twice.
        w.lineStep = LineStep::kCount;
        ++w.outLines;
        count(w.kCount, block.E_eok);
        count(w.eolCount, block.E_eofrqeol);
        bool again = w.codingsLeft > 0 || w.deliveriesLeft > 0;
        retireLine(block, again);
        if (block.E_eoymax != 0 && w.outLines == block.E_eoymax) {
          block.E_erc = kEncOutputLimit;
          return false;
        }
        break;
      }
      case LineStep::kCount:
        if (w.codingsLeft > 0) {
          --w.codingsLeft;
          w.lineStep = LineStep::kHeader;
          break;
        }
        return true;
    }
  }
}

// End codes, the last bits and the last hand-over; false when suspended.
bool enceop(ECOMMON& block) {
  EWORK& w = block.E_ework;
  while (w.phase == Phase::kEndCodes) {
    if (!bilevel::writecd(block, false)) return false;
    if (w.endLeft == 0) {
      bilevel::flushBits(w);
      // From here a resumed call skips the end codes and goes straight to the final hand-over.
      w.phase = Phase::kFlush;
      break;
    }
    --w.endLeft;
    bilevel::putEol(w, w.E_emh || w.endTagless ? -1 : 1);
  }
  if (!bilevel::writecd(block, true)) return false;
  // The status tells the caller whether the output buffer still holds bytes to collect.
  finish(block, block.E_eonvalid_u != 0 ? kEncDoneWithOutput : kEncDone);
  return true;
}

void run(ECOMMON& block) {
  EWORK& w = block.E_ework;
  for (;;) {
    switch (w.phase) {
      case Phase::kReadLine: {
        bilevel::Delivery got = bilevel::readre(block);
        if (got == bilevel::Delivery::kSuspended) {
          // A status below 0x4000 is only a pause: the phase stays, and the next call goes on from
          // it.
          if (block.E_erc >= kEncLastWorking) w.phase = Phase::kFinished;
          return;
        }
        if (got == bilevel::Delivery::kNoLine) {
          w.phase = Phase::kEndCodes;
          w.endLeft = block.E_eortc;
          break;
        }
        // The phase remains kReadLine, so the delivered line is never coded and the next call asks
        // for another.
        if (block.E_eirunend >= 0x80) {
          block.E_erc = kEncLineSkipped;
          return;
        }
        w.phase = Phase::kCodeLine;
        w.lineStep = LineStep::kHeader;
        // The first coding is not counted: a scale of 3 leaves 2 further ones, while 0 and 1 leave
        // none.
        w.codingsLeft = static_cast<uint16_t>(block.E_eoyscale > 1 ? block.E_eoyscale - 1 : 0);
        break;
      }
      case Phase::kCodeLine:
        if (!elinemmr(block)) {
          if (block.E_erc >= kEncLastWorking) w.phase = Phase::kFinished;
          return;
        }
        w.phase = Phase::kReadLine;
        break;
      case Phase::kEndCodes:
      case Phase::kFlush:
        if (!enceop(block) && block.E_erc >= kEncLastWorking) w.phase = Phase::kFinished;
        return;
      case Phase::kIdle:
      case Phase::kFinished:
        block.E_erc = kEncCalledAfterEnd;
        return;
    }
  }
}

}  // namespace

void encline(ECOMMON& block) {
  EWORK& w = block.E_ework;
  // A status of 0 starts a new run, even on a block that has finished, so the caller must leave
  // E_erc alone between the calls of one run.
  if (block.E_erc == 0) {
    if (!erset(block)) return;
  } else if (w.phase == Phase::kIdle || w.phase == Phase::kFinished) {
    block.E_erc = kEncCalledAfterEnd;
    // After a full buffer the caller must make room, by lowering E_eonvalid_u or raising
    // E_eonmax_u, before calling again; otherwise the run ends here.
    return;
  } else if (block.E_eonvalid_u > block.E_eonmax_u ||
             (block.E_erc == kEncOutputFull && block.E_eonvalid_u >= block.E_eonmax_u)) {
    finish(block, kEncOverrun);
    return;
  }
  run(block);
}

}  // namespace qvx::artconv
