// The head of the book input format: document type, version and code page,
// the document's attributes and the title page. The write filter appends
// the body after it.
#include <cstring>
#include <string>
#include <vector>

#include "bm.h"

namespace qvx::bm {
namespace {

// Line end of every BIF line: the file is written in binary mode, so the
// bytes are the same whatever the platform.
constexpr char kEnd[] = "\r\n";

// The field's text up to its NUL (a field that lost its NUL ends at its
// size).
template <size_t N>
std::string_view fieldText(const char (&field)[N]) {
  return std::string_view(field, strnlen(field, N));
}

std::string_view nodeText(const char* text) { return text != nullptr ? text : ""; }

// "name='value'" with the value as it is given.
std::string attribute(const char* name, std::string_view value) {
  return std::string(name) + "='" + std::string(value) + "'";
}

// The security and copyright texts are the user's own: their apostrophes
// are doubled, as a quoted BIF value needs. The language id and the section
// names of the language table go in as the table gives them.
std::string userAttribute(const char* name, std::string_view value) {
  return attribute(name, massageText(value, 512, 1));
}

// "<tag>text" and the line end; the text cannot open a tag.
std::string element(const char* tag, std::string_view text) {
  return std::string("<") + tag + ">" + literalText(text) + kEnd;
}

}  // namespace

std::string massageText(std::string_view text, size_t size, int mode) {
  std::string out;
  if (size == 0) return out;
  const size_t limit = size - 1;
  for (char c : text) {
    size_t need = mode == 1 && c == '\'' ? 2 : 1;
    if (out.size() + need > limit) break;  // a pair goes whole or not at all
    out.append(need, c);
  }
  return out;
}

std::string literalText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '<')
      out += "<<>";
    else
      out += c;
  }
  return out;
}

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
  if (con.fSecurity) pieces.push_back(userAttribute("sec", fieldText(con.szSecurity)) + " " + kEnd);
  if (con.fCopyright)
    pieces.push_back(" " + userAttribute("copyr", fieldText(con.szCopyright)) + " " + kEnd);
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
