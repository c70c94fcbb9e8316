// The language table: one row per book language (ids, display name,
// dictionary file, section names and headings of a book) handed out as
// language nodes, and the code pages a notebook may choose.
//
// Every string of a node is owned by the node (a block of its own from the
// outside memory service) and holds code page 850 bytes, unless the node was
// fetched for a code page 437 book with GetLangInfoCP.
#pragma once
#include <cstdint>
#include "qvx/export.h"

struct LANGDATA {
  LANGDATA* pNextNode;
  char* pShortName;  // three-letter language id ("ENU")
  char* pName;       // display name (resource library text)
  char* pIntName;    // four- or five-letter language code
  char* pLEXFile;    // dictionary file, relative to the install directory
  // section names of a book
  char* pFront;
  char* pContents;
  char* pFigures;
  char* pTables;
  char* pIndex;
  char* pPicture;
  char* pTitle;
  // headings
  char* pTOC;
  char* pFigList;
  char* pTList;
  char* pTPage;
  char* pNumerics;
  char* pSpChars;
  // further standard sections
  char* pAbstract;
  char* pPreface;
  char* pGlossary;
  char* pSynopsis;
  char* pAppendix;
  // display names of the further sections, the index and the front matter
  char* pAbstractDes;
  char* pPrefaceDes;
  char* pGlossaryDes;
  char* pSynopsisDes;
  char* pAppendixDes;
  char* pIndexDes;
  char* pFrontDes;
};

struct CODEPAGEDATA {
  CODEPAGEDATA* pNextNode;
  char* pName;  // the number as text
  uint32_t ulValue;
};

// Results: 0 with a list; 1 when the list stays empty (unknown id, no
// dictionary installed, no resource library); 502 when memory runs out. A
// non-empty id (exact, case-sensitive) gives that language's node only; an
// empty or null id gives every language whose dictionary file exists in
// pszInstallDir. On failure *ppList is null and nothing is left allocated.
QVX_API uint16_t GetLangInfo(LANGDATA** ppList, const char* pszLangID,
                             uint16_t* pusCount, const char* pszInstallDir);
// As GetLangInfo, for a book in the given code page: for 437 every string of
// the nodes is converted to code page 437 (letters without a 437 form lose
// their accent); any other code page leaves the 850 strings as they are.
QVX_API uint16_t GetLangInfoCP(LANGDATA** ppList, const char* pszLangID,
                               uint16_t* pusCount, const char* pszInstallDir,
                               uint32_t ulCodePage);
// One node of row 0-15: 0, 1 (no resource library, row out of range), 502.
QVX_API uint16_t SetLangInfo(LANGDATA** ppNode, uint16_t usRow);
QVX_API void FreeLangNode(LANGDATA* pNode);   // accepts null
QVX_API void FreeLangInfo(LANGDATA* pList);   // accepts null

// "850" then "437", count 2: 0, or 502 (nothing left allocated).
QVX_API uint16_t GetCodePageInfo(CODEPAGEDATA** ppList, uint16_t* pusCount);
QVX_API void FreeCodePageInfo(CODEPAGEDATA* pList);  // accepts null

// The supported code page that stands for the system's code page.
QVX_API uint32_t GetCurrentCodePage(void);
// check 0: *pulCodePage becomes the code page remembered from the last
// failed check (0 before any), result 0. Otherwise 0 when supported (932 and
// 942 become 942), 1 when not (1252 is remembered).
QVX_API uint16_t GetCurrentRulesCodePage(uint32_t* pulCodePage, uint16_t usCheck);
