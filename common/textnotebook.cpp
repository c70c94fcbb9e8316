// Notebooks made from a text notebook: "<NotebookFile>" on the first
// non-blank line, then lines of "<key = value>".
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "notebookio.h"
#include "qvx/notebook.h"
#include "qvx/paths.h"

namespace qvx::cmn {
namespace {

constexpr size_t kLinePiece = 256;  // lines are read in pieces of 255 characters

bool isBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && isBlank(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && isBlank(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// text begins with prefix, compared without regard to case (letters of the
// ASCII range; other bytes must be equal).
bool beginsWith(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    auto a = static_cast<unsigned char>(text[i]);
    auto b = static_cast<unsigned char>(prefix[i]);
    if (a != b && (a >= 0x80 || b >= 0x80 || std::toupper(a) != std::toupper(b))) return false;
  }
  return true;
}

struct LanguageName {
  const char* name;
  const char* id;
};
// Tried in this order ("Dutch Modern" before "Dutch"). Names are code page
// 850; the UTF-8 spelling of "Bokmål" is accepted too, as text notebooks
// are often written in UTF-8.
constexpr LanguageName kLanguageNames[] = {
    {"U.S. English", "ENU"},       {"Canadian French", "FRC"},      {"Danish", "DAN"},
    {"Dutch Modern", "NLB"},       {"Dutch", "NLD"},                {"French", "FRA"},
    {"German", "DEU"},             {"Italian", "ITA"},              {"Norwegian Bokm\x86l", "NOR"},
    {"Norwegian Bokm\xC3\xA5l", "NOR"}, {"Norwegian Nynorsk", "NON"}, {"Portuguese", "PTG"},
    {"Brazilian Portuguese", "PTB"}, {"Spanish", "ESP"},            {"Swedish", "SVE"},
    {"Swiss German", "DES"},       {"U.K. English", "ENG"}};

const char* languageId(std::string_view value) {
  for (const auto& l : kLanguageNames)
    if (beginsWith(value, l.name)) return l.id;
  return "ENU";
}

BOOL32 yesUnlessNo(std::string_view v) { return beginsWith(v, "NO") ? 0 : 1; }

template <size_t N>
void setText(char (&field)[N], std::string_view value) {
  copyField(field, N, value);
}

template <size_t N>
void setSwitchedText(BOOL32& flag, char (&field)[N], std::string_view value) {
  flag = 1;
  setText(field, value);
}

using KeyAction = void (*)(BBOINFO&, std::string_view);
struct KeyName {
  const char* key;
  KeyAction apply;
};
// Tried in this order; a key matches a name it begins with (so blanks
// before the "=" do not matter).
const KeyName kKeys[] = {
    {"Document Name", [](BBOINFO& n, std::string_view v) { setText(n.pBBOGenInfo->szDocFName, v); }},
    {"Rules File Name", [](BBOINFO& n, std::string_view v) { setText(n.pBBOGenInfo->szRulesFName, v); }},
    {"Book File Name", [](BBOINFO& n, std::string_view v) { setText(n.pBBOGenInfo->szBookFName, v); }},
    {"Notebook Name", [](BBOINFO& n, std::string_view v) { setText(n.pBBOGenInfo->szBBOFName, v); }},
    {"Notebook Description", [](BBOINFO& n, std::string_view v) { setText(n.pBBOGenInfo->szBBODesc, v); }},
    {"Title Page", [](BBOINFO& n, std::string_view v) { setSwitchedText(n.pBBOConInfo->fTitlePage, n.pBBOConInfo->szTitlePage, v); }},
    {"Book Title", [](BBOINFO& n, std::string_view v) { setText(n.pBBOConInfo->szTitle, v); }},
    {"Author", [](BBOINFO& n, std::string_view v) { setText(n.pBBOConInfo->szAuthor, v); }},
    {"Document Number", [](BBOINFO& n, std::string_view v) { setText(n.pBBOConInfo->szDocNum, v); }},
    {"Date", [](BBOINFO& n, std::string_view v) { setText(n.pBBOConInfo->szDate, v); }},
    {"Copyright", [](BBOINFO& n, std::string_view v) { setSwitchedText(n.pBBOConInfo->fCopyright, n.pBBOConInfo->szCopyright, v); }},
    {"Security", [](BBOINFO& n, std::string_view v) { setSwitchedText(n.pBBOConInfo->fSecurity, n.pBBOConInfo->szSecurity, v); }},
    {"Table Of Contents", [](BBOINFO& n, std::string_view v) { setSwitchedText(n.pBBOConInfo->fTableOfCont, n.pBBOConInfo->szTableOfCont, v); }},
    {"List Of Figures", [](BBOINFO& n, std::string_view v) { setSwitchedText(n.pBBOConInfo->fListOfFig, n.pBBOConInfo->szListOfFig, v); }},
    {"List Of Tables", [](BBOINFO& n, std::string_view v) { setSwitchedText(n.pBBOConInfo->fListOfTab, n.pBBOConInfo->szListOfTab, v); }},
    {"Language", [](BBOINFO& n, std::string_view v) { setText(n.pBBOAdvInfo->szDictionary, languageId(v)); }},
    {"Codepage", [](BBOINFO& n, std::string_view v) {
       n.pBBOAdvInfo->ulCodePage = std::atoi(std::string(v).c_str()) == 437 ? 437 : 850;
     }},
    {"Include Graphics?", [](BBOINFO& n, std::string_view v) { n.pBBOAdvInfo->fInclGraphics = yesUnlessNo(v); }},
    {"Start Skim ?", [](BBOINFO& n, std::string_view v) { n.pBBOAdvInfo->fSkim4 = yesUnlessNo(v); }},
    {"Continue with missing references?", [](BBOINFO& n, std::string_view v) { n.pBBOAdvInfo->fContIfMissing = yesUnlessNo(v); }},
    {"Debug Mode", [](BBOINFO& n, std::string_view v) { n.pBBOAdvInfo->fSaveBIF = beginsWith(v, "YES") ? 1 : 0; }},
};

void applyLine(BBOINFO& nb, std::string_view line) {
  line = trim(line);
  if (line.empty() || line.front() != '<') return;
  line.remove_prefix(1);
  // The key runs to "=", the value from there to the next ">" (or the end
  // of the line). A line without "=" names a key with an empty value.
  const size_t eq = line.find('=');
  std::string_view key = line.substr(0, eq == std::string_view::npos ? line.find('>') : eq);
  std::string_view value;
  if (eq != std::string_view::npos) {
    value = line.substr(eq + 1);
    value = value.substr(0, value.find('>'));
  }
  key = trim(key);
  value = trim(value);
  for (const auto& k : kKeys) {
    if (beginsWith(key, k.key)) {
      k.apply(nb, value);
      return;
    }
  }
}

void setTextDefaults(BBOINFO& nb) {
  BBOADVINFO& adv = *nb.pBBOAdvInfo;
  nb.pBBOConInfo->fTableOfCont = 1;
  setText(adv.szDictionary, "ENU");
  adv.ulCodePage = 850;
  adv.fInclGraphics = adv.fContIfMissing = adv.fSkim4 = adv.fContinue = 1;
  adv.fReflowText = adv.fReflowTable = adv.fVerbatim = 1;
  adv.fSaveBIF = 0;
}

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
struct NotebookFree {
  void operator()(BBOINFO* n) const { FreeBBOInfoStruct(n); }
};

// false when the file cannot be opened or its first non-blank line is not
// "<NotebookFile>"; a file of blank lines reads as no settings.
bool readTextNotebook(const char* path, BBOINFO& nb) {
  std::unique_ptr<FILE, FileCloser> file(std::fopen(path, "r"));
  if (!file) return false;
  char piece[kLinePiece];
  bool started = false;
  while (std::fgets(piece, sizeof piece, file.get()) != nullptr) {
    std::string_view line(piece);
    if (!started) {
      std::string_view first = trim(line);
      if (first.empty()) continue;
      if (!beginsWith(first, "<NotebookFile>")) return false;
      started = true;
      continue;
    }
    applyLine(nb, line);
  }
  return !std::ferror(file.get());
}

}  // namespace
}  // namespace qvx::cmn

QVX_API uint16_t GenNoteBookFromText(const char* textPath, const char* notebookPath) {
  using namespace qvx::cmn;
  std::unique_ptr<BBOINFO, NotebookFree> nb(AllocateNewBBOINFO());
  if (!nb) return 4;
  setTextDefaults(*nb);
  if (textPath == nullptr || !readTextNotebook(textPath, *nb)) return 8;
  if (notebookPath == nullptr) return 12;
  switch (saveNotebookFile(notebookPath, *nb)) {
    case SaveResult::Ok: return 0;
    case SaveResult::CannotCreate: return 12;
    default: return 16;
  }
}
