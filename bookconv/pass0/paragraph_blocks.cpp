// Pass-0 handlers of the body's blocks: paragraphs, the four alerts, art
// alternatives, line blocks and examples, and footnotes.
#include "paragraph_blocks.h"

#include <algorithm>
#include <cstdint>

#include "ground/context/abort.h"
#include "bif/reader/bif_tokenizer.h"
#include "ground/context/convmsg.h"
#include "pass0_handlers.h"
#include "qvx/msgnumbers.h"

namespace qvx::conv {

namespace {


// The paragraph's tag line, blank lines before it and border state, and its
// text. Returns the token after the paragraph.
int16_t paragraphBody(const BlockCall& call, const BlockSink& sink, const BlockAttributes& a,
                      uint16_t flOffset, uint16_t offset) {
  Q7Global& g = call.g();
  // The three calls depend on this order through bInBorder. If an earlier block left a border open
  // and this one has only a top border, the first call closes it, the blank lines come out plain,
  // and the last call leaves it closed.
  beginBorderedBlock(g, a.borders);
  writeBlockBlankLines(sink, g, a.lines(), flOffset, offset);
  endBorderedBlankLines(g, a.borders);
  // In the file the tag line carries the offsets, and a third number when borders or an alignment
  // other than LEFT must be kept. A buffer gets the bare tag.
  if (sink.toFile())
    sink.line(layoutTagLine(g, TAG_P, flOffset, offset, a.borders.any() || a.align != LEFT));
  else
    sink.line(bareTag(g, TAG_P));

  Layout layout;
  layout.flOffset = flOffset;
  layout.offset = offset;
  layout.align = a.align;
  layout.borders = a.borders;
  layout.allowBreak = true;
  int16_t next = call.next();
  if (next == TOK_TEXT && hasText(call.view())) {
    layout.width = paragraphWidth(call.conv);
    // The view is valid only until the next read, so the text is laid out before the next token is
    // fetched.
    sink.layOut(layout, call.view());
    return call.next();
  }
  // Reached when there is no text or only whitespace. With side borders alone nothing is drawn.
  if (a.borders.top || a.borders.bottom) {
    // A border with no text still shows: it is drawn round one blank.
    layout.width = call.conv.pass0.layoutWidth;
    sink.formatted(layoutText(call, layout, " "));
  }
  // This can be a text token of whitespace that has not been passed over; the caller then gets it
  // as its current token.
  return next;
}

// ---- alerts -----------------------------------------------------------------

struct AlertKind {
  int16_t tag, endTag;
  // The message numbers are stored negated, ready to be handed to failBlock and abortBlock.
  int badAttribute, badEnd, badContent;
  int16_t contentAbort;  // a bad content ends the conversion with this code; 0: the alert fails
};

const AlertKind kCaution{TAG_CAUTION,
                         TAG_E_CAUTION,
                         -msgno::kParagraphOrCautionTagHasAttributeOrValue,
                         -msgno::kEndTagCAUTIONIsNotClosed,
                         -msgno::kCautionHoldsSomethingItMayNotHold,
                         0};
const AlertKind kWarning{TAG_WARNING,
                         TAG_E_WARNING,
                         -msgno::kWARNINGTagHasAttributeItDoesNotTake,
                         -msgno::kEndTagWARNINGIsNotClosed,
                         -msgno::kWarningHoldsSomethingItMayNotHold,
                         0};
const AlertKind kDanger{TAG_DANGER,
                        TAG_E_DANGER,
                        -msgno::kDANGERTagHasAttributeItDoesNotTake,
                        -msgno::kEndTagDANGERIsNotClosed,
                        -msgno::kDangerNoticeHoldsSomethingItMayNotHold,
                        0};
// The only alert with a contentAbort: content it may not hold ends the conversion, while the other
// three return a failure.
const AlertKind kNote{TAG_NOTE,
                      TAG_E_NOTE,
                      -msgno::kNOTETagHasAttributeItDoesNotTake,
                      -msgno::kEndTagNOTEIsNotClosed,
                      -msgno::kNoteHoldsSomethingItMayNotHold,
                      msgno::kNoteHoldsSomethingItMayNotHold};

// Alerts are not in the set, so an alert directly inside an alert is refused.
constexpr unsigned kAlertHolds =
    kHoldsParagraphs | kHoldsCaptions | kHoldsFigures | kHoldsTables | kHoldsExamples | kHoldsFootnotes;
// Neither captions nor alerts are accepted here, unlike in a footnote.
constexpr unsigned kArtaltHolds = kHoldsParagraphs | kHoldsFigures | kHoldsTables | kHoldsExamples | kHoldsFootnotes;
// Footnotes may hold alerts and alerts may hold footnotes, so the handlers can call each other
// again and again; NestingLevel is what bounds that.
constexpr unsigned kFootnoteHolds =
    kHoldsParagraphs | kHoldsCaptions | kHoldsFigures | kHoldsTables | kHoldsExamples | kHoldsAlerts;

// Writes the tag line under the shared border rules, then loops over the content until the alert's
// own end tag. Each pass tries a list, then a permitted block, then plain text. token holds the
// one not yet handled, and each branch that continues leaves the next one there.
int16_t alertBlock(const BlockCall& call, const AlertKind& kind, int16_t writeToFile, uint16_t defFLOffset,
                   uint16_t defOffset) {
  const NestingLevel nesting(call);
  Q7Global& g = call.g();
  BlockAttributes a;
  std::string refused;
  if (!readAttributes(call, [&](int32_t code, const std::string& v) { return a.take(call.conv.sink, code, v); }, refused))
    return failBlock(call, kCompTok, kind.badAttribute, refused);
  const uint16_t flOffset = a.flColumns(defFLOffset), offset = a.columns(defOffset);
  const BlockSink sink(call, writeToFile);
  beginBorderedBlock(g, a.borders);
  writeBlockBlankLines(sink, g, a.lines(), flOffset, offset);
  endBorderedBlankLines(g, a.borders);
  if (sink.toFile())
    sink.line(layoutTagLine(g, kind.tag, flOffset, offset, a.borders.any()));
  else
    sink.line(bareTag(g, kind.tag));

  // The first paragraph's text is the alert's own text: its tag goes.
  int16_t token = call.next();
  // Only a P directly after the alert tag is dropped. Later ones go through containedBlock and
  // keep their tag lines.
  if (token == TAG_P) {
    if (dropParagraphTag(call) != HANDLER_OK) return HANDLER_FAILED;
    token = call.next();
  }
  Layout layout;
  layout.blankLines = a.lines();
  layout.flOffset = flOffset;
  layout.offset = offset;
  layout.borders = a.borders;
  layout.allowBreak = true;
  // The list handlers take their offset in twips, so the columns are converted back. The product
  // is computed as an int and capped at 65535; a plain cast would wrap a large offset round to a
  // small one.
  const uint16_t listOffset = static_cast<uint16_t>(std::min<int32_t>(offset * kTwipsPerColumn, UINT16_MAX));
  while (true) {
    // A negative result means that the token is no list and nothing was read, so the blocks are
    // tried next. From 0 up, the token was handled, and anything but HANDLER_OK is a failure.
    int16_t rc = containedList(call, &token, listOffset, writeToFile);
    if (rc < 0) rc = containedBlock(call, &token, kAlertHolds, writeToFile, 0, 0);
    if (rc >= 0) {
      if (rc != HANDLER_OK) return HANDLER_FAILED;
      continue;
    }
    if (token == TOK_TEXT) {
      // Whitespace between nested blocks writes nothing but is still passed over.
      if (hasText(call.view())) {
        layout.width = paragraphWidth(call.conv);
        sink.formatted(laidOut(call, layout, call.view()));
      }
      token = call.next();
    } else if (token == kind.endTag) {
      // The end tag goes out in two pieces: the name before its tag end has been read, the closing
      // character after. On a failure the line stays unfinished.
      sink.text(tagStart(g) + bifTagName(kind.endTag));
      if (!tagEndFollows(call)) return failBlock(call, kCompTok, kind.badEnd, bifTagName(kind.endTag));
      sink.line(tagEnd(g));
      return HANDLER_OK;
    } else if (kind.contentAbort != 0) {
      abortBlock(call, kCompTok, kind.badContent, quoted(call.text()), kind.contentAbort);
    } else {
      return failBlock(call, kCompTok, kind.badContent, quoted(call.text()));
    }
  }
}

// ---- line blocks and examples -------------------------------------------------

struct PreformattedKind {
  int16_t tag, endTag;
  int badAttribute, badEnd;
  bool example;  // XMP keeps a border state of its own
};
const PreformattedKind kLines{TAG_LINES, TAG_E_LINES, -msgno::kLINESTagHasAttributeItDoesNotTake,
                              -msgno::kLineBlockIsNotEndedByItsClosed, false};
const PreformattedKind kExample{TAG_XMP, TAG_E_XMP, -msgno::kXMPTagHasAttributeItDoesNotTake,
                                -msgno::kExampleIsNotEndedByItsClosedEnd, true};

// Unlike an alert, this block does not return a failure: a bad attribute or a missing end ends the
// conversion. Its only normal result is HANDLER_OK.
int16_t preformattedBlock(const BlockCall& call, const PreformattedKind& kind) {
  Q7Global& g = call.g();
  BlockAttributes a;
  std::string refused;
  if (!readAttributes(call, [&](int32_t code, const std::string& v) { return a.take(call.conv.sink, code, v); }, refused))
    abortBlock(call, kCompTok, kind.badAttribute, refused, -msgno::kBookBuildWasStopped);
  // The 1 sends the block to the file. There is no parameter for it, so this holds even when the
  // container around it writes to a buffer.
  const BlockSink sink(call, 1);
  Layout layout;
  layout.flOffset = a.flColumns(0);
  layout.offset = a.columns(0);
  layout.borders = a.borders;
  layout.hardReturns = true;
  // The width is stored in the conversion too and is not put back at the end of the block.
  layout.width = call.conv.pass0.layoutWidth = kHeadingWidth;
  layout.blankLines = a.lines();
  // Left and right without top open the border at once, so the blank lines before the text are
  // bordered. With a top border the state is 0 and the formatter gets the blank lines through
  // layout.blankLines. A line block leaves the state as it was.
  if (kind.example) g.bInBorder = a.borders.bothSides() && !a.borders.top ? 1 : 0;
  sink.line(bareTag(g, kind.tag));
  if (kind.example && g.bInBorder) {
    // A bordered blank line is the same everywhere, in an example too: a P
    // layout line with three numbers, then the bordered blank at the
    // example's width. Pass 1 reads that P line inside the example block.
    writeBlockBlankLines(sink, g, a.lines(), layout.flOffset, layout.offset);
    // The blank lines are already written; left in the layout they would be passed to the
    // formatter as well.
    layout.blankLines = 0;
  }

  int16_t token = call.next();
  if (token == TOK_TEXT) {
    // Tests for an empty token and not with hasText, so a text of blanks alone keeps its lines
    // here, unlike in a paragraph.
    if (!call.view().empty()) sink.formatted(laidOut(call, layout, call.view()));
    token = call.next();
  } else if (kind.example && a.borders.bottom) {
    // With no text token the bottom border would be lost, so it is drawn round one blank.
    sink.formatted(layoutText(call, layout, " "));
  }
  // Only one text token is taken, so anything after it but the end tag stops the build. The tag
  // end is read only once the tag itself has matched.
  if (token != kind.endTag || !tagEndFollows(call))
    abortBlock(call, kCompTok, kind.badEnd, quoted(call.text()), -msgno::kBookBuildWasStopped);
  sink.line(bareTag(g, kind.endTag));
  return HANDLER_OK;
}

}  // namespace

// ---- shared paragraph rules -------------------------------------------------------

bool BlockAttributes::take(const MessageSink& sink, int32_t code, const std::string& value) {
  switch (code) {
    case ATTR_BLINES:
      blankLines = numberOf(value);
      return true;
    case ATTR_FLOFFSET:
      // The flag tells a given offset of 0 from a missing one. A repeated attribute overwrites the
      // earlier value.
      hasFLOffset = true;
      flOffset = numberOf(value);
      return true;
    case ATTR_OFFSET:
      hasOffset = true;
      offset = numberOf(value);
      return true;
    default:
      // Codes that are no border either come back as false, which readAttributes reports as
      // refused.
      return borders.take(sink, code, value);
  }
}

bool readParagraphAttributes(const BlockCall& call, BlockAttributes& a, std::string& refused) {
  return readAttributes(
      call,
      [&](int32_t code, const std::string& value) {
        switch (code) {
          case ATTR_HALIGN:
            // The value still has its apostrophes and is compared with them: 'left' matches in any
            // case, LEFT without them is refused.
            if (equalsNoCase(value, "'LEFT'")) a.align = LEFT;
            else if (equalsNoCase(value, "'RIGHT'")) a.align = RIGHT;
            else if (equalsNoCase(value, "'CENTER'")) a.align = CENTER;
            else return false;
            return true;
          case ATTR_LHEIGHT:
          // Line height and line spacing are accepted but have no effect on the layout.
          case ATTR_LSPACING:
            return true;
          default:
            return a.take(call.conv.sink, code, value);
        }
      },
      refused);
}

// The attributes are read through the tag end so that the next token is the paragraph's content.
// Their values are thrown away, yet one that a paragraph does not take still fails the block.
int16_t dropParagraphTag(const BlockCall& call) {
  BlockAttributes ignored;
  std::string refused;
  if (!readParagraphAttributes(call, ignored, refused))
    return failBlock(call, kCompTok, -msgno::kParagraphOrCautionTagHasAttributeOrValue, refused);
  return HANDLER_OK;
}

// ---- handlers ---------------------------------------------------------------------

int16_t HandleP(const BlockCall& call, int16_t writeToFile, uint16_t defFLOffset, uint16_t defOffset) {
  // psToken must be set, since the token after the paragraph is stored through it; a BlockCall
  // leaves it null unless it is given. A bad attribute ends the conversion here instead of
  // returning a failure.
  BlockAttributes a;
  std::string refused;
  if (!readParagraphAttributes(call, a, refused))
    abortBlock(call, kCompTok, -msgno::kParagraphOrCautionTagHasAttributeOrValue, refused,
               msgno::kParagraphOrCautionTagHasAttributeOrValue);
  const BlockSink sink(call, writeToFile);
  *call.psToken = paragraphBody(call, sink, a, a.flColumns(defFLOffset), a.columns(defOffset));
  return HANDLER_OK;
}

// Each handler only binds its AlertKind. They share one signature so that alertOf can return any
// of them.
#define QVX_ALERT_HANDLER(name, kind)                                                              \
  int16_t name(const BlockCall& call, int16_t writeToFile, \
               uint16_t defFLOffset, uint16_t defOffset) {                                         \
    return alertBlock(call, kind, writeToFile, defFLOffset, defOffset);                  \
  }
QVX_ALERT_HANDLER(HandleCaution, kCaution)
QVX_ALERT_HANDLER(HandleWarning, kWarning)
QVX_ALERT_HANDLER(HandleDanger, kDanger)
QVX_ALERT_HANDLER(HandleNote, kNote)
#undef QVX_ALERT_HANDLER

int16_t HandleLines(const BlockCall& call) {
  return preformattedBlock(call, kLines);
}
int16_t HandleXmp(const BlockCall& call) {
  return preformattedBlock(call, kExample);
}

int16_t HandleArtalt(const BlockCall& call) {
  const NestingLevel nesting(call);
  std::string refused;
  // The function refuses every attribute, so the first one found fails the block and is named in
  // the message.
  if (!readAttributes(call, [](int32_t, const std::string&) { return false; }, refused))
    return failBlock(call, kCompTok, -msgno::kARTALTTagTakesNoAttributes, refused);
  const BlockSink sink(call, 1);
  sink.line(bareTag(call.g(), TAG_ARTALT));
  int16_t token = call.next();
  while (true) {
    // Lists are not tried here, so a list tag reaches the last branch and fails the block.
    int16_t rc = containedBlock(call, &token, kArtaltHolds, 1, 0, 0);
    if (rc >= 0) {
      if (rc != HANDLER_OK) return HANDLER_FAILED;
      continue;
    }
    if (token == TOK_TEXT) {
      if (hasText(call.view())) {
        // Text in an art alternative has no borders, so a border left open by a block before it is
        // closed.
        call.g().bInBorder = 0;
        Layout layout;
        layout.width = paragraphWidth(call.conv);
        layout.allowBreak = true;
        sink.formatted(laidOut(call, layout, call.view()));
      }
      token = call.next();
    } else if (token == TAG_E_ARTALT) {
      sink.text(tagStart(call.g()) + bifTagName(TAG_E_ARTALT));
      if (!tagEndFollows(call))
        return failBlock(call, kCompTok, -msgno::kEndTagARTALTIsNotClosed, bifTagName(TAG_E_ARTALT));
      sink.line(tagEnd(call.g()));
      return HANDLER_OK;
    } else {
      return failBlock(call, kCompTok, -msgno::kArtAlternativeHoldsSomethingItMayNotHold, quoted(call.text()));
    }
  }
}

int16_t HandleFn(const BlockCall& call) {
  const NestingLevel nesting(call);
  int32_t blankLines = 0;
  // Collects the ID attribute as text, so that it goes back into the tag line with its
  // apostrophes.
  std::string kept;
  std::string refused;
  bool ok = readAttributes(
      call,
      [&](int32_t code, const std::string& value) {
        if (code == ATTR_BLINES) blankLines = numberOf(value);
        else if (code == ATTR_ID) kept += keptAttribute(code, value);
        else return false;
        return true;
      },
      refused);
  if (!ok) return failBlock(call, kCompTok, -msgno::kFNTagHasAttributeItDoesNotTake, refused);
  const BlockSink sink(call, 1);
  // A footnote takes no border attributes and leaves bInBorder alone: its blank lines are bordered
  // if the block before it left a border open.
  writeBlockBlankLines(sink, call.g(), linesOf(blankLines), 0, 0);
  // The two zeros stand where a layout tag line has its first-line offset and offset.
  sink.line(tagStart(call.g()) + bifTagName(TAG_FN) + kept + tagEnd(call.g()) + " 0 0");

  int16_t token = call.next();
  // Text is taken only here, directly after the tag. In the loop below a text token counts as
  // content the footnote may not hold.
  if (token == TOK_TEXT) {
    if (hasText(call.view())) {
      Layout layout;
      layout.width = paragraphWidth(call.conv);
      layout.allowBreak = true;
      sink.formatted(laidOut(call, layout, call.view()));
    }
    token = call.next();
  }
  while (true) {
    int16_t rc = containedList(call, &token, 0, 1);
    if (rc < 0) rc = containedBlock(call, &token, kFootnoteHolds, 1, 0, 0);
    if (rc >= 0) {
      if (rc != HANDLER_OK) return HANDLER_FAILED;
      continue;
    }
    if (token != TAG_E_FN)
      abortBlock(call, kCompTok, -msgno::kFootnoteHoldsSomethingItMayNotHold, quoted(call.text()),
                 msgno::kFootnoteHoldsSomethingItMayNotHold);
    // The tag end is checked before anything of the end tag is written, so the line goes out whole
    // or not at all.
    if (!tagEndFollows(call)) return failBlock(call, kCompTok, -msgno::kEndTagFNIsNotClosed, bifTagName(TAG_E_FN));
    sink.line(bareTag(call.g(), TAG_E_FN));
    return HANDLER_OK;
  }
}

// ---- what containers hold ------------------------------------------------------------

namespace {

// Blocks that do not read ahead: the token after them is read here.
int16_t blockThenNext(const BlockCall& c, int16_t* token, Pass0Handler* handler) {
  // The handler gets the caller's token variable, but the next token is read here, and only after
  // success.
  int16_t rc = handler(c.at(token));
  if (rc == HANDLER_OK) *token = c.next();
  return rc;
}

Pass0Alert* alertOf(int16_t token) {
  switch (token) {
    case TAG_CAUTION: return HandleCaution;
    case TAG_WARNING: return HandleWarning;
    case TAG_DANGER: return HandleDanger;
    case TAG_NOTE: return HandleNote;
    default: return nullptr;
  }
}

}  // namespace

// Returns -1 with nothing read when the token is no block that holds permits, so the caller can
// try something else. With HANDLER_OK the block is written and *token is the one after it; other
// results are the handler's failure.
int16_t containedBlock(const BlockCall& c, int16_t* token, unsigned holds, int16_t writeToFile,
                       uint16_t defFLOffset, uint16_t defOffset) {
  const struct {
    int16_t tag;
    unsigned kind;
    Pass0Handler* handler;
  } kPlainBlocks[] = {
      {TAG_FIG, kHoldsFigures, HandleFig},         {TAG_TABLE, kHoldsTables, CreateTable},
      {TAG_XMP, kHoldsExamples, HandleXmp},        {TAG_FN, kHoldsFootnotes, HandleFn},
      {TAG_LINES, kHoldsLineBlocks, HandleLines},  {TAG_HEADER, kHoldsPageBlocks, HandleHeader},
      {TAG_FOOTER, kHoldsPageBlocks, HandleFooter},
  };
  // No token is read after the call: HandleP reads ahead and has already stored the next one, so a
  // further read would lose it.
  if (*token == TAG_P && (holds & kHoldsParagraphs))
    return HandleP(c.at(token), writeToFile, defFLOffset, defOffset);
  if (*token == TAG_FIGCAP && (holds & kHoldsCaptions))
    return HandleFigcap(c.at(token), 0);
  if (Pass0Alert* alert = alertOf(*token); alert != nullptr && (holds & kHoldsAlerts)) {
    // Alerts stop at their own end tag, so the next token is read here.
    int16_t rc = alert(c.at(token), writeToFile, defFLOffset, defOffset);
    if (rc == HANDLER_OK) *token = c.next();
    return rc;
  }
  // These handlers are not told about writeToFile. The example, line block and footnote handlers
  // write to the file whatever the container does.
  for (const auto& block : kPlainBlocks)
    if (*token == block.tag && (holds & block.kind)) return blockThenNext(c, token, block.handler);
  return -1;
}

// Follows the same rule as containedBlock: -1 means no list and nothing read. The results are
// passed on with no read here, so the list handlers themselves have to leave the next token in
// *token.
int16_t containedList(const BlockCall& c, int16_t* token, uint16_t listOffset, int16_t writeToFile) {
  switch (*token) {
    case TAG_DL:
      return HandleDL(c.at(token), listOffset, 1, writeToFile);
    case TAG_GL:
      return HandleGL(c.at(token), listOffset, 1, writeToFile);
    case TAG_OL:
      return HandleOL(c.at(token), 1, listOffset, 1, kDefaultOLStyle,
                      writeToFile);
    case TAG_UL:
      return HandleUL(c.at(token), 1, listOffset, 1, kDefaultULBullets,
                      writeToFile);
    case TAG_SL:
      return HandleSL(c.at(token), 1, listOffset, 1, writeToFile);
    default:
      return -1;
  }
}

}  // namespace qvx::conv
