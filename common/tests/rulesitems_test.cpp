// Items of the rules lists: zeroed blocks, tail appends with sound links.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "qvx/os.h"
#include "qvx/buildcmn/oswrap.h"
#include "qvx/buildcmn/rulesdata.h"

namespace {

bool allZero(const void* block, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(block);
  return std::all_of(bytes, bytes + size, [](unsigned char b) { return b == 0; });
}

TEST(RulesItems, AllocatedItemsAreZeroedWithTheirRuleAttached) {
  TOPICDATA* topic = AllocateTopicData();
  ASSERT_NE(topic, nullptr);
  ASSERT_NE(topic->pInspecData, nullptr);
  EXPECT_EQ(topic->pPrevTopicData, nullptr);
  EXPECT_EQ(topic->pNextTopicData, nullptr);
  EXPECT_TRUE(allZero(topic->pInspecData, sizeof(INSPECDATA)));
  FreeTopicData(topic);

  UNICODETOPICDATA* wide = AllocateUnicodeTopicData();
  ASSERT_NE(wide, nullptr);
  EXPECT_TRUE(allZero(wide->pInspecData, sizeof(UNICODEINSPECDATA)));
  FreeUnicodeTopicData(wide);

  TOPICDATA11* old = AllocateTopicData11();
  ASSERT_NE(old, nullptr);
  ASSERT_NE(old->pInspecData11, nullptr);
  ASSERT_NE(old->pInspecData11->pVisualData, nullptr);
  EXPECT_TRUE(allZero(old->pInspecData11->pVisualData, sizeof(VISUALDATA)));
  FreeTopicData11(old);
}

// An item whose allocation fails part way comes back null with nothing
// left allocated (its free function then gets a half-made item, and the
// sanitizer build's leak checker sees any block left); the allocation stops
// at the refused block. Freeing null is a no-op.
TEST(RulesItems, AnAllocationFailingPartWayReturnsNullAndKeepsNothing) {
  struct Case {
    const char* name;
    unsigned long blocks;  // allocations of a whole item
    void* (*allocate)();
    void (*free)(void*);
  };
  const Case cases[] = {
      {"topic", 2, [] { return static_cast<void*>(AllocateTopicData()); },
       [](void* p) { FreeTopicData(static_cast<TOPICDATA*>(p)); }},
      {"unicode topic", 2, [] { return static_cast<void*>(AllocateUnicodeTopicData()); },
       [](void* p) { FreeUnicodeTopicData(static_cast<UNICODETOPICDATA*>(p)); }},
      {"level-11 topic", 3, [] { return static_cast<void*>(AllocateTopicData11()); },
       [](void* p) { FreeTopicData11(static_cast<TOPICDATA11*>(p)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (unsigned long n = 1; n <= c.blocks; ++n) {
      qvx::os::clearFaults();
      qvx::os::failCall(qvx::os::Call::Allocation, n);
      EXPECT_EQ(c.allocate(), nullptr) << "block " << n << " refused";
      EXPECT_EQ(qvx::os::callsMade(qvx::os::Call::Allocation), n);
    }
    qvx::os::clearFaults();
    void* whole = c.allocate();
    EXPECT_NE(whole, nullptr);
    EXPECT_EQ(qvx::os::callsMade(qvx::os::Call::Allocation), c.blocks);
    c.free(whole);
    c.free(nullptr);
  }
}

// Three appends: the head stays the first item, previous links run back to
// it and the last next link is null, whatever the items held before.
template <typename Item>
void checkThreeAppends(uint16_t (*add)(Item**, Item*), Item* Item::*prev, Item* Item::*next) {
  Item items[3];
  std::memset(items, 0xA5, sizeof items);  // stale links must not survive
  Item* head = nullptr;
  for (Item& item : items) EXPECT_EQ(add(&head, &item), 0);
  EXPECT_EQ(head, &items[0]);
  EXPECT_EQ(items[0].*prev, nullptr);
  EXPECT_EQ(items[0].*next, &items[1]);
  EXPECT_EQ(items[1].*prev, &items[0]);
  EXPECT_EQ(items[1].*next, &items[2]);
  EXPECT_EQ(items[2].*prev, &items[1]);
  EXPECT_EQ(items[2].*next, nullptr);
}

TEST(RulesItems, AppendsKeepADoublyLinkedListInOrder) {
  checkThreeAppends(AddTopicLinkedListItem, &TOPICDATA::pPrevTopicData,
                    &TOPICDATA::pNextTopicData);
  checkThreeAppends(AddUnicodeTopicLinkedListItem, &UNICODETOPICDATA::pPrevTopicData,
                    &UNICODETOPICDATA::pNextTopicData);
  checkThreeAppends(AddFigureLinkedListItem, &FIGUREDATA::pPrevFigureData,
                    &FIGUREDATA::pNextFigureData);
  checkThreeAppends(AddUnicodeFigureLinkedListItem, &UNICODEFIGUREDATA::pPrevFigureData,
                    &UNICODEFIGUREDATA::pNextFigureData);
}

}  // namespace
