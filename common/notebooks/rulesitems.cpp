// Items of the rules lists: allocation, freeing and appending.
#include "qvx/buildcmn/oswrap.h"
#include "qvx/buildcmn/rulesdata.h"

namespace {

// Allocates, frees and links the items of the rules lists. An allocated item comes with its rule
// block attached, and for TOPICDATA11 with a visual block below that, or the caller gets null and
// nothing stays allocated. The append functions hand the head and the item type's own previous and
// next members to one shared routine, so each list type differs only in those members.
template <typename T>
T* zeroedBlock() {
  return static_cast<T*>(_Q7Calloc(1, sizeof(T)));
}

// A list item with a zeroed rule block behind it, or null with nothing left
// allocated.
template <typename Item, typename Rule>
Item* itemWithRule(Rule* Item::*rule) {
  Item* item = zeroedBlock<Item>();
  if (item == nullptr) return nullptr;
  // The member pointer says which field receives the block, and its type also fixes the rule type
  // to allocate.
  item->*rule = zeroedBlock<Rule>();
  if (item->*rule == nullptr) {
    _Q7Free(item);
    return nullptr;
  }
  return item;
}

}  // namespace

QVX_API TOPICDATA* AllocateTopicData(void) {
  return itemWithRule(&TOPICDATA::pInspecData);
  return 0;
}

QVX_API UNICODETOPICDATA* AllocateUnicodeTopicData(void) {
  return itemWithRule(&UNICODETOPICDATA::pInspecData);
  return 0;
}

QVX_API TOPICDATA11* AllocateTopicData11(void) {
  TOPICDATA11* item = itemWithRule(&TOPICDATA11::pInspecData11);
  if (item == nullptr) return nullptr;
  // A third level that itemWithRule does not cover; the rule block is known to exist here.
  item->pInspecData11->pVisualData = zeroedBlock<VISUALDATA>();
  if (item->pInspecData11->pVisualData == nullptr) {
    // Also frees an item whose visual block is missing, so the half-built item needs no cleanup of
    // its own.
    FreeTopicData11(item);
    return nullptr;
  }
  return item;
}

// Frees one item and its rule block only. The neighbours are neither followed nor relinked, so a
// caller freeing a list must read the next pointer first.
QVX_API void FreeTopicData(TOPICDATA* item) {
  if (item == nullptr) return;
  _Q7Free(item->pInspecData);
  _Q7Free(item);
}

QVX_API void FreeUnicodeTopicData(UNICODETOPICDATA* item) {
  if (item == nullptr) return;
  _Q7Free(item->pInspecData);
  _Q7Free(item);
}

QVX_API void FreeTopicData11(TOPICDATA11* item) {
  if (item == nullptr) return;
  // The visual block is reached through the rule block, so it goes first, and only if there is a
  // rule block.
  if (item->pInspecData11 != nullptr) _Q7Free(item->pInspecData11->pVisualData);
  _Q7Free(item->pInspecData11);
  _Q7Free(item);
}

using qvx::rules::appendItem;

// The head is passed by address so that it can be set for an empty list. The result is always 0.
QVX_API uint16_t AddTopicLinkedListItem(TOPICDATA** head, TOPICDATA* item) {
  appendItem(head, item, &TOPICDATA::pPrevTopicData, &TOPICDATA::pNextTopicData);
  return 0;
}

QVX_API uint16_t AddUnicodeTopicLinkedListItem(UNICODETOPICDATA** head,
                                               UNICODETOPICDATA* item) {
  appendItem(head, item, &UNICODETOPICDATA::pPrevTopicData,
                    &UNICODETOPICDATA::pNextTopicData);
  return 0;
}

QVX_API uint16_t AddFigureLinkedListItem(FIGUREDATA** head, FIGUREDATA* item) {
  appendItem(head, item, &FIGUREDATA::pPrevFigureData, &FIGUREDATA::pNextFigureData);
  return 0;
}

QVX_API uint16_t AddUnicodeFigureLinkedListItem(UNICODEFIGUREDATA** head,
                                                UNICODEFIGUREDATA* item) {
  appendItem(head, item, &UNICODEFIGUREDATA::pPrevFigureData,
                    &UNICODEFIGUREDATA::pNextFigureData);
  return 0;
}
