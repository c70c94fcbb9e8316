// Rules in memory: which paragraph styles of a source document become which
// book elements. The rules reader fills a RULESDATA, the build owns it, and
// the write filter reads it in place through its address, so this layout is
// shared by separately built modules: member names and order are fixed,
// pointers are native 64-bit, members keep their natural alignment.
//
// Every list head below heads a doubly linked, non-circular list: an empty
// list is null, the first item's previous link and the last item's next
// link are null. Text members are NUL-terminated 8-bit text in the rules'
// code page.
#pragma once

#include <cstddef>
#include <cstdint>

#include "qvx/export.h"

namespace qvx::rules {
// Field widths (including the terminating NUL).
inline constexpr std::size_t kStyleNameSize = 33;
inline constexpr std::size_t kPatternSize = 119;
// Groups of each section of a RULESDATA.
inline constexpr std::size_t kTopicGroups = 12;
inline constexpr std::size_t kFigureGroups = 3;
inline constexpr std::size_t kCaptionGroups = 2;
inline constexpr std::size_t kAlertGroups = 4;
inline constexpr std::size_t kReferenceGroups = 9;
inline constexpr std::size_t kTermListGroups = 2;
inline constexpr std::size_t kCommandStyleGroups = 1;
// The older level 1.1 had fewer heading levels.
inline constexpr std::size_t kTopicGroups11 = 7;
}  // namespace qvx::rules

// ---- current level -------------------------------------------------------------
// A style rule: a paragraph style and what its text and number must match.
struct INSPECDATA {
  uint16_t usMode;               // how the rule matches (the write filter's mode)
  char szStyleName[33];          // paragraph style name, compared exactly
  uint16_t usOutlineStyleIndex;  // outline level of the style
  char szKeyWordRE[119];         // pattern the paragraph's text must match
  char szNumberRE[119];          // pattern of the paragraph's number
  uint16_t usREFlag;             // pattern flags
};

// Item of the topic, caption, alert, reference and ignore lists.
struct TOPICDATA {
  INSPECDATA* pInspecData;
  TOPICDATA* pPrevTopicData;
  TOPICDATA* pNextTopicData;
};

// Item of the figure, comment, term-list and command-style lists.
struct FIGUREDATA {
  char szStyleName[33];
  FIGUREDATA* pPrevFigureData;
  FIGUREDATA* pNextFigureData;
};

struct RULESDATA {
  uint32_t ulCodePage;             // code page of the style names
  TOPICDATA* pTopicData[12];       // heading levels 1 to 12
  FIGUREDATA* pFigureData[3];      // the three figure groups
  TOPICDATA* pCaptionData[2];      // figure and table captions
  TOPICDATA* pAlertData[4];        // danger, warning, caution, note
  TOPICDATA* pReferenceData[9];    // the nine reference groups
  FIGUREDATA* pCommentData;        // styles whose text is comment (never stored)
  TOPICDATA* pIgnoreData;          // ignored styles (never stored)
  FIGUREDATA* pTermList[2];        // the two term-list groups
  FIGUREDATA* pCommandStyle[1];    // the command style: a section of one group
};

// Level 2.0 rules have the current layout.
typedef RULESDATA RULESDATA20;

// ---- a rules file in the rules editor --------------------------------------------
struct RULESWNDINFO {
  uint32_t ulRulesGeneralPageIndex;
  uint16_t usNumberRulesPages;
  void* hwnd;
  char szRulesDescription[132];
};

struct RULESINFO {
  char szRulesFName[258];
  uint16_t usRulesType;  // the file's kind, 0 to 3
  RULESWNDINFO* pRulesWndInfo;
  RULESDATA* pRulesData;
};

// ---- the same records with unsigned 8-bit text -------------------------------------
typedef unsigned char UNICHAR;

struct UNICODEINSPECDATA {
  uint16_t usMode;
  UNICHAR szStyleName[33];
  uint16_t usOutlineStyleIndex;
  UNICHAR szKeyWordRE[119];
  UNICHAR szNumberRE[119];
  uint16_t usREFlag;
};

struct UNICODETOPICDATA {
  UNICODEINSPECDATA* pInspecData;
  UNICODETOPICDATA* pPrevTopicData;
  UNICODETOPICDATA* pNextTopicData;
};

struct UNICODEFIGUREDATA {
  UNICHAR szStyleName[33];
  UNICODEFIGUREDATA* pPrevFigureData;
  UNICODEFIGUREDATA* pNextFigureData;
};

struct UNICODERULESDATA {
  uint32_t ulCodePage;
  UNICODETOPICDATA* pTopicData[12];
  UNICODEFIGUREDATA* pFigureData[3];
  UNICODETOPICDATA* pCaptionData[2];
  UNICODETOPICDATA* pAlertData[4];
  UNICODETOPICDATA* pReferenceData[9];
  UNICODEFIGUREDATA* pCommentData;
  UNICODETOPICDATA* pIgnoreData;
  UNICODEFIGUREDATA* pTermList[2];
  UNICODEFIGUREDATA* pCommandStyle[1];
};

// ---- level 1.1 (read only, converted on reading) -------------------------------------
// Layout hints of the old rules editor; read to keep records in step, never used.
struct VISUALDATA {
  uint16_t usTitle;
  uint16_t usTEnding;
  uint16_t usHAlign;
  uint16_t usHUnits;
  uint16_t usHAlignValue;
  uint16_t usVAlign;
  uint16_t usVAlignBeforeValue;
  uint16_t usVAlignAfterValue;
  uint16_t usNextObject;
};

struct INSPECDATA11 {
  uint16_t usMode;
  char szStyleName[33];
  uint16_t usOutlineStyleIndex;
  char szKeyWordRE[119];
  char szNumberRE[119];
  uint16_t usREFlag;
  VISUALDATA* pVisualData;
};

struct TOPICDATA11 {
  INSPECDATA11* pInspecData11;
  TOPICDATA11* pPrevTopicData;
  TOPICDATA11* pNextTopicData;
};

struct RULESDATA11 {
  uint32_t ulCodePage;
  TOPICDATA11* pTopicData[7];
  FIGUREDATA* pFigureData[3];
  TOPICDATA11* pCaptionData[2];
  TOPICDATA11* pAlertData[4];
  TOPICDATA11* pReferenceData[9];
  FIGUREDATA* pCommentData;
  TOPICDATA11* pIgnoreData;
};

// The write filter walks these records by member; keep them where both
// sides expect them.
static_assert(offsetof(INSPECDATA, szStyleName) == 2);
static_assert(offsetof(INSPECDATA, usOutlineStyleIndex) == 36);
static_assert(offsetof(INSPECDATA, szKeyWordRE) == 38);
static_assert(offsetof(INSPECDATA, szNumberRE) == 157);
static_assert(offsetof(INSPECDATA, usREFlag) == 276);
static_assert(offsetof(TOPICDATA, pNextTopicData) == 16);
static_assert(offsetof(FIGUREDATA, pPrevFigureData) == 40);
static_assert(offsetof(FIGUREDATA, pNextFigureData) == 48);
static_assert(offsetof(RULESDATA, pTopicData) == 8);
static_assert(offsetof(RULESDATA, pFigureData) == 104);
static_assert(offsetof(RULESDATA, pCaptionData) == 128);
static_assert(offsetof(RULESDATA, pAlertData) == 144);
static_assert(offsetof(RULESDATA, pReferenceData) == 176);
static_assert(offsetof(RULESDATA, pCommentData) == 248);
static_assert(offsetof(RULESDATA, pIgnoreData) == 256);
static_assert(offsetof(RULESDATA, pTermList) == 264);
static_assert(offsetof(RULESDATA, pCommandStyle) == 280);
static_assert(sizeof(RULESDATA) == 288, "35 list heads behind the code page");
static_assert(sizeof(UNICODEINSPECDATA) == sizeof(INSPECDATA));
static_assert(sizeof(UNICODEFIGUREDATA) == sizeof(FIGUREDATA));
static_assert(sizeof(UNICODERULESDATA) == sizeof(RULESDATA));
static_assert(offsetof(INSPECDATA11, usREFlag) == offsetof(INSPECDATA, usREFlag));
static_assert(offsetof(RULESWNDINFO, hwnd) == 8);
static_assert(offsetof(RULESINFO, pRulesWndInfo) == 264);

// ---- item and list operations (common services) -----------------------------------
namespace qvx::rules {
// Appends item at the tail of the list whose head is *head, for any of the
// item types (prev and next name its link members).
template <typename Item>
void appendItem(Item** head, Item* item, Item* Item::*prev, Item* Item::*next) {
  item->*next = nullptr;
  item->*prev = nullptr;
  if (*head == nullptr) {
    *head = item;
    return;
  }
  Item* last = *head;
  while (last->*next != nullptr) last = last->*next;  // lists are short
  last->*next = item;
  item->*prev = last;
}
}  // namespace qvx::rules

// Items are zeroed blocks of the common memory wrappers (_Q7Calloc/_Q7Free),
// so no stray bytes of earlier use can reach a rules file. A FIGUREDATA item
// is one such block of its own.

// A TOPICDATA with a fresh INSPECDATA, links null: append it with
// AddTopicLinkedListItem. Null when memory runs out (nothing left allocated).
QVX_API TOPICDATA* AllocateTopicData(void);
QVX_API UNICODETOPICDATA* AllocateUnicodeTopicData(void);
// A TOPICDATA11 with an INSPECDATA11 whose pVisualData points to a fresh
// VISUALDATA; null when any of the three cannot be had.
QVX_API TOPICDATA11* AllocateTopicData11(void);

// Free the item and what it points to (null is ignored).
QVX_API void FreeTopicData(TOPICDATA* item);
QVX_API void FreeUnicodeTopicData(UNICODETOPICDATA* item);
QVX_API void FreeTopicData11(TOPICDATA11* item);

// Append the item at the tail of the list whose head is *head; returns 0.
QVX_API uint16_t AddTopicLinkedListItem(TOPICDATA** head, TOPICDATA* item);
QVX_API uint16_t AddUnicodeTopicLinkedListItem(UNICODETOPICDATA** head,
                                               UNICODETOPICDATA* item);
QVX_API uint16_t AddFigureLinkedListItem(FIGUREDATA** head, FIGUREDATA* item);
QVX_API uint16_t AddUnicodeFigureLinkedListItem(UNICODEFIGUREDATA** head,
                                                UNICODEFIGUREDATA* item);
