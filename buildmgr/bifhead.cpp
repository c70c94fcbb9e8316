// The head of the book input format: document type, version and code page,
// the document's attributes and the title page. The write filter appends
// the body after it.
#include <cstring>
#include <string>
#include <vector>

#include "bm.h"
#include "qvx/bif/writer.h"

namespace qvx::bm {
namespace {

constexpr const char* kEnd = qvx::bif::kLineEnd;

// The field's text up to its NUL (a field that lost its NUL ends at its
// size).
template <size_t N>
std::string_view fieldText(const char (&field)[N]) {
  return std::string_view(field, strnlen(field, N));
}

std::string_view nodeText(const char* text) { return text != nullptr ? text : ""; }

using qvx::bif::attribute;
using qvx::bif::element;
using qvx::bif::quotedAttribute;

}  // namespace

std::vector<std::string> bifHeadPieces(const BBOINFO& notebook, const LANGDATA& language,
                                       const char* codePageName) {
  const BBOCONINFO& con = *notebook.pBBOConInfo;
  const BBOADVINFO& adv = *notebook.pBBOAdvInfo;
  std::vector<std::string> pieces;
  pieces.push_back(
      "<!DOCTYPE Quirepk Public \"+//ISBN 0-517204::ZEV//DTD QuireWright book input format "
      "//EN\">");
  pieces.push_back(std::string("<Quirepk>") + kEnd);
  pieces.push_back(std::string("<version level='1.2' codepage=") + codePageName + ">" + kEnd);
  pieces.push_back(std::string("<front>") + kEnd);

  pieces.push_back("<bifdoc ");
  if (con.fSecurity) pieces.push_back(quotedAttribute("sec", fieldText(con.szSecurity)) + " " + kEnd);
  if (con.fCopyright)
    pieces.push_back(" " + quotedAttribute("copyr", fieldText(con.szCopyright)) + " " + kEnd);
  // The language id and the section names of the language table go in as
  // the table gives them.
  pieces.push_back(attribute("language", fieldText(adv.szDictionary)) + " " + kEnd);
  pieces.push_back(attribute("front", nodeText(language.pFront)) + " " + kEnd);
  pieces.push_back(attribute("contents", nodeText(language.pContents)) + " " + kEnd);
  pieces.push_back(attribute("figures", nodeText(language.pFigures)) + " " + kEnd);
  pieces.push_back(attribute("tables", nodeText(language.pTables)) + " " + kEnd);
  pieces.push_back(attribute("index", nodeText(language.pIndex)) + " " + kEnd);
  pieces.push_back(attribute("picture", nodeText(language.pPicture)) + ">" + kEnd);

  if (con.fTitlePage) {
    pieces.push_back(element("tipage", fieldText(con.szTitlePage)));
    const std::pair<const char*, std::string_view> parts[] = {
        {"title", fieldText(con.szTitle)},   {"author", fieldText(con.szAuthor)},
        {"docnum", fieldText(con.szDocNum)}, {"date", fieldText(con.szDate)},
        {"ticomment", fieldText(con.szComments)}};
    for (const auto& [tag, text] : parts) {
      if (!text.empty()) pieces.push_back(element(tag, text));
    }
  }
  if (con.fTableOfCont) pieces.push_back(element("toc", fieldText(con.szTableOfCont)));
  if (con.fListOfFig) pieces.push_back(element("figlist", fieldText(con.szListOfFig)));
  if (con.fListOfTab) pieces.push_back(element("tlist", fieldText(con.szListOfTab)));
  pieces.push_back(std::string("<revision id='REV1S10N1' char='|'>") + kEnd);
  return pieces;
}

}  // namespace qvx::bm
