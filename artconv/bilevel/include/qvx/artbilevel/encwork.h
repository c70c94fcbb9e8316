// The encoder's working fields inside the control block.
#pragma once
#include <cstdint>

namespace qvx::artconv::bilevel {

// Where the coroutine stands between two calls.
enum class Phase : uint8_t { kIdle, kReadLine, kCodeLine, kEndCodes, kFlush, kFinished };
// Where the coding of one line stands.
enum class LineStep : uint8_t { kHeader, kBody, kFill, kCount };

inline constexpr int kStageSize = 256;      // bytes handed out at a time
inline constexpr int kStageRoom = 384;      // room for one coding step past a full stage

struct EWORK {
  uint16_t E_emaxlen;        // capacity of a colour-change list (entries)
  Phase phase;
  LineStep lineStep;
  uint8_t tablesKept;        // 0x2000 was set with tables present
  // Facsimile settings of the run.
  uint16_t kStart;           // K counter at the start
  uint8_t E_eeol;            // the current line is coded one-dimensionally
  uint8_t E_emh;             // one-dimensional coding only
  uint8_t endTagless;        // end codes carry no tag bit
  uint8_t byteLines;         // every coded line ends on a byte boundary
  // Line delivery.
  uint32_t linesRead;        // whole input lines read, skipped ones included
  uint32_t linesTaken;       // input lines delivered
  uint16_t bytePos;          // byte of the input line being read
  uint16_t changes;          // colour changes of the line being read
  uint8_t colour;            // colour at the end of what was read
  uint8_t inputEnded;
  uint8_t lineOpen;          // a raster line is partly read
  uint16_t deliveriesLeft;   // further deliveries of the line read (input scale)
  uint16_t codingsLeft;      // further codings of the delivered line (output scale)
  uint16_t padLinesLeft;
  // Coding counters.
  uint32_t outLines;
  uint32_t kCount;
  uint32_t eolCount;
  uint16_t endLeft;
  // Coding of one line.
  int32_t a0;
  uint8_t lineColour;
  uint16_t codeIndex;
  uint16_t refIndex;
  uint32_t lineBits;          // bits of the current line after its end-of-line code
  uint32_t fillLeft;
  // Bit output.
  uint32_t acc;
  uint8_t accBits;
  uint16_t stageLen;
  uint16_t stageOut;
  uint8_t E_ecbuf[kStageRoom];
  // Code tables of this block.
  uint16_t E_ewcodel[64];
  uint16_t E_ewcodeh[41];
  uint16_t E_ebcodel[64];
  uint16_t E_ebcodeh[41];
};

}  // namespace qvx::artconv::bilevel
