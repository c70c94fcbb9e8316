// The "cz " records that switch text reflow on and off around blocks, and
// the stack of blocks they opened.
#pragma once
#include <cstdint>
#include <cstdio>

#include "ground/context/convstate.h"

namespace qvx::conv {

// Blocks of the same tag and kind opened one on another with no end between
// them (paragraphs and list items have no end tag, so a book's paragraphs
// pile up until a block that holds them ends) share one node: a book of
// 30,000 paragraphs keeps a node, not 30,000.
struct ReflowNode {
  int16_t sTagIndex;
  int16_t sKind;
  int32_t lRepeats;  // how many blocks this node stands for, at least 1
  ReflowNode* pNextNode;
};

// Reflow kinds.
inline constexpr int16_t kReflowOn = 1;
inline constexpr int16_t kReflowOff = 2;
inline constexpr int16_t kReflowFlow = 3;

// Writes "cz " + ON/OFF/FLOW + the block tag name (kind 3 also the two
// indents) and pushes the block; returns the new head.
ReflowNode* BeginReflowState(ConverterState& state, FILE* stream, ReflowNode* stack, int16_t tagIndex, int16_t kind,
                             int first, int second);
// Writes the end record of the top block and pops it; an empty stack writes
// nothing and gives null.
ReflowNode* EndReflowState(ConverterState& state, FILE* stream, ReflowNode* stack);
// Pops the top block without an end record.
ReflowNode* DropReflowState(ReflowNode* stack);

}  // namespace qvx::conv
