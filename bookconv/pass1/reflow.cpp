// Reflow records of pass 1.
#include "reflow.h"

#include <cstdint>
#include <string>

#include "ground/words/numtext.h"
#include "workfiles/recordline.h"

namespace qvx::conv {

namespace {

const char* blockName(const ConverterState& state, int16_t index) {
  return index >= 0 && index < state.uni.sNumNILVerb ? state.uni.ppuzUNILVerb[index] : "";
}

const char* kindWords(int16_t kind) {
  return kind == kReflowOn ? "cz ON " : kind == kReflowFlow ? "cz FLOW " : "cz OFF ";
}

// Writes a reflow record: a block's start (kind, name and, for a flowing
// block, its two indents) or its end (its name and two zeros).
void putReflowRecord(ConverterState& state, FILE* stream, bool end, int16_t kind, const char* name, int first,
                     int second) {
  ConverterState::ReflowRecord& last = state.reflowRecord;
  if (end != last.end || kind != last.kind || name != last.name || first != last.first || second != last.second) {
    last.text.assign(end ? "cz OFF E" : kindWords(kind));
    last.text += name;
    if (end) {
      last.text += " 0 0";
    } else if (kind == kReflowFlow) {
      last.text += ' ';
      appendNumber(last.text, first);
      last.text += ' ';
      appendNumber(last.text, second);
    }
    last.name = name;
    last.end = end;
    last.kind = kind;
    last.first = first;
    last.second = second;
  }
  PutLineRun(state, last.text.data(), last.text.size(), stream);
}

ReflowNode* makeNode(ConverterState& state, ReflowNode node) {
  ReflowNode* spare = state.spareReflowNodes;
  if (spare == nullptr) return state.pool.make<ReflowNode>(node);
  state.spareReflowNodes = spare->pNextNode;
  *spare = node;
  return spare;
}

}  // namespace

ReflowNode* BeginReflowState(ConverterState& state, FILE* stream, ReflowNode* stack, int16_t tagIndex, int16_t kind,
                             int first, int second) {
  // Only a flowing block's record holds its indents.
  const bool flow = kind == kReflowFlow;
  putReflowRecord(state, stream, false, kind, blockName(state, tagIndex), flow ? first : 0, flow ? second : 0);
  if (stack != nullptr && stack->sTagIndex == tagIndex && stack->sKind == kind && stack->lRepeats < INT32_MAX) {
    ++stack->lRepeats;
    return stack;
  }
  return makeNode(state, ReflowNode{tagIndex, kind, 1, stack});
}

ReflowNode* EndReflowState(ConverterState& state, FILE* stream, ReflowNode* stack) {
  if (stack == nullptr) return nullptr;
  putReflowRecord(state, stream, true, 0, blockName(state, stack->sTagIndex), 0, 0);
  if (stack->lRepeats > 1) return DropReflowState(stack);
  // Nothing else holds an ended block: the next one may take its node.
  ReflowNode* next = stack->pNextNode;
  stack->pNextNode = state.spareReflowNodes;
  state.spareReflowNodes = stack;
  return next;
}

ReflowNode* DropReflowState(ReflowNode* stack) {
  if (stack == nullptr) return nullptr;
  if (stack->lRepeats > 1) {
    --stack->lRepeats;
    return stack;
  }
  return stack->pNextNode;
}

}  // namespace qvx::conv
