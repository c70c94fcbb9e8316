// The build record, the notebook and the settings: plain records shared by
// the caller, the build manager, the common services and the converter.
// Member names and order are fixed; pointers are native 64-bit.
#pragma once

#include <cstddef>
#include <cstdint>

struct RULESDATA;  // rules in memory (rulesdata.h)

typedef int32_t BOOL32;

// A stored message: number and insert list (NUL-separated, ended by an
// empty insert), chained for the notebook's message list.
struct ERRORDATA {
  uint16_t usErrorID;
  char* ErrorMsgData;
  ERRORDATA* pNextError;
};

// A message packet as the user-interface bridge receives it.
struct ErrorMsg {
  int16_t sErrorNum;
  char szComponent[4];
  char szMsgString[256];
};

// ---- notebook ------------------------------------------------------------
struct BBOGENINFO {
  char szBBOFName[257];
  char szBBODesc[129];
  char szDocFName[258];
  uint16_t usDocType;
  char szRulesFName[257];
  char szBookFName[257];
};

struct BBOCONINFO {
  BOOL32 fTitlePage;
  char szTitlePage[129];
  char szTitle[129];
  char szAuthor[129];
  char szDocNum[129];
  char szDate[129];
  char szComments[131];
  BOOL32 fTableOfCont;
  char szTableOfCont[132];
  BOOL32 fListOfFig;
  char szListOfFig[132];
  BOOL32 fListOfTab;
  char szListOfTab[132];
  BOOL32 fCopyright;
  char szCopyright[132];
  BOOL32 fSecurity;
  char szSecurity[132];
};

struct BBOADVINFO {
  char szDictionary[4];
  uint32_t ulCodePage;
  BOOL32 fInclGraphics;
  BOOL32 fContIfMissing;
  BOOL32 fSkim4;
  BOOL32 fContinue;
  BOOL32 fSaveBIF;
  BOOL32 fReflowText;
  BOOL32 fReflowTable;
  BOOL32 fVerbatim;
};

struct BBOMSGINFO {
  ERRORDATA* pFirstError;
  ERRORDATA* pCurError;
  int16_t sNumMsgs;  // also the build's message mark
  int16_t sNumMsgsVisInWin;
  int32_t lMaxBaselineExt;
};

struct BBOWNDINFO {
  void* hwndNotebook;
  void* hmodResDLL;
  BOOL32 fReplaceBooks;
  BOOL32 fBuildList;
};

struct BBOINFO {
  BBOGENINFO* pBBOGenInfo;
  BBOCONINFO* pBBOConInfo;
  BBOADVINFO* pBBOAdvInfo;
  BBOMSGINFO* pBBOMsgInfo;
  BBOWNDINFO* pBBOWndInfo;
  BOOL32 fChanged;
};

// ---- settings --------------------------------------------------------------
struct DEFAULTINFO {
  char szNoteBookDir[257];
  char szDocumentDir[257];
  char szBookDir[257];
  char szRuleDir[257];
  char szWorkDir[257];
  char szInstallDir[257];
  char szDLLDir[257];
  char szCurrentNotebook[257];
  char szCurrentBook[257];
  char szCurrentRule[257];
  char szCurrentDoc[257];
  uint16_t usRuleType;
  uint16_t usDocType;
  uint32_t ulCodePage;
  char szBookLang[4];
  BOOL32 fDoSkim4;
};

struct SKIM4INFO {
  char szPath[257];
  char szWorkDir[257];
  char szParms[257];
};

struct SETINFO {
  DEFAULTINFO* pQ7TmpSet;
  SKIM4INFO* pS4TmpSet;
  BOOL32 fChanged;
};

struct MODULEINFO {
  void* hmodResDLL;  // resource library of message texts (a module handle)
};

// ---- build record ------------------------------------------------------------
// fAbortFlag and fTerminateProcess are written by the caller's thread while
// the build runs: touch them only through qvx::loadWord / qvx::storeWord.
struct BUILDINFO {
  BBOINFO* pBBOInfo;
  SETINFO* pQ7Settings;
  RULESDATA* pRulesData;
  MODULEINFO* pModuleInfo;
  void* pMessageInfo;
  char szInstanceID[9];
  char szBIFName[259];
  BOOL32 fQuickBuild;
  BOOL32 fDebugFlag;
  BOOL32 fAbortFlag;
  BOOL32 fTerminateProcess;
  BOOL32 fBatchMode;
  BOOL32 BuildingList;
  void* thWorkingThread;
  unsigned char* pWorkingThreadStack;
  uint16_t usDocType;
  uint32_t hfErrorMessageHandle;
  void* htmxQuarn7;
};

static_assert(offsetof(BUILDINFO, pBBOInfo) == 0);
static_assert(sizeof(BBOADVINFO) == 40, "options record is stored as 40 bytes");

#ifdef __cplusplus
#include <atomic>
namespace qvx {
// Relaxed access to a word another thread may write (cancel, terminate).
inline BOOL32 loadWord(BOOL32& w) {
  return std::atomic_ref<BOOL32>(w).load(std::memory_order_relaxed);
}
inline void storeWord(BOOL32& w, BOOL32 v) {
  std::atomic_ref<BOOL32>(w).store(v, std::memory_order_relaxed);
}
}  // namespace qvx
#endif
