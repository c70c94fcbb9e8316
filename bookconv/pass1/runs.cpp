// The open reference and the highlighted and referenced runs of a text line.
#include <cstring>

#include "ground/context/convmsg.h"
#include "registries.h"
#include "qvx/msgnumbers.h"

namespace qvx::conv {

ReferenceInfo* AddReferenceInfo(RunPool& pool, ReferenceInfo* open, int16_t level, const char* id, int idLength,
                                const char* type, int typeLength) {
  DelReferenceInfo(open);
  auto* ref = pool.make<ReferenceInfo>();
  ref->sReferenceLevel = level;
  ref->pRefIDText = pool.copy(upper(std::string(id != nullptr ? id : "", id != nullptr ? idLength : 0)).c_str());
  ref->pRefType = type != nullptr ? pool.copy(type, static_cast<size_t>(typeLength)) : nullptr;
  return ref;
}

// The node stays in the run pool until the run ends.
ReferenceInfo* DelReferenceInfo(ReferenceInfo*) { return nullptr; }

FontNode* AddFontTree(RunPool& pool, FontNode* list, int16_t start, int16_t end, int16_t level) {
  auto* node = pool.make<FontNode>(FontNode{nullptr, start, static_cast<int16_t>(end - start), level});
  if (list == nullptr) return node;
  FontNode* last = list;
  while (last->pNextNode != nullptr) last = last->pNextNode;
  last->pNextNode = node;
  return list;
}

int16_t ibHighlightLevel(const MessageSink& sink, uint16_t bits) {
  // Indexed by the bits: U=1, B=2, I=4.
  static constexpr int16_t kLevels[8] = {0, 5, 2, 7, 1, 6, 3, 8};
  const uint16_t b = bits & 7;
  if (b == 0) q7bFail(sink, msgno::kHighlightOfUnderlineBoldOrItalicHasNone);
  return kLevels[b];
}

FontNode* SetIBHighlight(ConverterState& state, uint16_t bits, FontNode* list, int16_t start, int16_t end) {
  return AddFontTree(state.pool, list, start, end, ibHighlightLevel(state.sink, bits));
}

}  // namespace qvx::conv
