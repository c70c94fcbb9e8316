// Pass-0 handlers of definition lists and glossary lists.
#include <algorithm>
#include <vector>

#include "ground/context/abort.h"
#include "bif/reader/bif_tokenizer.h"
#include "ground/context/convmsg.h"
#include "handler_services.h"
#include "pass0_handlers.h"
#include "pass0_lists.h"
#include "ground/words/vocab.h"
#include "qvx/msgnumbers.h"

namespace qvx::conv {

namespace {

constexpr int32_t kDefaultTermSize = 1440;  // twips
constexpr int32_t kDefaultTermHighlight = 2;

// What a definition or glossary list reads from its tag.
struct TermListAttributes : ListSpacing {
  int32_t offset = 0;  // the caller's
  int32_t termSize = kDefaultTermSize;
  int32_t highlight = kDefaultTermHighlight;
  int16_t breakType = BREAK_NONE;

  // The caller's offset is passed as the value to use when the tag gives none.
  int32_t listOffset() const { return offsetOr(offset); }
};

// The inline tags that highlight a term.
struct Highlight {
  std::string open, close;
};
// Levels without a case of their own, such as 0, 4 or a number out of range, are shown as level 2,
// so a tag's value needs no check before it comes here.
Highlight highlightOf(const Q7Global& g, int32_t level) {
  int16_t tag;
  switch (level) {
    case 1: tag = TAG_HP1; break;
    case 3: tag = TAG_HP3; break;
    case 5: tag = TAG_HP5; break;
    case 6: tag = TAG_HP6; break;
    case 7: tag = TAG_HP7; break;
    case 8: tag = TAG_HP8; break;
    default: tag = TAG_HP2; break;
  }
  // Each end tag stands a fixed distance before its begin tag in the table.
  return {bareTag(g, tag), bareTag(g, tag - (TAG_HP0 - TAG_E_HP0))};
}

std::string highlighted(const Highlight& h, const std::string& text) { return h.open + text + h.close; }

// A list's tag line with two numbers (columns); into a buffer the tag alone.
void numberedTagLine(const BlockSink& sink, const Q7Global& g, int tag, int32_t first, int32_t offset) {
  if (sink.toFile())
    sink.line(bareTag(g, tag) + ' ' + std::to_string(columnsOf(first)) + ' ' + std::to_string(columnsOf(offset)));
  else
    sink.line(bareTag(g, tag));
}

// The text of the token, when it is one, trailing whitespace removed; the
// next token is then read.
std::string takeText(const BlockCall& call, int16_t& token) {
  // With no text the token is left alone, so an empty term or description costs the caller nothing
  // and the tag is still there to be examined.
  if (token != TOK_TEXT) return "";
  // The text is copied before the next token is read, since reading moves the tokenizer on.
  std::string text = trimmedTrailing(call.text());
  token = call.next();
  return text;
}

// An end tag that may follow: checked and passed over.
void passOptionalEnd(const BlockCall& call, int16_t& token, int16_t endTag, int message) {
  if (token != endTag) return;
  // The message comes in negative, as it is written, and is negated to get the positive stop code.
  if (!tagEndFollows(call)) abortBlock(call, kCompLis, message, bifTagName(endTag), static_cast<int16_t>(-message));
  token = call.next();
}

// For a tag the caller has already recognised. It does not read on, so the caller calls next()
// itself.
void requireTagEnd(const BlockCall& call, int16_t tag, int message) {
  if (!tagEndFollows(call)) abortBlock(call, kCompLis, message, bifTagName(tag), static_cast<int16_t>(-message));
}

// ---- definition lists -------------------------------------------------------------

class DefinitionList {
 public:
  // Members are initialised in the order they are declared: highlight_ needs g_, and descColumn_
  // needs listOffset_. A negative offset or term size becomes 0, and the upper bound keeps the
  // term column within INT16_MAX columns. An offset of 720 with the default term size puts
  // descriptions at 2160 twips. The call and the attributes are held by reference and must outlive
  // the list.
  DefinitionList(const BlockCall& call, const TermListAttributes& a, int16_t writeToFile)
      : call_(call), g_(call.g()), a_(a), sink_(call, writeToFile), highlight_(highlightOf(g_, a.highlight)),
        listOffset_(std::max<int32_t>(a.listOffset(), 0)),
        descColumn_(std::clamp<int32_t>(a.termSize, 0, INT16_MAX * kTwipsPerColumn) + listOffset_) {}

  // The list's tag, with its heading when one follows. Returns the token after it.
  int16_t head(int16_t token) {
    // The line stays open here; numberEnd() completes it on both paths below.
    sink_.text(bareTag(g_, TAG_DL));
    if (token != TAG_DTHD) {
      // Without a heading the tag line ends here, with the numbers of an
      // item's hanging layout, so that nothing that follows joins it.
      numberEnd(listOffset_, descColumn_);
      return token;
    }
    requireTagEnd(call_, TAG_DTHD, -msgno::kDTHDTagIsNotClosed);
    token = call_.next();
    // Headings use the default highlight, whatever TERMHI asks for the terms.
    const Highlight heading = highlightOf(g_, kDefaultTermHighlight);
    const std::string term = takeText(call_, token);
    std::string line = term.empty() ? "" : highlighted(heading, term);
    // With no heading term the first number is the description column, as for an item without a
    // term.
    numberEnd(term.empty() ? descColumn_ : listOffset_, descColumn_);
    // The skip is added even when the term is empty, because the layout below starts the line at
    // the list's offset and the description must still reach its column.
    line += skipOff();
    passOptionalEnd(call_, token, TAG_E_DTHD, -msgno::kEndTagDTHDIsNotClosed);
    // Once DTHD has been read a DDHD must follow; a heading of the term column alone stops the
    // conversion.
    if (token != TAG_DDHD)
      abortBlock(call_, kCompLis, -msgno::kHeadingOfDefinitionListHasNoDDHDTag, quoted(call_.text()),
                 msgno::kHeadingOfDefinitionListHasNoDDHDTag);
    requireTagEnd(call_, TAG_DDHD, -msgno::kDDHDTagIsNotClosed);
    token = call_.next();
    const std::string description = takeText(call_, token);
    if (!description.empty()) line += highlighted(heading, description);
    sink_.formatted(layout(line, listOffset_));
    // This may be the end tag of DDHD, which is not passed over here but by the loop in HandleDL.
    return token;
  }

  // One item: a term (possibly empty) and its description.
  void item(const std::string& term, const std::string& description) {
    const bool hasTerm = !term.empty();
    // Only BREAK_ALL puts a term on a line of its own whatever its length; BREAK_FIT matters just
    // for terms that are too wide.
    const bool termAbove = hasTerm && a_.breakType == BREAK_ALL;
    std::string line;
    if (hasTerm) {
      line = highlighted(highlight_, term);
      // One column is added for the gap after the term. In a term column of 10 columns a term of 9
      // characters fits and one of 10 is wide. The highlight tags are not counted, so the bare
      // term is measured.
      const bool wide = (static_cast<int32_t>(term.size()) + 1) * kTwipsPerColumn > a_.termSize;
      if (termAbove) {
        line += bareTag(g_, TAG_HRT);
        const std::string termLines = layout(line, listOffset_);
        sink_.lineFeeds(a_.spacingLines());
        // The term gets its own DT line, starting at the list's offset, and the description a DD
        // line with both numbers at the description column.
        numberedTagLine(sink_, g_, TAG_DT, listOffset_, descColumn_);
        sink_.formatted(termLines);
        numberedTagLine(sink_, g_, TAG_DD, descColumn_, descColumn_);
        // The term has been written, so what follows must hold the description alone or the term
        // would appear twice.
        line.clear();
      } else if (wide) {
        // The text is already past the description column, so a skip would not help: FIT starts
        // the description on a new line, and otherwise it runs on after one blank.
        line += a_.breakType == BREAK_FIT ? bareTag(g_, TAG_HRT) : std::string(" ");
      } else {
        line += skipOff();
      }
    }
    line += description;
    // The first line starts at the description column when no term stands on it.
    const int32_t first = termAbove || !hasTerm ? descColumn_ : listOffset_;
    const std::string lines = layout(line, first);
    sink_.lineFeeds(a_.spacingLines());
    // With the term above, the DD line has been written already and a second tag line would start
    // another item.
    if (!termAbove) numberedTagLine(sink_, g_, TAG_DT, first, descColumn_);
    sink_.formatted(lines);
  }

  void end() {
    // The end tag goes out in two parts, its name before the check of the input's tag and its
    // closing after it, which also ends the line.
    sink_.text(tagStart(g_) + bifTagName(TAG_E_DL));
    requireTagEnd(call_, TAG_E_DL, -msgno::kEndTagDLIsNotClosed);
    sink_.line(tagEnd(g_));
  }

 private:
  // Completes the tag line that head() began. Numbers go only to the file; in a buffer the line is
  // just ended.
  void numberEnd(int32_t first, int32_t offset) {
    if (sink_.toFile())
      sink_.line(' ' + std::to_string(columnsOf(first)) + ' ' + std::to_string(columnsOf(offset)));
    else
      sink_.endLine();
  }

  // Moves the description to its column on the term's line.
  std::string skipOff() const {
    // The position is given in twips, unlike the numbers on the tag lines, which are columns.
    return tagStart(g_) + bifTagName(TAG_SKIPOFF) + ' ' + bifAttrName(ATTR_POSITION) + '=' +
           std::to_string(descColumn_) + tagEnd(g_);
  }

  // The first line starts at the given offset and later lines at the description column, which
  // makes the hanging indent. Both come in as twips and are turned into columns here.
  std::string layout(const std::string& text, int32_t first) const {
    Layout l;
    l.width = kParagraphWidth;
    l.flOffset = columnsOf(first);
    l.offset = columnsOf(descColumn_);
    return layoutText(call_, l, text);
  }

  const BlockCall& call_;
  Q7Global& g_;
  const TermListAttributes& a_;
  BlockSink sink_;
  Highlight highlight_;
  int32_t listOffset_;  // twips
  int32_t descColumn_;  // twips: the term column's width and the list's offset
};

// ---- glossary lists --------------------------------------------------------------

// A group separator's text in a box of code-page line characters.
std::string separatorBox(const BlockCall& call, const std::string& text) {
  char** misc = call.conv.uni.ppuzUMisc;
  // The two extra characters cover the blank on either side of the text, so "AB" gets four between
  // the corners and all three rows are equally wide. Only the first byte of the line character is
  // repeated.
  const std::string across(text.size() + 2, misc[misc::kBoxHorizontal][0]);
  const std::string hrt = bareTag(call.g(), TAG_HRT);
  return std::string(misc[misc::kBoxTopLeft]) + across + misc[misc::kBoxTopRight] + hrt + misc[misc::kBoxVertical] +
         ' ' + text + ' ' + misc[misc::kBoxVertical] + hrt + misc[misc::kBoxBottomLeft] + across +
         misc[misc::kBoxBottomRight];
}

// A term, a point and its numbered descriptions on one line.
std::string glossaryLine(const Highlight& h, const std::string& term, const std::vector<std::string>& descriptions) {
  // The point is put inside the highlight. One description gives "term. x", without a number; two
  // give "term. (1) x (2) y".
  std::string line = highlighted(h, term + ".");
  const size_t n = descriptions.size();
  // Stops before the last description, which is added below. Writing the test as i + 1 < n keeps
  // it from wrapping when there are no descriptions.
  for (size_t i = 0; i + 1 < n; ++i) line += " (" + std::to_string(i + 1) + ") " + descriptions[i];
  if (n > 0) {
    line += ' ';
    if (n > 1) line += "(" + std::to_string(n) + ") ";
    line += descriptions.back();
  }
  return line;
}

bool readTermListAttributes(const BlockCall& call, bool definitions, TermListAttributes& a, std::string& refused) {
  return readAttributes(
      call,
      [&](int32_t code, const std::string& value) {
        // The attributes common to lists are offered first; only what they do not take reaches the
        // switch.
        if (a.take(code, value)) return true;
        switch (code) {
          case ATTR_TERMHI: a.highlight = numberOf(value); return true;
          case ATTR_TSIZE:
            // Term size and break are for definition lists; returning false makes a glossary list
            // refuse them like an unknown attribute.
            if (!definitions) return false;
            // Stored as read; the DefinitionList constructor limits its range.
            a.termSize = numberOf(value);
            return true;
          case ATTR_BREAK:
            if (!definitions) return false;
            a.breakType = determineBreakType(value);
            return true;
          default: return false;
        }
      },
      refused);
}

// Reads the tag of a definition list (or a glossary list) and writes the
// blank lines before it when the caller asks for them.
TermListAttributes openTermList(const BlockCall& call, bool definitions, uint16_t listOffset, int16_t blankLines,
                                int16_t writeToFile) {
  TermListAttributes a;
  // Set before the tag is read, so that listOffset() has the caller's value at hand.
  a.offset = listOffset;
  std::string refused;
  if (!readTermListAttributes(call, definitions, a, refused)) {
    const int16_t code = definitions ? msgno::kDLTagHasAttributeItDoesNotTake : msgno::kGLTagHasAttributeItDoesNotTake;
    abortBlock(call, kCompLis, -code, refused, code);
  }
  // The parameter is a yes or no from the caller; how many lines are written comes from the tag's
  // own attribute.
  if (blankLines) BlockSink(call, writeToFile).lineFeeds(linesOf(a.blankLines));
  return a;
}

}  // namespace

// Reads the attributes, lets head() write the list's tag, then turns each DT and DD pair, or a
// lone DD, into one item. The token variable holds the next token not yet dealt with, and each
// branch must move it on or leave the loop.
int16_t HandleDL(const BlockCall& call, uint16_t listOffset, int16_t blankLines, int16_t writeToFile) {
  // A named object, so that the nesting level lasts until the handler returns.
  const NestingLevel nesting(call);
  const TermListAttributes a = openTermList(call, true, listOffset, blankLines, writeToFile);
  DefinitionList list(call, a, writeToFile);
  int16_t token = list.head(call.next());
  while (true) {
    // Made anew on each turn, so a DD without a DT has an empty term and not the one before it.
    std::string term;
    switch (token) {
      // Accepted between items as well as after the heading. The call reads the next token, so the
      // loop moves on.
      case TAG_E_DDHD: passOptionalEnd(call, token, TAG_E_DDHD, -msgno::kEndTagDDHDIsNotClosed); continue;
      case TAG_E_DL:
        list.end();
        *call.psToken = call.next();
        return HANDLER_OK;
      case TAG_DT:
        requireTagEnd(call, TAG_DT, -msgno::kDTTagIsNotClosed);
        token = call.next();
        term = takeText(call, token);
        passOptionalEnd(call, token, TAG_E_DT, -msgno::kEndTagDTIsNotClosed);
        // A term must be followed by its description; two DT tags in a row stop the conversion.
        if (token != TAG_DD)
          abortBlock(call, kCompLis, -msgno::kDefinitionListHoldsSomethingItMayNotHold, quoted(call.text()),
                     msgno::kDefinitionListHoldsSomethingItMayNotHold);
        // The term just read goes along into the DD case, which writes both as one item.
        [[fallthrough]];
      case TAG_DD: {
        // A description whose tag is not closed ends the list with a message.
        requireTagEnd(call, TAG_DD, -msgno::kDDTagIsNotClosed);
        token = call.next();
        std::string description = takeText(call, token);
        passOptionalEnd(call, token, TAG_E_DD, -msgno::kEndTagDDIsNotClosed);
        list.item(term, description);
        continue;
      }
      // Stray text and the end of the input also land here, so a list that is never closed ends in
      // a stop and not in an endless loop.
      default:
        abortBlock(call, kCompLis, -msgno::kDefinitionListHoldsSomethingItMayNotHold, quoted(call.text()),
                   msgno::kDefinitionListHoldsSomethingItMayNotHold);
    }
  }
}

// Unlike a definition list, this one writes no tag for the list itself, at its start or its end: a
// GD line before each term carries the layout.
int16_t HandleGL(const BlockCall& call, uint16_t listOffset, int16_t blankLines, int16_t writeToFile) {
  const NestingLevel nesting(call);
  const TermListAttributes a = openTermList(call, false, listOffset, blankLines, writeToFile);
  const BlockSink sink(call, writeToFile);
  const Highlight highlight = highlightOf(call.g(), a.highlight);
  Layout layout;
  layout.width = kParagraphWidth;
  // Both offsets are equal, so long entries wrap without a hanging indent.
  layout.flOffset = layout.offset = columnsOf(a.listOffset());

  int16_t token = call.next();
  while (true) {
    switch (token) {
      case TAG_E_GL:
        requireTagEnd(call, TAG_E_GL, -msgno::kEndTagGLIsNotClosed);
        *call.psToken = call.next();
        return HANDLER_OK;
      case TAG_E_GRPSEP: passOptionalEnd(call, token, TAG_E_GRPSEP, -msgno::kEndTagGRPSEPIsNotClosed); break;
      case TAG_GRPSEP: {
        requireTagEnd(call, TAG_GRPSEP, -msgno::kGRPSEPTagIsNotClosed);
        token = call.next();
        const std::string text = takeText(call, token);
        // A separator without text writes nothing, not even an empty box.
        if (!text.empty()) {
          // A copy, so that the blank line set for the box does not carry over to the entries that
          // follow.
          Layout box = layout;
          box.blankLines = 1;
          sink.formatted(layoutText(call, box, separatorBox(call, text)));
        }
        break;
      }
      case TAG_GT: {
        requireTagEnd(call, TAG_GT, -msgno::kGTTagOrItsEndTagIsNot);
        token = call.next();
        const std::string term = takeText(call, token);
        passOptionalEnd(call, token, TAG_E_GT, -msgno::kGTTagOrItsEndTagIsNot);
        std::vector<std::string> descriptions;
        // Descriptions are gathered before anything is written, because whether they are numbered
        // depends on how many there are. A term with none is accepted.
        while (token == TAG_GD) {
          requireTagEnd(call, TAG_GD, -msgno::kGDTagOrItsEndTagIsNot);
          token = call.next();
          descriptions.push_back(takeText(call, token));
          passOptionalEnd(call, token, TAG_E_GD, -msgno::kGDTagOrItsEndTagIsNot);
        }
        sink.lineFeeds(a.spacingLines());
        // The same offset is given twice, matching the layout without a hanging indent.
        numberedTagLine(sink, call.g(), TAG_GD, a.listOffset(), a.listOffset());
        sink.formatted(layoutText(call, layout, glossaryLine(highlight, term, descriptions)));
        break;
      }
      // A GD without a GT before it ends here too, since descriptions are read only inside the
      // term's case.
      default:
        abortBlock(call, kCompLis, -msgno::kGlossaryListHoldsSomethingItMayNotHold, quoted(call.text()),
                   msgno::kGlossaryListHoldsSomethingItMayNotHold);
    }
  }
}

}  // namespace qvx::conv
