// The pass-0 dispatch table.
#include "pass0_dispatch.h"

#include "bif_format.h"
#include "pass0_handlers.h"

namespace qvx::conv {
namespace {

// Maps a block tag code to a function that calls its handler, so that the driver can start them
// all through one signature although the handlers' parameters differ. The templates build one
// wrapper per handler for the common calling forms, and small functions supply the starting values
// of paragraphs, captions and lists. A lookup tries the range of discarded end tags first and the
// table after it. The row also tells the driver whether the handler has already read the next
// token.
template <Pass0Handler* Fn>
int16_t plain(Pass0Call& c) {
  return Fn(c.g, c.strings, c.files, c.token, c.work);
}

// The handler is a template argument, so each one yields an ordinary function whose address fits
// the row's pointer. Passing psToken is what makes a handler read ahead, so rows built with this
// need readsAhead set to true.
template <Pass0ReadAhead* Fn>
int16_t ahead(Pass0Call& c) {
  return Fn(c.g, c.strings, c.files, c.token, c.work, c.psToken);
}

// The driver starts an alert writing to the file with no default offsets.
template <Pass0Alert* Fn>
int16_t alert(Pass0Call& c) {
  return Fn(c.g, c.strings, c.files, c.token, c.work, 1, 0, 0);
}

int16_t paragraph(Pass0Call& c) {
  // The 1 writes to the file, and the two zeros are the default first-line and text offsets.
  return HandleP(c.g, c.strings, c.files, c.token, c.work, c.psToken, 1, 0, 0);
}
int16_t caption(Pass0Call& c) {
  // The 0 says that the caption stands outside a figure; here psToken comes last, unlike in the
  // list handlers.
  return HandleFigcap(c.g, c.strings, c.files, c.token, c.work, 0, c.psToken);
}
// Lists the driver starts: level 1, no offset, blank lines written, into the file.
int16_t orderedList(Pass0Call& c) {
  return HandleOL(c.g, c.strings, c.files, c.token, c.work, c.psToken, 1, 0, 1, kDefaultOLStyle, 1);
}
int16_t unorderedList(Pass0Call& c) {
  return HandleUL(c.g, c.strings, c.files, c.token, c.work, c.psToken, 1, 0, 1, kDefaultULBullets,
                  1);
}
int16_t simpleList(Pass0Call& c) {
  return HandleSL(c.g, c.strings, c.files, c.token, c.work, c.psToken, 1, 0, 1, 1);
}
int16_t definitionList(Pass0Call& c) {
  // Definition lists take no level: the 0 is the offset, and the two ones stand for blank lines
  // and writing to the file.
  return HandleDL(c.g, c.strings, c.files, c.token, c.work, c.psToken, 0, 1, 1);
}
int16_t glossaryList(Pass0Call& c) {
  return HandleGL(c.g, c.strings, c.files, c.token, c.work, c.psToken, 0, 1, 1);
}

// Tags that only mark structure, besides the block end tags from /DOCNUM
// to /FONT, which are all discarded.
constexpr int16_t kDiscardFirst = TAG_E_DOCNUM, kDiscardLast = TAG_E_FONT;
// One row serves the whole range, so its code is -1 and does not name the tag that was looked up.
constexpr Pass0DispatchRow kDiscard = {-1, false, plain<HandleDiscard>};

// The flag must match the wrapper: true where psToken is passed on, false otherwise. Several codes
// may share a handler, as H0 to H9 do. A code inside the discard range would never be reached
// here.
constexpr Pass0DispatchRow kRows[] = {
    {TAG_BODY, false, plain<HandleDiscard>},
    {TAG_E_BODY, false, plain<HandleDiscard>},
    {TAG_QUIREPK, false, plain<HandleDiscard>},
    {TAG_E_QUIREPK, false, plain<HandleDiscard>},
    {TAG_DOC, false, plain<HandleDiscard>},
    {TAG_E_DOC, false, plain<HandleDiscard>},
    {TAG_FONT, false, plain<HandleDiscard>},
    {TAG_FRONT, false, plain<HandleDiscard>},
    {TAG_E_FRONT, false, plain<HandleDiscard>},
    {TAG_REAR, false, plain<HandleDiscard>},
    {TAG_E_REAR, false, plain<HandleDiscard>},
    {TAG_TBODY, false, plain<HandleDiscard>},
    {TAG_E_TBODY, false, plain<HandleDiscard>},
    {TAG_E_TBLCOL, false, plain<HandleDiscard>},
    {TAG_ADDRESS, false, plain<HandleAddress>},
    {TAG_AUTHOR, true, ahead<HandleAuthor>},
    {TAG_BIFDOC, false, plain<HandleBifdoc>},
    {TAG_DATE, true, ahead<HandleDate>},
    {TAG_DOCDESC, false, plain<HandleDocDesc>},
    {TAG_DOCNUM, true, ahead<HandleDocnum>},
    {TAG_LDESC, false, plain<HandleLDesc>},
    {TAG_REVISION, false, plain<HandleRevision>},
    {TAG_VERSION, false, plain<HandleVersion>},
    {TAG_TICOMMENT, true, ahead<HandleTicomment>},
    {TAG_TIPAGE, true, ahead<HandleTipage>},
    {TAG_TITLE, true, ahead<HandleTitle>},
    {TAG_TOC, true, ahead<HandleToc>},
    {TAG_FIGLIST, true, ahead<HandleFiglist>},
    {TAG_TLIST, true, ahead<HandleTlist>},
    {TAG_ABSTRACT, true, ahead<HandleTopics>},
    {TAG_APPENDIX, true, ahead<HandleTopics>},
    {TAG_GLOSSARY, true, ahead<HandleTopics>},
    {TAG_PREFACE, true, ahead<HandleTopics>},
    {TAG_SYNOPSIS, true, ahead<HandleTopics>},
    {TAG_H0, true, ahead<HandleHeaders>},
    {TAG_H1, true, ahead<HandleHeaders>},
    {TAG_H2, true, ahead<HandleHeaders>},
    {TAG_H3, true, ahead<HandleHeaders>},
    {TAG_H4, true, ahead<HandleHeaders>},
    {TAG_H5, true, ahead<HandleHeaders>},
    {TAG_H6, true, ahead<HandleHeaders>},
    {TAG_H7, true, ahead<HandleHeaders>},
    {TAG_H8, true, ahead<HandleHeaders>},
    {TAG_H9, true, ahead<HandleHeaders>},
    {TAG_HEADER, false, plain<HandleHeader>},
    {TAG_FOOTER, false, plain<HandleFooter>},
    {TAG_INDEX, true, ahead<HandleIndex>},
    {TAG_P, true, paragraph},
    {TAG_CAUTION, false, alert<HandleCaution>},
    {TAG_WARNING, false, alert<HandleWarning>},
    {TAG_NOTE, false, alert<HandleNote>},
    {TAG_DANGER, false, alert<HandleDanger>},
    {TAG_ARTALT, false, plain<HandleArtalt>},
    {TAG_LINES, false, plain<HandleLines>},
    {TAG_XMP, false, plain<HandleXmp>},
    {TAG_FN, false, plain<HandleFn>},
    {TAG_FIG, false, plain<HandleFig>},
    {TAG_FIGCAP, true, caption},
    {TAG_OL, true, orderedList},
    {TAG_UL, true, unorderedList},
    {TAG_SL, true, simpleList},
    {TAG_DL, true, definitionList},
    {TAG_GL, true, glossaryList},
    {TAG_TABLE, false, plain<CreateTable>},
};

}  // namespace

const Pass0DispatchRow* findPass0Handler(int code) {
  // Depends on the numeric order of the tag codes: whatever lies between the two limits is
  // discarded, so a code added there needs no row and cannot have another handler.
  if (code >= kDiscardFirst && code <= kDiscardLast) return &kDiscard;
  // The first match wins, so a second row for the same code would have no effect. The returned
  // pointer refers to static data and stays valid.
  for (const auto& row : kRows)
    if (row.code == code) return &row;
  return nullptr;
}

}  // namespace qvx::conv
