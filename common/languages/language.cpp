// The language table handed out as language nodes, and the code pages a
// notebook may choose.
#include "qvx/buildcmn/language.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

#include "langtable_data.h"
#include "qvx/buildcmn/oswrap.h"
#include "qvx/buildcmn/paths.h"
#include "qvx/qvxmem.h"
#include "qvx/buildcmn/workfiles.h"
#include "qvx/msgnumbers.h"

namespace qvx::lang {
namespace {

// Builds linked lists of language nodes from the built-in table and of code page nodes from a
// short array, and settles which code page number a caller gets back. GetLangInfo picks the rows,
// by id or by installed dictionary, and has SetLangInfo make one node per row; GetLangInfoCP does
// the same and then recodes the strings in place. Each string of a node is a block of its own, so
// a finished list belongs to the caller and goes back through the matching free function. The
// remembered rules code page is the only state kept between calls.
constexpr uint16_t kNoList = 1;
constexpr uint16_t kNoMemory = msgno::kNotEnoughMemoryIsAvailableToContinue;
constexpr unsigned kDisplayNameBase = msgno::kCanadianFrench;  // the first row's; the rows follow
constexpr int kDisplayNameSize = 101;  // 100 characters and the NUL

// The node's strings in the order they are filled; the display name (from
// the resource library) sits between the id and the code, as in the node.
constexpr char* LANGDATA::*kTableMembers[kLangColumns] = {
    &LANGDATA::pShortName,   &LANGDATA::pIntName,     &LANGDATA::pLEXFile,
    &LANGDATA::pFront,       &LANGDATA::pContents,    &LANGDATA::pFigures,
    &LANGDATA::pTables,      &LANGDATA::pIndex,       &LANGDATA::pPicture,
    &LANGDATA::pTitle,       &LANGDATA::pTOC,         &LANGDATA::pFigList,
    &LANGDATA::pTList,       &LANGDATA::pTPage,       &LANGDATA::pNumerics,
    &LANGDATA::pSpChars,     &LANGDATA::pAbstract,    &LANGDATA::pPreface,
    &LANGDATA::pGlossary,    &LANGDATA::pSynopsis,    &LANGDATA::pAppendix,
    &LANGDATA::pAbstractDes, &LANGDATA::pPrefaceDes,  &LANGDATA::pGlossaryDes,
    &LANGDATA::pSynopsisDes, &LANGDATA::pAppendixDes, &LANGDATA::pIndexDes,
    &LANGDATA::pFrontDes};
// Both indexes must agree with kTableMembers: column 0 fills pShortName and column 2 fills
// pLEXFile, so moving a member there means changing these too.
constexpr int kIdColumn = 0;
constexpr int kDictionaryColumn = 2;

// A block of its own holding text; null when memory runs out.
char* ownCopy(const char* text) {
  // The NUL is counted, so an empty table text still gets a block of one byte and a null result
  // can only mean that memory ran out.
  size_t n = std::strlen(text) + 1;
  auto* block = static_cast<char*>(BMS_Malloc(n, __FILE__, __LINE__));
  if (block != nullptr) std::memcpy(block, text, n);
  return block;
}

// Visits pName and then the table members. The action gets a reference to the pointer itself, so
// it can change the text or replace the pointer, as FreeLangNode does.
void forEachString(LANGDATA& node, void (*action)(char*&)) {
  action(node.pName);
  for (auto member : kTableMembers) action(node.*member);
}

// Replaces byte for byte, so no block changes its size. The index goes through unsigned char
// because a byte from 128 up would be a negative index where char is signed.
void toCodePage437(LANGDATA* list) {
  for (LANGDATA* node = list; node != nullptr; node = node->pNextNode) {
    forEachString(*node, [](char*& text) {
      for (char* p = text; p != nullptr && *p != '\0'; ++p)
        *p = static_cast<char>(kCp850To437[static_cast<unsigned char>(*p)]);
    });
  }
}

int rowOf(const char* id) {
  for (int row = 0; row < kLangRows; ++row)
    if (std::strcmp(kLangTable[row][kIdColumn], id) == 0) return row;
  return -1;
}

// CheckForFileExist answers 0 for a regular file that exists, hence the comparison with 0.
bool dictionaryInstalled(int row, const char* installDir) {
  std::string path = joinPath(installDir != nullptr ? installDir : "",
                              kLangTable[row][kDictionaryColumn]);
  return CheckForFileExist(path.c_str()) == 0;
}

// A list under construction: freed when the build unwinds through it
// (the memory service's exhaustion hook ends the stage by an exception) or
// when the building fails, unless it is kept.
template <typename Node, void (*Free)(Node*)>
class ListUnderway {
 public:
  // Keeps the address of the list's head, not its value, so nodes linked in after this point are
  // freed too. The destructor also nulls the caller's pointer, which would otherwise point at
  // freed nodes.
  explicit ListUnderway(Node** list) : list_(list) {}
  ~ListUnderway() {
    if (list_ == nullptr) return;
    Free(*list_);
    *list_ = nullptr;
  }
  ListUnderway(const ListUnderway&) = delete;
  ListUnderway& operator=(const ListUnderway&) = delete;
  void keep() { list_ = nullptr; }

 private:
  Node** list_;
};

// The remembered code page of the last failed rules check.
std::atomic<uint32_t> gRememberedRulesCodePage{0};

}  // namespace
}  // namespace qvx::lang

using namespace qvx::lang;

QVX_API uint16_t SetLangInfo(LANGDATA** ppNode, uint16_t usRow) {
  if (ppNode == nullptr) return kNoList;
  *ppNode = nullptr;
  if (usRow >= kLangRows) return kNoList;
  void* resources = nullptr;
  if (QvxQueryModuleHandle("QVXRES", &resources) != 0 || resources == nullptr) return kNoList;

  // The zeroed block matters twice: members not filled yet are null if the node has to be freed
  // half built, and the null pNextNode ends the list.
  LANGDATA* node = static_cast<LANGDATA*>(BMS_Calloc(1, sizeof(LANGDATA), __FILE__, __LINE__));
  ListUnderway<LANGDATA, FreeLangNode> underway(&node);
  if (node == nullptr) return kNoMemory;
  char name[kDisplayNameSize] = {};
  QvxLoadString(nullptr, resources, kDisplayNameBase + usRow, sizeof name, name);
  bool complete = (node->pName = ownCopy(name)) != nullptr;
  // Stops at the first copy that fails; the members after it stay null and the guard frees the
  // ones already made.
  for (int col = 0; complete && col < kLangColumns; ++col)
    complete = (node->*kTableMembers[col] = ownCopy(kLangTable[usRow][col])) != nullptr;
  if (!complete) return kNoMemory;
  // Must come before the return, or the guard would free the node that the caller is about to
  // receive.
  underway.keep();
  *ppNode = node;
  return 0;
}

// Frees one node and its strings without following pNextNode; FreeLangInfo is the one for a whole
// list.
QVX_API void FreeLangNode(LANGDATA* pNode) {
  if (pNode == nullptr) return;
  forEachString(*pNode, [](char*& text) { text = static_cast<char*>(BMS_Free(text, __FILE__, __LINE__)); });
  BMS_Free(pNode, __FILE__, __LINE__);
}

QVX_API void FreeLangInfo(LANGDATA* pList) {
  while (pList != nullptr) {
    // Read before the node is freed, since the link lives inside it.
    LANGDATA* next = pList->pNextNode;
    FreeLangNode(pList);
    pList = next;
  }
}

// With an id the list is that one language, whether or not its dictionary is installed; without
// one it holds each language whose dictionary file is found. The count is 0 on every failure,
// because the real value is stored only at the end.
QVX_API uint16_t GetLangInfo(LANGDATA** ppList, const char* pszLangID, uint16_t* pusCount,
                             const char* pszInstallDir) {
  if (ppList == nullptr) return kNoList;
  *ppList = nullptr;
  uint16_t count = 0;
  if (pusCount != nullptr) *pusCount = 0;

  if (pszLangID != nullptr && *pszLangID != '\0') {
    int row = rowOf(pszLangID);
    if (row < 0) return kNoList;
    uint16_t rc = SetLangInfo(ppList, static_cast<uint16_t>(row));
    if (rc != 0) return rc;
    count = 1;
  } else {
    ListUnderway<LANGDATA, FreeLangInfo> underway(ppList);
    // Points at the link to fill next. With only rows 0 and 4 installed, row 0 goes into *ppList,
    // row 4 into the first node's pNextNode, and the count is 2.
    LANGDATA** tail = ppList;
    for (int row = 0; row < kLangRows; ++row) {
      if (!dictionaryInstalled(row, pszInstallDir)) continue;
      uint16_t rc = SetLangInfo(tail, static_cast<uint16_t>(row));
      // SetLangInfo has left this link null, so the guard finds a properly ended list, frees the
      // earlier nodes and nulls *ppList.
      if (rc != 0) return rc;
      tail = &(*tail)->pNextNode;
      ++count;
    }
    underway.keep();
  }
  if (pusCount != nullptr) *pusCount = count;
  // Finding no installed dictionary is not an error inside the loop; it shows here as an empty
  // list and returns 1.
  return *ppList == nullptr ? kNoList : 0;
}

QVX_API uint16_t GetLangInfoCP(LANGDATA** ppList, const char* pszLangID, uint16_t* pusCount,
                               const char* pszInstallDir, uint32_t ulCodePage) {
  uint16_t rc = GetLangInfo(ppList, pszLangID, pusCount, pszInstallDir);
  // The table's texts are in code page 850, so only a request for 437 needs recoding; any other
  // value leaves them as they are.
  if (rc == 0 && ulCodePage == 437) toCodePage437(*ppList);
  return rc;
}

QVX_API uint16_t GetCodePageInfo(CODEPAGEDATA** ppList, uint16_t* pusCount) {
  static constexpr uint32_t kCodePages[] = {850, 437};
  if (ppList == nullptr) return kNoList;
  *ppList = nullptr;
  if (pusCount != nullptr) *pusCount = 0;
  ListUnderway<CODEPAGEDATA, FreeCodePageInfo> underway(ppList);
  CODEPAGEDATA** tail = ppList;
  for (uint32_t value : kCodePages) {
    auto* node = static_cast<CODEPAGEDATA*>(BMS_Calloc(1, sizeof(CODEPAGEDATA), __FILE__, __LINE__));
    // The node is linked before its name is copied, so that the guard also frees a node whose name
    // could not be made.
    if (node != nullptr) {
      *tail = node;
      tail = &node->pNextNode;
      node->ulValue = value;
      // Ten digits for the largest 32-bit value, 4294967295, and the NUL.
      char name[11];
      std::snprintf(name, sizeof name, "%u", static_cast<unsigned>(value));
      node->pName = ownCopy(name);
    }
    if (node == nullptr || node->pName == nullptr) return kNoMemory;
  }
  underway.keep();
  // Has to be kept equal to the number of entries in kCodePages.
  if (pusCount != nullptr) *pusCount = 2;
  return 0;
}

QVX_API void FreeCodePageInfo(CODEPAGEDATA* pList) {
  while (pList != nullptr) {
    CODEPAGEDATA* next = pList->pNextNode;
    BMS_Free(pList->pName, __FILE__, __LINE__);
    BMS_Free(pList, __FILE__, __LINE__);
    pList = next;
  }
}

// Folds 932 into 942 and answers 1252 for a code page outside the list, so 65001 comes back as
// 1252.
QVX_API uint32_t GetCurrentCodePage(void) {
  switch (uint32_t cp = QvxQueryCurrentCodePage()) {
    case 437: case 850: case 1252: case 943: case 949: case 950: case 1381:
      return cp;
    case 932: case 942:
      return 942;
    default:
      return 1252;
  }
}

// With usCheck 0 it only reads out the remembered value, which is 0 until a check has failed.
// Otherwise it checks the caller's value, turning 932 into 942 in place; 999 passes here although
// GetCurrentCodePage never returns it.
QVX_API uint16_t GetCurrentRulesCodePage(uint32_t* pulCodePage, uint16_t usCheck) {
  if (pulCodePage == nullptr) return 1;
  if (usCheck == 0) {
    *pulCodePage = gRememberedRulesCodePage.load(std::memory_order_relaxed);
    return 0;
  }
  switch (*pulCodePage) {
    case 437: case 850: case 1252: case 943: case 949: case 950: case 1381: case 999:
      return 0;
    case 932: case 942:
      *pulCodePage = 942;
      return 0;
    default:
      // The caller's value stays as it was; the replacement is fetched by a second call with
      // usCheck 0, which then gives 1252. Relaxed order is enough because no other data depends on
      // this number.
      gRememberedRulesCodePage.store(1252, std::memory_order_relaxed);
      return 1;
  }
}
