// The text iterators: the character source of the word breaker and the
// engines, walking an element list (set 2) or a plain string (set 1).
#pragma once
#include <cstddef>
#include <cstdint>

#include "qvx/lexkern/lxcb.h"

namespace qvx::lex {

inline constexpr uint16_t kIterSplitChar = 0x8001;
inline constexpr uint32_t kIterShiftOut = 1;  // inside shift-out
inline constexpr uint32_t kIterMixed = 2;     // mixed single/double-byte mode
// Open flag of the word breaker: a step that enters a new element or changes
// between single- and double-byte characters answers kIterSplitChar too, so
// the breaker delivers what it gathered; the engine's own callers open
// without it and see the split code only for a character cut by an element
// end.
inline constexpr uint32_t kIterBreakerSteps = 4;

struct TextIter;

struct IterPosition {
  uint32_t element;
  uint32_t offset;
  uint32_t flags;
  uint32_t previous;
};

// Nine routines, in the order the word breaker knows them.
struct IterRoutines {
  TextIter* (*open)(TextIter* reuse, const void* text, size_t count, const uint8_t* classes,
                    uint32_t flags);
  void (*save)(const TextIter& it, IterPosition& pos);
  void (*restore)(TextIter& it, const IterPosition& pos);
  uint16_t (*next)(TextIter& it, uint32_t& ch);
  int (*atEnd)(const TextIter& it);
  uint32_t (*previous)(const TextIter& it);
  const unsigned char* (*position)(const TextIter& it);
  uint8_t (*elementType)(const TextIter& it);
  uint32_t (*current)(const TextIter& it);
};

struct TextIter {
  const LX_ELEMENT* elements;  // set 2
  const unsigned char* text;   // set 1
  size_t count;                // elements, or bytes of the string
  size_t element;              // element of the next byte
  size_t offset;               // next byte within it
  size_t currentElement;       // element of the current character
  const unsigned char* currentAddr;
  const uint8_t* classes;      // lead bytes have class 255
  uint32_t flags;
  uint32_t previous;
  uint32_t currentChar;
};

extern const IterRoutines kIterSet1;
extern const IterRoutines kIterSet2;

// The iterator block of a context: the bound routine set, the mixed mode and
// the current page's flags.
struct IterBlock {
  int set;
  const IterRoutines* routines;
  uint32_t pageFlags;
  uint32_t shiftMode;
  TextIter* iter;
};

uint16_t NlpSetTextIter(uint16_t handle, int set);
void closeTextIter(TextIter* it);

}  // namespace qvx::lex
