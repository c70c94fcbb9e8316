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

#include "messages/cmnreport.h"
#include "notebookio.h"
#include "qvx/buildcmn/paths.h"
#include "qvx/buildcmn/notebook.h"
#include "qvx/os.h"
#include "qvx/buildcmn/paths.h"
#include "qvx/msgnumbers.h"

namespace qvx::cmn {
namespace {

// A file name that does not fit its field (the same message the build
// manager gives for a path).
constexpr int kMsgPathTooLong = msgno::kPathIsTooLongAtMostCharactersFit;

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

// A text (title, author, ...) is cut to its field.
template <size_t N>
bool setText(char (&field)[N], std::string_view value) {
  copyField(field, N, value);
  return true;
}

template <size_t N>
bool setSwitchedText(BOOL32& flag, char (&field)[N], std::string_view value) {
  flag = 1;
  return setText(field, value);
}

// A file name is never cut: a cut name would open another file. One that
// does not fit is refused with message 1208.
template <size_t N>
bool setName(char (&field)[N], std::string_view value) {
  static_assert(N > QVX_PATH_LIMIT);
  if (value.size() <= QVX_PATH_LIMIT && copyField(field, N, value)) return true;
  field[0] = '\0';
  report(-kMsgPathTooLong, std::string(value).c_str(), std::to_string(QVX_PATH_LIMIT).c_str());
  return false;
}

// false when the value was refused (after its message).
using KeyAction = bool (*)(BBOINFO&, std::string_view);
struct KeyName {
  const char* key;
  KeyAction apply;
};
// Tried in this order; a key matches a name it begins with (so blanks
// before the "=" do not matter).
const KeyName kKeys[] = {
    {"Document Name", [](BBOINFO& n, std::string_view v) { return setName(n.pBBOGenInfo->szDocFName, v); }},
    {"Rules File Name", [](BBOINFO& n, std::string_view v) { return setName(n.pBBOGenInfo->szRulesFName, v); }},
    {"Book File Name", [](BBOINFO& n, std::string_view v) { return setName(n.pBBOGenInfo->szBookFName, v); }},
    {"Notebook Name", [](BBOINFO& n, std::string_view v) { return setName(n.pBBOGenInfo->szBBOFName, v); }},
    {"Notebook Description", [](BBOINFO& n, std::string_view v) { return setText(n.pBBOGenInfo->szBBODesc, v); }},
    {"Title Page", [](BBOINFO& n, std::string_view v) { return setSwitchedText(n.pBBOConInfo->fTitlePage, n.pBBOConInfo->szTitlePage, v); }},
    {"Book Title", [](BBOINFO& n, std::string_view v) { return setText(n.pBBOConInfo->szTitle, v); }},
    {"Author", [](BBOINFO& n, std::string_view v) { return setText(n.pBBOConInfo->szAuthor, v); }},
    {"Document Number", [](BBOINFO& n, std::string_view v) { return setText(n.pBBOConInfo->szDocNum, v); }},
    {"Date", [](BBOINFO& n, std::string_view v) { return setText(n.pBBOConInfo->szDate, v); }},
    {"Copyright", [](BBOINFO& n, std::string_view v) { return setSwitchedText(n.pBBOConInfo->fCopyright, n.pBBOConInfo->szCopyright, v); }},
    {"Security", [](BBOINFO& n, std::string_view v) { return setSwitchedText(n.pBBOConInfo->fSecurity, n.pBBOConInfo->szSecurity, v); }},
    {"Table Of Contents", [](BBOINFO& n, std::string_view v) { return setSwitchedText(n.pBBOConInfo->fTableOfCont, n.pBBOConInfo->szTableOfCont, v); }},
    {"List Of Figures", [](BBOINFO& n, std::string_view v) { return setSwitchedText(n.pBBOConInfo->fListOfFig, n.pBBOConInfo->szListOfFig, v); }},
    {"List Of Tables", [](BBOINFO& n, std::string_view v) { return setSwitchedText(n.pBBOConInfo->fListOfTab, n.pBBOConInfo->szListOfTab, v); }},
    {"Language", [](BBOINFO& n, std::string_view v) { return setText(n.pBBOAdvInfo->szDictionary, languageId(v)); }},
    {"Codepage", [](BBOINFO& n, std::string_view v) {
       n.pBBOAdvInfo->ulCodePage = std::atoi(std::string(v).c_str()) == 437 ? 437 : 850;
       return true;
     }},
    {"Include Graphics?", [](BBOINFO& n, std::string_view v) { n.pBBOAdvInfo->fInclGraphics = yesUnlessNo(v); return true; }},
    {"Start Skim ?", [](BBOINFO& n, std::string_view v) { n.pBBOAdvInfo->fSkim4 = yesUnlessNo(v); return true; }},
    {"Continue with missing references?", [](BBOINFO& n, std::string_view v) { n.pBBOAdvInfo->fContIfMissing = yesUnlessNo(v); return true; }},
    {"Debug Mode", [](BBOINFO& n, std::string_view v) { n.pBBOAdvInfo->fSaveBIF = beginsWith(v, "YES") ? 1 : 0; return true; }},
};

// false when the line's value was refused.
bool applyLine(BBOINFO& nb, std::string_view line) {
  line = trim(line);
  if (line.empty() || line.front() != '<') return true;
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
    if (beginsWith(key, k.key)) return k.apply(nb, value);
  }
  return true;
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
  void operator()(FILE* f) const { qvx::os::closeStream(f); }
};

// What a line keeps: room for the longest key, a file name of its full
// field and the blanks around them. Whatever is longer is no name that
// fits (it is refused, never cut) or a text cut to its field anyway.
constexpr size_t kLineKept = 1024;

// One line without its line feed, its first kLineKept bytes kept and the
// rest read past, so that a file of one endless line takes no more memory
// than a short one and never spills into a line of its own. False at the end.
bool readBoundedLine(FILE* file, std::string& line) {
  line.clear();
  bool any = false;
  for (int c; (c = std::getc(file)) != EOF;) {
    if (c == '\n') return true;
    any = true;
    if (line.size() < kLineKept) line.push_back(static_cast<char>(c));
  }
  return any;
}
struct NotebookFree {
  void operator()(BBOINFO* n) const { FreeBBOInfoStruct(n); }
};

enum class TextRead { Ok, Unreadable, Refused };

// Unreadable when the file cannot be opened or its first non-blank line is
// not "<NotebookFile>"; a file of blank lines reads as no settings. Lines
// are read in bounded pieces (readBoundedLine).
TextRead readTextNotebook(const char* path, BBOINFO& nb) {
  std::unique_ptr<FILE, FileCloser> file(qvx::os::openStream(path, "r"));
  if (!file) return TextRead::Unreadable;
  bool started = false;
  bool refused = false;
  for (std::string line; readBoundedLine(file.get(), line);) {
    if (!started) {
      std::string_view first = trim(line);
      if (first.empty()) continue;
      if (!beginsWith(first, "<NotebookFile>")) return TextRead::Unreadable;
      started = true;
      continue;
    }
    if (!applyLine(nb, line)) refused = true;
  }
  if (std::ferror(file.get())) return TextRead::Unreadable;
  return refused ? TextRead::Refused : TextRead::Ok;
}

}  // namespace
}  // namespace qvx::cmn

QVX_API uint16_t GenNoteBookFromText(const char* textPath, const char* notebookPath) {
  using namespace qvx::cmn;
  std::unique_ptr<BBOINFO, NotebookFree> nb(AllocateNewBBOINFO());
  if (!nb) return 4;
  setTextDefaults(*nb);
  if (textPath == nullptr) return 8;
  switch (readTextNotebook(textPath, *nb)) {
    case TextRead::Unreadable: return 8;
    case TextRead::Refused: return 20;
    case TextRead::Ok: break;
  }
  if (notebookPath == nullptr) return 12;
  switch (saveNotebookFile(notebookPath, *nb)) {
    case SaveResult::Ok: return 0;
    case SaveResult::CannotCreate: return 12;
    default: return 16;
  }
}
