// Pass-0 handlers of figures and their captions.
#include <cstring>

#include "ground/context/abort.h"
#include "bif/reader/bif_tokenizer.h"
#include "ground/context/convmsg.h"
#include "paragraph_blocks.h"
#include "pass0_handlers.h"
#include "qvx/qvxmem.h"
#include "qvx/msgnumbers.h"

namespace qvx::conv {

namespace {

// The caption as its record line holds it: without inline tags, stripped,
// joined into one line.
std::string cleanCaption(const BlockCall& call, const char* text) {
  char* stripped = StripLine(text, call.conv.uni, call.g());
  stripPreceedingWhitespace(stripped);
  stripTrailingWhitespace(stripped);
  std::string caption = mergeText(call.conv.sink, stripped);
  BMS_Free(stripped, __FILE__, __LINE__);
  return caption;
}

// The caption line, the caption's blank lines with the border state of a
// paragraph, its layout line and its text.
void writeCaption(const BlockCall& call, const std::string& captionLine, const BlockAttributes& a,
                  const char* text) {
  Q7Global& g = call.g();
  const BlockSink sink(call, 1);
  const uint16_t flOffset = a.flColumns(0), offset = a.columns(0);
  sink.line(captionLine);
  beginBorderedBlock(g, a.borders);
  writeBlockBlankLines(sink, g, a.lines(), flOffset, offset);
  endBorderedBlankLines(g, a.borders);
  sink.line(layoutTagLine(g, TAG_P, flOffset, offset, a.borders.any()));
  Layout layout;
  layout.flOffset = flOffset;
  layout.offset = offset;
  layout.borders = a.borders;
  layout.allowBreak = true;
  layout.width = paragraphWidth(call.conv);
  sink.formatted(layoutText(call, layout, text));
}

// Reads the tag of a figure or a caption into its line: tag start
// character, name, the ID attribute as read, tag end character. A figure
// takes BLINES, FLOFFSET and OFFSET besides; a caption its borders too.
bool readFigureTag(const BlockCall& call, int16_t tag, bool withBorders, BlockAttributes& a, std::string& line,
                   std::string& refused) {
  line = tagStart(call.g()) + bifTagName(tag);
  const bool ok = readAttributes(
      call,
      [&](int32_t code, const std::string& value) {
        if (code == ATTR_ID) {
          line += keptAttribute(code, value);
          return true;
        }
        const bool layout = code == ATTR_BLINES || code == ATTR_FLOFFSET || code == ATTR_OFFSET;
        return (layout || withBorders) && a.take(call.conv.sink, code, value);
      },
      refused);
  line += tagEnd(call.g());
  return ok;
}

[[noreturn]] void captionFails(const BlockCall& call) {
  convMessage(call.conv.sink, kCompTok, -msgno::kFigureCaptionOrFigureAfterItCouldNot);
  Q7Abort(msgno::kFigureCaptionOrFigureAfterItCouldNot);
}

// The figure's own text: the paragraph's tag is dropped, its text laid out
// with the figure's blank lines and offsets. Returns the token after it.
int16_t figureText(const BlockCall& call, const BlockAttributes& a, bool flow, int16_t& rc) {
  rc = dropParagraphTag(call);
  if (rc != HANDLER_OK) return TOK_EOF;
  int16_t token = call.next();
  if (token != TOK_TEXT) return token;
  if (hasText(call.view())) {
    Layout layout;
    layout.blankLines = a.lines();
    layout.flOffset = a.flColumns(0);
    layout.offset = a.columns(0);
    layout.flow = flow;
    layout.allowBreak = true;
    layout.width = paragraphWidth(call.conv);
    BlockSink(call, 1).formatted(laidOut(call, layout, call.view()));
  }
  return call.next();
}

}  // namespace

int16_t HandleFig(const BlockCall& call) {
  BlockAttributes a;
  std::string line, refused;
  if (!readFigureTag(call, TAG_FIG, false, a, line, refused))
    return failBlock(call, kCompTok, -msgno::kFIGTagHasAttributeItDoesNotTake, refused);
  const BlockSink sink(call, 1);

  int16_t token = call.next();
  if (token != TAG_P && token != TAG_FIGCAP && token != TAG_E_FIG)
    return failBlock(call, kCompTok, -msgno::kFigureHoldsSomethingItMayNotHold, quoted(call.text()));
  // An empty figure too begins the block that its end tag ends.
  sink.line(line);
  int16_t rc = HANDLER_OK;
  if (token == TAG_P) {
    token = figureText(call, a, true, rc);
  } else if (token == TAG_FIGCAP) {
    // The caption follows the figure's line at once, so that pass 1 finds
    // it inside its figure; the figure's text comes after it.
    rc = HandleFigcap(call.at(&token), 1);
    if (rc == HANDLER_OK && token == TAG_P) token = figureText(call, a, false, rc);
  }
  if (rc != HANDLER_OK) return HANDLER_FAILED;
  if (token != TAG_E_FIG || !tagEndFollows(call))
    return failBlock(call, kCompTok, -msgno::kFigureIsNotEndedByItsClosedEnd, quoted(call.text()));
  sink.line(bareTag(call.g(), TAG_E_FIG));
  return HANDLER_OK;
}

int16_t HandleFigcap(const BlockCall& call, int16_t inFigure) {
  BlockAttributes a;
  std::string line, refused;
  if (!readFigureTag(call, TAG_FIGCAP, true, a, line, refused)) {
    convMessage(call.conv.sink, kCompTok, -msgno::kFIGCAPTagHasAttributeItDoesNotTake, "%s", refused.c_str());
    captionFails(call);
  }

  int16_t token = call.next();
  if (token != TOK_TEXT || !hasText(call.view())) {
    convMessage(call.conv.sink, kCompTok, msgno::kFigureCaptionHasNoTextItIsLeft);
    *call.psToken = token;
    return HANDLER_OK;
  }
  const std::string text = call.text();
  line += cleanCaption(call, text.c_str());
  token = call.next();
  writeCaption(call, line, a, text.c_str());
  if (!inFigure && token == TAG_FIG) {
    if (HandleFig(call) != HANDLER_OK) captionFails(call);
    token = call.next();
  }
  *call.psToken = token;
  return HANDLER_OK;
}

}  // namespace qvx::conv
