// Notebooks in memory: allocation, defaults from the settings, freeing.
#include "qvx/buildcmn/notebook.h"

#include <cstring>

#include "messages/cmnreport.h"
#include "qvx/buildcmn/language.h"
#include "qvx/buildcmn/messages.h"
#include "qvx/buildcmn/oswrap.h"
#include "qvx/buildcmn/paths.h"
#include "qvx/msgnumbers.h"

// Builds, fills and frees the in-memory notebook, a BBOINFO that owns five separately allocated
// blocks and, below its message block, a chain of error records. Allocation gives blocks without
// settings, and InitNewBBOStruct fills them from the build's temporary settings and the headings
// of the book's language. FreeBBOInfoStruct takes the whole structure down again, and also serves
// an allocation that stopped halfway. The name check at the end stands alone and touches no
// notebook.
QVX_API BBOINFO* AllocateNewBBOINFO(void) {
  auto* nb = static_cast<BBOINFO*>(_Q7Calloc(1, sizeof(BBOINFO)));
  if (nb == nullptr) return nullptr;
  nb->pBBOGenInfo = static_cast<BBOGENINFO*>(_Q7Calloc(1, sizeof(BBOGENINFO)));
  nb->pBBOConInfo = static_cast<BBOCONINFO*>(_Q7Calloc(1, sizeof(BBOCONINFO)));
  nb->pBBOAdvInfo = static_cast<BBOADVINFO*>(_Q7Calloc(1, sizeof(BBOADVINFO)));
  nb->pBBOMsgInfo = static_cast<BBOMSGINFO*>(_Q7Calloc(1, sizeof(BBOMSGINFO)));
  nb->pBBOWndInfo = static_cast<BBOWNDINFO*>(_Q7Calloc(1, sizeof(BBOWNDINFO)));
  if (nb->pBBOGenInfo == nullptr || nb->pBBOConInfo == nullptr || nb->pBBOAdvInfo == nullptr ||
      nb->pBBOMsgInfo == nullptr || nb->pBBOWndInfo == nullptr) {
    FreeBBOInfoStruct(nb);
    return nullptr;
  }
  return nb;
}

// Empties the chain but keeps the message block itself, so the block can be filled again; sNumMsgs
// is left as it was.
QVX_API void FreeMsgStruct(BBOMSGINFO* messages) {
  if (messages == nullptr) return;
  ERRORDATA* record = messages->pFirstError;
  while (record != nullptr) {
    // The link lies inside the record, so it must be read before the record is freed.
    ERRORDATA* next = record->pNextError;
    _Q7Free(record->ErrorMsgData);
    _Q7Free(record);
    record = next;
  }
  // With both ends null a second call finds nothing to free, and the next append starts a new
  // chain.
  messages->pFirstError = nullptr;
  messages->pCurError = nullptr;
}

QVX_API void FreeBBOInfoStruct(BBOINFO* notebook) {
  if (notebook == nullptr) return;
  FreeMsgStruct(notebook->pBBOMsgInfo);
  _Q7Free(notebook->pBBOGenInfo);
  _Q7Free(notebook->pBBOConInfo);
  _Q7Free(notebook->pBBOAdvInfo);
  _Q7Free(notebook->pBBOMsgInfo);
  _Q7Free(notebook->pBBOWndInfo);
  _Q7Free(notebook);
}

// Returns 1 before changing anything when a needed block or the settings are missing. The window
// block is neither checked nor filled.
QVX_API uint16_t InitNewBBOStruct(BUILDINFO* build, BBOINFO* notebook) {
  if (build == nullptr || notebook == nullptr || build->pQ7Settings == nullptr ||
      build->pQ7Settings->pQ7TmpSet == nullptr || notebook->pBBOGenInfo == nullptr ||
      notebook->pBBOConInfo == nullptr || notebook->pBBOAdvInfo == nullptr ||
      notebook->pBBOMsgInfo == nullptr)
    return 1;
  const DEFAULTINFO& d = *build->pQ7Settings->pQ7TmpSet;
  BBOGENINFO& gen = *notebook->pBBOGenInfo;
  BBOCONINFO& con = *notebook->pBBOConInfo;
  BBOADVINFO& adv = *notebook->pBBOAdvInfo;

  // The headings of the title page come in the book's code page.
  char lang[sizeof d.szBookLang + 1] = {};
  // The buffer is one byte longer than the field and zeroed, so the text is terminated even when
  // the field is full.
  std::memcpy(lang, d.szBookLang, sizeof d.szBookLang);
  char installDir[QVX_PATH_SIZE] = {};
  std::memcpy(installDir, d.szInstallDir, sizeof installDir - 1);
  LANGDATA* node = nullptr;
  uint16_t count = 0;
  uint16_t rc = GetLangInfoCP(&node, lang, &count, installDir, d.ulCodePage);
  // Nothing has been copied yet, so on failure the notebook is as it was. Only the lack of memory
  // gets a message here.
  if (rc != 0) {
    if (rc == qvx::msgno::kNotEnoughMemoryIsAvailableToContinue)
      qvx::cmn::report(qvx::msgno::kNotEnoughMemoryIsAvailableToContinue, nullptr, build);
    return 1;
  }

  using qvx::copyField;
  auto dir = [](const char* field) { return std::string_view(field, strnlen(field, QVX_PATH_SIZE - 1)); };
  copyField(gen.szBBOFName, sizeof gen.szBBOFName, dir(d.szNoteBookDir));
  copyField(gen.szDocFName, sizeof gen.szDocFName, dir(d.szDocumentDir));
  copyField(gen.szRulesFName, sizeof gen.szRulesFName, dir(d.szRuleDir));
  copyField(gen.szBookFName, sizeof gen.szBookFName, dir(d.szBookDir));
  gen.usDocType = d.usDocType;

  // Clears flags and texts of an earlier use, as only four headings and one flag are set below.
  con = BBOCONINFO{};
  copyField(con.szTitlePage, sizeof con.szTitlePage, node->pTPage);
  copyField(con.szTableOfCont, sizeof con.szTableOfCont, node->pTOC);
  copyField(con.szListOfFig, sizeof con.szListOfFig, node->pFigList);
  copyField(con.szListOfTab, sizeof con.szListOfTab, node->pTList);
  con.fTableOfCont = 1;
  // The headings are read through node, so it is freed only after the last copy.
  FreeLangInfo(node);

  copyField(adv.szDictionary, sizeof adv.szDictionary, lang);
  adv.ulCodePage = d.ulCodePage;
  adv.fInclGraphics = adv.fContIfMissing = adv.fContinue = 1;
  adv.fReflowText = adv.fReflowTable = adv.fVerbatim = 1;
  adv.fSkim4 = d.fDoSkim4;
  adv.fSaveBIF = 0;

  FreeMsgStruct(notebook->pBBOMsgInfo);
  // Reset separately, because FreeMsgStruct does not touch the count.
  notebook->pBBOMsgInfo->sNumMsgs = 0;
  notebook->fChanged = 0;
  return 0;
}

QVX_API int ValidSKIM4FileName(const char* name) {
  static const char* const kDevices[] = {"PRN",  "NUL",    "CON",     "COM1",     "COM2",
                                         "COM3", "COM4",   "LPT1",    "LPT2",     "LPT3",
                                         "KBD$", "CLOCK$", "SCREEN$", "POINTER$", "MOUSE$"};
  if (name == nullptr || std::strlen(name) > 8) return 0;
  for (const char* device : kDevices)
    if (std::strcmp(name, device) == 0) return 0;
  // Read as unsigned, so that bytes from 128 up do not count as negative and fail the test against
  // 32.
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p != 0; ++p)
    if (*p < 32 || std::strchr(".\"/\\:|*? ", *p) != nullptr) return 0;
  return 1;
}
