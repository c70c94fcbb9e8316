// Reflow records of pass 1.
#include "reflow.h"

#include <string>

#include "ground/words/numtext.h"
#include "workfiles/recordline.h"

namespace qvx::conv {

namespace {

const char* blockName(const ConverterState& state, int16_t index) {
  return index >= 0 && index < state.uni.sNumNILVerb ? state.uni.ppuzUNILVerb[index] : "";
}

void put(ConverterState& state, const std::string& record, FILE* stream) {
  PutLine(state, record.c_str(), static_cast<int>(record.size()), stream);
}

}  // namespace

ReflowNode* BeginReflowState(ConverterState& state, FILE* stream, ReflowNode* stack, int16_t tagIndex, int16_t kind,
                             int first, int second) {
  // Written for every paragraph: built in one string, short enough to need
  // no allocation as a rule.
  std::string record = "cz ";
  record += kind == kReflowOn ? "ON" : kind == kReflowFlow ? "FLOW" : "OFF";
  record += ' ';
  record += blockName(state, tagIndex);
  if (kind == kReflowFlow) {
    record += ' ';
    appendNumber(record, first);
    record += ' ';
    appendNumber(record, second);
  }
  put(state, record, stream);
  return state.pool.make<ReflowNode>(ReflowNode{tagIndex, kind, stack});
}

ReflowNode* EndReflowState(ConverterState& state, FILE* stream, ReflowNode* stack) {
  if (stack == nullptr) return nullptr;
  put(state, std::string("cz OFF E") + blockName(state, stack->sTagIndex) + " 0 0", stream);
  return stack->pNextNode;  // the node stays in the run pool
}

}  // namespace qvx::conv
