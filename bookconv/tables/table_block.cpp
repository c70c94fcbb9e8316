// The table block of the pass-0 work file: tag lines, cell lines and the cell index.
#include <cstdio>

#include "ground/context/abort.h"
#include "ground/context/convmsg.h"
#include "pass0/pass0.h"
#include "pass0/pass0_handlers.h"
#include "qvx/qvxmem.h"
#include "table.h"
#include "qvx/msgnumbers.h"

namespace qvx::conv {

namespace {

// The widest number an 8-column field of the index head holds.
constexpr long kHeadFieldMax = 99999999;

// Right-aligns each number in 8 columns with one blank between, the last one in lastWidth columns:
// {3, 2} gives 17 characters. The width is a minimum, so a longer number is not cut but pushes
// what follows to the right.
std::string numbers(const std::vector<long>& values, int lastWidth = 8) {
  std::string out;
  char field[24];
  for (size_t i = 0; i < values.size(); ++i) {
    std::snprintf(field, sizeof field, "%*ld", i + 1 == values.size() ? lastWidth : 8, values[i]);
    if (i > 0) out += ' ';
    out += field;
  }
  return out;
}

// A tag line: the tag text in columns 0 to 11, then the numbers.
std::string tagLine(const Q7Global& g, int tag, const std::vector<long>& values, int lastWidth = 8) {
  std::string line = bareTag(g, tag);
  if (line.size() < 12) line.append(12 - line.size(), ' ');
  return line + numbers(values, lastWidth);
}

std::string endTag(const Q7Global& g, int tag) { return tagStart(g) + "/" + bifTagName(tag) + tagEnd(g); }

long position(FILE* f) { return std::ftell(f); }

// A failed seek ends the conversion, as the next line would otherwise be written over some other
// part of the block.
void seek(FILE* f, long to) {
  if (std::fseek(f, to, SEEK_SET) != 0) Q7Abort(msgno::kRecordCannotBeWrittenToWorkFile);
}

long bit(BORDER b) { return b != NONE ? 1 : 0; }

// The last number on the tag line is 0 for a caption with a border on some side and 1 for one
// without. The text is the box that FormatTCap has drawn, so that must have run before.
void writeCaptionParagraph(const BlockCall& call, const TBLCAP& cap) {
  const BlockSink sink(call, 1);
  sink.line(bareTag(call.g(), TAG_P) + ' ' + std::to_string(cap.sFLOff) + ' ' + std::to_string(cap.sOff) + ' ' +
            (cap.anyBorder() ? "0" : "1") + ' ');
  sink.formatted(cap.puzFmtText);
}

// StripLine hands over a buffer that is trimmed in place and has to be released here, after its
// text has been merged into the returned string.
std::string cleanedCaption(const BlockCall& call, const std::string& text) {
  char* stripped = StripLine(text.c_str(), call.conv.uni, call.g());
  stripPreceedingWhitespace(stripped);
  stripTrailingWhitespace(stripped);
  std::string line = mergeText(call.conv.sink, stripped);
  BMS_Free(stripped, __FILE__, __LINE__);
  return line;
}

// A caption without text still gets an empty text line, so that the lines after it keep their
// places.
void writeCaptionInfo(const BlockCall& call, const TBLCAP& cap) {
  const BlockSink sink(call, 1);
  const Q7Global& g = call.g();
  sink.line(tagLine(g, TAG_TCAP, {cap.sHeight, 0, 0}));
  sink.line(cap.puzID);
  sink.line(tagLine(g, TAG_TBLENTRY, {0, 0, bit(cap.bTop), bit(cap.bBottom), bit(cap.bRight), bit(cap.bLeft)}));
  sink.line(cap.puzUnText.empty() ? std::string() : cleanedCaption(call, cap.puzUnText));
  sink.line(endTag(g, TAG_TBLENTRY));
}

// Position and byte count of one cell in the work file. Cells covered by another keep 0 and 0.
struct IndexEntry {
  long start = 0, length = 0;
};

// The index head's fields have a fixed width, so that it can be written
// again in place; a table past them is refused rather than written over
// the line after.
void rewriteIndexHead(const BlockCall& call, long head, long indexStart, long end) {
  FILE* f = call.conv.io.fhOutFile;
  const long length = end - indexStart;
  if (length > kHeadFieldMax || indexStart > kHeadFieldMax)
    abortBlock(call, kCompBif, -msgno::kTablesCellIndexIsTooLargeForWork,
               std::to_string(length) + " " + std::to_string(indexStart), -msgno::kBookBuildWasStopped);
  seek(f, head);
  BlockSink(call, 1).line(tagLine(call.g(), TAG_COMMENT, {0, 0, length, indexStart}));
  // Back to the end of the index, so that the closing table tag goes after it and not over the
  // column lines.
  seek(f, end);
}

}  // namespace

void WriteStruct(const BlockCall& call, const Q7TABLE& t) {
  const BlockSink sink(call, 1);
  const Q7Global& g = call.g();
  FILE* f = call.conv.io.fhOutFile;
  const TBLCAP& cap = t.pTblCaption;
  std::vector<IndexEntry> index(t.pTblCellMatrix.size());

  if (cap.fID && !cap.fFollows) writeCaptionParagraph(call, cap);
  sink.line(tagLine(g, TAG_TABLE, {t.sRowCnt, t.sColCnt, t.sBLines, t.sLeftOff}));
  sink.line(t.puzID);
  // Taken before the placeholder line is written, since rewriteIndexHead comes back to this very
  // place once the length and start of the index are known.
  const long head = position(f);
  sink.line(tagLine(g, TAG_COMMENT, {0, 0, 0, 0}));
  for (const TBLCOL& c : t.pTblColArray) sink.line(tagLine(g, TAG_TBLCOL, {c.sWidth, c.sLGutter, c.sRGutter}));
  if (cap.fID) writeCaptionInfo(call, cap);

  for (int r = 0; r < t.sRowCnt; ++r) {
    const TBLROW& row = t.pTblRowArray[r];
    sink.line(tagLine(g, TAG_TBLROW, {row.sHeight, row.sTopGutter, row.sBottomGutter}));
    for (int c = 0; c < t.sColCnt; ++c) {
      const TBLCELL& cell = t.cell(r, c);
      if (!cell.fReal) continue;
      IndexEntry& entry = index[static_cast<size_t>(r) * t.sColCnt + c];
      // The measured stretch starts at the entry's tag line and stops before its end tag.
      entry.start = position(f);
      sink.line(tagLine(g, TAG_TBLENTRY, {cell.sMoreCols, cell.sMoreRows, bit(cell.bTop), bit(cell.bBottom),
                                          bit(cell.bRight), bit(cell.bLeft)}));
      if (!cell.puzText.empty()) sink.formatted(cell.puzText);
      entry.length = position(f) - entry.start;
      sink.line(endTag(g, TAG_TBLENTRY));
    }
  }

  // The index can only follow the cells, whose positions it lists. It has a line for each cell of
  // the grid, covered ones too, row after row: with 3 columns, row 2 column 1 is on the fourth
  // line.
  const long indexStart = position(f);
  for (int r = 0; r < t.sRowCnt; ++r)
    for (int c = 0; c < t.sColCnt; ++c) {
      const IndexEntry& e = index[static_cast<size_t>(r) * t.sColCnt + c];
      sink.line(tagLine(g, TAG_COMMENT, {r + 1, c + 1, e.length, e.start}, 10));
    }
  rewriteIndexHead(call, head, indexStart, position(f));
  sink.line(endTag(g, TAG_TABLE));
  if (cap.fID && cap.fFollows) writeCaptionParagraph(call, cap);
}

}  // namespace qvx::conv
