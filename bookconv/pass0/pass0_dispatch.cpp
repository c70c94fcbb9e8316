// The pass-0 dispatch table.
#include "pass0_dispatch.h"

#include <algorithm>
#include <array>

#include "bif/reader/bif_format.h"
#include "pass0_handlers.h"

namespace qvx::conv {
namespace {

// Handlers that take the call alone.
template <Pass0Handler* Fn>
int16_t plain(const BlockCall& c) {
  return Fn(c);
}

// The driver starts an alert writing to the file with no default offsets.
template <Pass0Alert* Fn>
int16_t alert(const BlockCall& c) {
  return Fn(c, 1, 0, 0);
}

int16_t paragraph(const BlockCall& c) { return HandleP(c, 1, 0, 0); }
int16_t caption(const BlockCall& c) { return HandleFigcap(c, 0); }
// Lists the driver starts: level 1, no offset, blank lines written, into the file.
int16_t orderedList(const BlockCall& c) { return HandleOL(c, 1, 0, 1, kDefaultOLStyle, 1); }
int16_t unorderedList(const BlockCall& c) { return HandleUL(c, 1, 0, 1, kDefaultULBullets, 1); }
int16_t simpleList(const BlockCall& c) { return HandleSL(c, 1, 0, 1, 1); }
int16_t definitionList(const BlockCall& c) { return HandleDL(c, 0, 1, 1); }
int16_t glossaryList(const BlockCall& c) { return HandleGL(c, 0, 1, 1); }

// Tags that only mark structure, besides the block end tags from /DOCNUM
// to /FONT, which are all discarded.
constexpr int16_t kDiscardFirst = TAG_E_DOCNUM, kDiscardLast = TAG_E_FONT;
constexpr Pass0DispatchRow kDiscard = {-1, false, plain<HandleDiscard>};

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
    {TAG_AUTHOR, true, plain<HandleAuthor>},
    {TAG_BIFDOC, false, plain<HandleBifdoc>},
    {TAG_DATE, true, plain<HandleDate>},
    {TAG_DOCDESC, false, plain<HandleDocDesc>},
    {TAG_DOCNUM, true, plain<HandleDocnum>},
    {TAG_LDESC, false, plain<HandleLDesc>},
    {TAG_REVISION, false, plain<HandleRevision>},
    {TAG_VERSION, false, plain<HandleVersion>},
    {TAG_TICOMMENT, true, plain<HandleTicomment>},
    {TAG_TIPAGE, true, plain<HandleTipage>},
    {TAG_TITLE, true, plain<HandleTitle>},
    {TAG_TOC, true, plain<HandleToc>},
    {TAG_FIGLIST, true, plain<HandleFiglist>},
    {TAG_TLIST, true, plain<HandleTlist>},
    {TAG_ABSTRACT, true, plain<HandleTopics>},
    {TAG_APPENDIX, true, plain<HandleTopics>},
    {TAG_GLOSSARY, true, plain<HandleTopics>},
    {TAG_PREFACE, true, plain<HandleTopics>},
    {TAG_SYNOPSIS, true, plain<HandleTopics>},
    {TAG_H0, true, plain<HandleHeaders>},
    {TAG_H1, true, plain<HandleHeaders>},
    {TAG_H2, true, plain<HandleHeaders>},
    {TAG_H3, true, plain<HandleHeaders>},
    {TAG_H4, true, plain<HandleHeaders>},
    {TAG_H5, true, plain<HandleHeaders>},
    {TAG_H6, true, plain<HandleHeaders>},
    {TAG_H7, true, plain<HandleHeaders>},
    {TAG_H8, true, plain<HandleHeaders>},
    {TAG_H9, true, plain<HandleHeaders>},
    {TAG_HEADER, false, plain<HandleHeader>},
    {TAG_FOOTER, false, plain<HandleFooter>},
    {TAG_INDEX, true, plain<HandleIndex>},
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

// The highest code of the table.
constexpr int16_t kTopCode = [] {
  int16_t top = 0;
  for (const auto& row : kRows) top = std::max(top, row.code);
  return top;
}();

// The table's row of each code up to kTopCode (-1: none), so that a tag is
// dispatched without a walk down the table: every block tag passes here.
constexpr auto kRowOfCode = [] {
  std::array<int16_t, kTopCode + 1> rows{};
  rows.fill(-1);
  for (size_t i = 0; i < std::size(kRows); ++i) rows[static_cast<size_t>(kRows[i].code)] = static_cast<int16_t>(i);
  return rows;
}();

}  // namespace

const Pass0DispatchRow* findPass0Handler(int code) {
  if (code >= kDiscardFirst && code <= kDiscardLast) return &kDiscard;
  if (code < 0 || code > kTopCode || kRowOfCode[static_cast<size_t>(code)] < 0) return nullptr;
  return &kRows[kRowOfCode[static_cast<size_t>(code)]];
}

}  // namespace qvx::conv
