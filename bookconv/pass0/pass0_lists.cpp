// Pass-0 handlers of ordered, unordered and simple lists and their items.
#include "pass0_lists.h"

#include <algorithm>

#include "ground/context/abort.h"
#include "bif/reader/bif_tokenizer.h"
#include "ground/context/convmsg.h"
#include "paragraph_blocks.h"
#include "pass0_handlers.h"
#include "bif/format/textfmt_edit.h"
#include "qvx/msgnumbers.h"

namespace qvx::conv {

namespace {

// Turns the list tags OL, UL and SL with their items into tag lines and laid-out text by recursive
// descent. HandleOL and HandleUL share one loop, numberedList; HandleSL has its own, and both hand
// an item to HandleLI. HandleLI reads on until a token it cannot use and gives that token back
// through psToken, so the list loop decides whether it is another item, a nested list or the end.
// Positions travel as twips between the handlers and become columns when they are written or laid
// out.
constexpr int32_t kItemGap = 144;            // twips between a bullet and its item's text
constexpr int32_t kOLBulletWidth = 576;      // twips
constexpr int32_t kULBulletWidth = 144;
constexpr int32_t kSLBulletWidth = 720;
constexpr int kMaxLevel = 30000;             // nesting deeper than any book counts as this

// Clamps before narrowing, since a bare cast would wrap: -1 would become 65535 instead of 0, and
// 65536 would become 0 instead of 65535.
uint16_t twipsField(int32_t twips) { return static_cast<uint16_t>(std::clamp<int32_t>(twips, 0, UINT16_MAX)); }

// What an ordered, unordered or simple list reads from its tag.
struct ListAttributes : ListSpacing {
  int32_t offset = 0;
  // Tells an FLOFFSET of 0 from a missing one. LEFTOFF has no such flag: its 0 means that the
  // list's offset stands.
  bool hasFLOffset = false;
  int32_t flOffset = 0;
  int32_t bulletWidth = 0;
  std::string sequence;

  // LEFTOFF wins over the offset, and the first line follows the result unless FLOFFSET is given:
  // OFFSET 720 with LEFTOFF 1440 puts both at 1440.
  int32_t listOffset() const { return offsetOr(offset); }
  int32_t firstLine() const { return hasFLOffset ? flOffset : listOffset(); }
};

enum ListAttributeSet { kOrderedSet, kSimpleSet };

// Reads the attributes of OL and UL (kOrderedSet) or SL (kSimpleSet).
bool readListAttributes(const BlockCall& call, ListAttributeSet set, ListAttributes& a, std::string& refused) {
  return readAttributes(
      call,
      [&](int32_t code, const std::string& value) {
        if (a.take(code, value)) return true;
        if (code == ATTR_BWIDTH) {
          a.bulletWidth = numberOf(value);
          return true;
        }
        // A simple list stops here, so SEQ, FLOFFSET and OFFSET on an SL tag are refused and end
        // in the caller's abortBlock.
        if (set == kSimpleSet) return false;
        switch (code) {
          case ATTR_SEQ: a.sequence = value; return true;
          case ATTR_FLOFFSET:
            a.hasFLOffset = true;
            a.flOffset = numberOf(value);
            return true;
          case ATTR_OFFSET: a.offset = numberOf(value); return true;
          default: return false;
        }
      },
      refused);
}

// "<OL> 0 0 " and a line feed: the form of the tags of OL and UL and of
// their end tags.
std::string listTagLine(const Q7Global& g, int tag, int32_t flOffset, int32_t offset) {
  return bareTag(g, tag) + ' ' + std::to_string(columnsOf(flOffset)) + ' ' + std::to_string(columnsOf(offset)) +
         " \n";
}

// Holds what differs between OL and UL, so that one loop and one end-tag routine serve both.
// Message numbers are kept positive; abortBlock is given them negated and then again as they are.
struct ListKind {
  int16_t tag, endTag;
  int badAttribute, badContent;
  bool ordered;
};
const ListKind kOrdered{TAG_OL, TAG_E_OL, msgno::kOLTagOrItsEndTagHasAttribute,
                        msgno::kOrderedListHoldsSomethingItMayNotHold, true};
const ListKind kUnordered{TAG_UL, TAG_E_UL, msgno::kULTagOrItsEndTagHasAttribute,
                          msgno::kUnorderedListHoldsSomethingItMayNotHold, false};

// A list nested in a list's item, at the item column: the same kind one
// level deeper with the same style, another kind at level 1. Returns -1 when
// the token starts no list.
int16_t nestedList(const BlockCall& c, int16_t* token, int16_t kindTag, int level, const char* style,
                   uint16_t column, int16_t writeToFile) {
  // Capped before the cast so that the level stays within int16_t however deep the nesting goes.
  const int16_t deeper = static_cast<int16_t>(std::min(level + 1, kMaxLevel));
  switch (*token) {
    case TAG_DL:
      return HandleDL(c.at(token), column, 0, writeToFile);
    case TAG_SL:
      // The 0 keeps HandleSL from writing the blank lines of BLINES for a nested list. HandleOL
      // and HandleUL ignore that argument and write theirs at any depth.
      return HandleSL(c.at(token), kindTag == TAG_SL ? deeper : 1, column, 0,
                      writeToFile);
    case TAG_OL:
      // The style goes down with the level, so a second-level OL under the default style uses that
      // list's second entry, "a.". Inside another kind of list it starts again at level 1 with the
      // default, as a bullet list is no numbering style.
      return HandleOL(c.at(token), kindTag == TAG_OL ? deeper : 1, column, 0,
                      kindTag == TAG_OL ? style : kDefaultOLStyle, writeToFile);
    case TAG_UL:
      return HandleUL(c.at(token), kindTag == TAG_UL ? deeper : 1, column, 0,
                      kindTag == TAG_UL ? style : kDefaultULBullets, writeToFile);
    default:
      // Callers tell "no list" from a handler's result by the sign, so the handlers' return codes
      // must not be negative.
      return -1;
  }
}

int16_t numberedList(const BlockCall& call, const ListKind& kind, int level,
                     uint16_t listOffset, const char* style, int16_t writeToFile) {
  const NestingLevel nesting(call);
  ListAttributes a;
  // The defaults are set before the tag is read, so that OFFSET and BWIDTH simply overwrite them.
  a.offset = listOffset;
  a.bulletWidth = kind.ordered ? kOLBulletWidth : kULBulletWidth;
  std::string refused;
  if (!readListAttributes(call, kOrderedSet, a, refused))
    abortBlock(call, kCompLis, -kind.badAttribute, refused, static_cast<int16_t>(kind.badAttribute));
  // An own copy, because its c_str() is handed to nested lists of the same kind while this loop is
  // still running. A SEQ value therefore also rules the deeper levels.
  const std::string styleList = a.sequence.empty() ? style : a.sequence;
  const BlockSink sink(call, writeToFile);
  sink.lineFeeds(linesOf(a.blankLines));
  sink.text(listTagLine(call.g(), kind.tag, a.firstLine(), a.listOffset()));

  // Items are laid out relative to the list's own line.
  const int32_t column = std::max<int32_t>(a.bulletWidth, 0) + kItemGap;
  // With the default widths an OL item's text starts at 576 + 144 = 720 twips and a UL item's at
  // 144 + 144 = 288. A negative BWIDTH counts as 0, which leaves the gap of 144.
  const uint16_t columnField = twipsField(column);
  // A UL bullet depends on the level alone, not on the item, so it is made once; OL labels are
  // made anew for each item below.
  const std::string bullet = kind.ordered ? "" : getULBullet(level, columnsOf(a.bulletWidth), styleList.c_str());
  int number = 0;
  int16_t token = call.next();
  while (true) {
    int16_t rc;
    if (token == TAG_LI) {
      sink.lineFeeds(a.spacingLines());
      // Counted before use, so the first item is 1. The count also goes up for an item whose NOMEN
      // replaces the label: after "1." and a NOMEN item comes 3. At INT32_MAX it stays put rather
      // than overflow.
      if (kind.ordered && number < INT32_MAX) ++number;
      const std::string label = kind.ordered ? getOLBullet(level, number, styleList.c_str()) : bullet;
      rc = HandleLI(call.at(&token), 0, columnField, label,
                    writeToFile);
    } else if (token == kind.endTag) {
      // The end tag gets this list's offsets as defaults and reads the next token into the
      // caller's variable, not into the local token.
      auto end = kind.ordered ? HandleEOL : HandleEUL;
      return end(call, twipsField(a.firstLine()),
                 twipsField(a.listOffset()), writeToFile);
    } else if (token == TAG_DL || token == TAG_SL || token == TAG_OL || token == TAG_UL) {
      sink.lineFeeds(a.spacingLines());
      rc = nestedList(call, &token, kind.tag, level, styleList.c_str(), columnField, writeToFile);
    } else {
      // Relies on abortBlock not returning, since rc has no value on this path.
      abortBlock(call, kCompLis, -kind.badContent, quoted(call.text()), static_cast<int16_t>(kind.badContent));
    }
    if (rc != HANDLER_OK) return HANDLER_FAILED;
  }
}

int16_t listEnd(const BlockCall& call, const ListKind& kind, uint16_t flOffset,
                uint16_t offset, int16_t writeToFile) {
  // Starts from the offsets of the list's start tag, so an end tag without attributes repeats
  // them. LEFTOFF is refused here.
  int32_t first = flOffset, off = offset;
  std::string refused;
  bool ok = readAttributes(
      call,
      [&](int32_t code, const std::string& value) {
        if (code == ATTR_FLOFFSET) first = numberOf(value);
        else if (code == ATTR_OFFSET) off = numberOf(value);
        else return false;
        return true;
      },
      refused);
  if (!ok) abortBlock(call, kCompLis, -kind.badAttribute, refused, static_cast<int16_t>(kind.badAttribute));
  BlockSink(call, writeToFile).text(listTagLine(call.g(), kind.endTag, first, off));
  *call.psToken = call.next();
  return HANDLER_OK;
}

// ---- items --------------------------------------------------------------------

// A bullet that holds a SYM tag shows the character 7 in its place.
std::string bulletSymbol(const Q7Global& g, const std::string& bullet) {
  const std::string sym = tagStart(g) + "sym";
  const size_t at = bullet.find(sym);
  if (at == std::string::npos) return bullet;
  // The tag is cut out from its start mark through its end mark, and the text after it is kept.
  // Without an end mark everything from the tag on is dropped.
  const size_t end = bullet.find(static_cast<char>(tagMarks(g).end), at);
  std::string out = bullet.substr(0, at) + '\x07';
  if (end != std::string::npos) out += bullet.substr(end + 1);
  return out;
}

// The first line of an item: the bullet, a blank, and blanks up to the
// item's text column. Blanks before the bullet (a bullet right-aligned in
// its width) become part of the first line's offset: the formatter drops
// blanks at the start of a line.
std::string itemLead(const Q7Global& g, const std::string& bullet, uint16_t width, uint16_t& leadOffset) {
  // Example: the bullet "   *" with width 5 is filled to "   * "; its 3 leading blanks go into
  // leadOffset and "* " comes back, so the text still starts at column 5. A bullet wider than the
  // width is not cut and pushes the text to the right.
  std::string lead = bulletSymbol(g, bullet);
  if (!lead.empty() && lead.back() != ' ') lead += ' ';
  if (lead.size() < width) lead.append(width - lead.size(), ' ');
  size_t blanks = 0;
  while (blanks < lead.size() && lead[blanks] == ' ') ++blanks;
  leadOffset = static_cast<uint16_t>(std::min<size_t>(blanks, UINT16_MAX));
  return lead.substr(blanks);
}

// What an item holds besides its text.
constexpr unsigned kItemHolds = kHoldsParagraphs | kHoldsAlerts | kHoldsFigures | kHoldsCaptions | kHoldsFootnotes |
                                kHoldsTables | kHoldsExamples | kHoldsLineBlocks | kHoldsPageBlocks;

}  // namespace

bool ListSpacing::take(int32_t code, const std::string& value) {
  switch (code) {
    case ATTR_BLINES: blankLines = numberOf(value); return true;
    case ATTR_SPACING: spacing = numberOf(value); return true;
    case ATTR_LEFTOFF: leftOffset = numberOf(value); return true;
    default: return false;
  }
}

// A spacing of 3 gives 2 empty lines; 1, 0 and negative values give none.
int ListSpacing::spacingLines() const { return spacing > 1 ? std::min<int32_t>(spacing - 1, INT16_MAX) : 0; }

int16_t HandleOL(const BlockCall& call, int16_t level, uint16_t listOffset, int16_t /*blankLines*/, const char* styleList,
                 int16_t writeToFile) {
  return numberedList(call, kOrdered, level, listOffset, styleList, writeToFile);
}

int16_t HandleUL(const BlockCall& call, int16_t level, uint16_t listOffset, int16_t /*blankLines*/, const char* bulletList,
                 int16_t writeToFile) {
  return numberedList(call, kUnordered, level, listOffset, bulletList, writeToFile);
}

int16_t HandleEOL(const BlockCall& call, uint16_t flOffset, uint16_t offset, int16_t writeToFile) {
  return listEnd(call, kOrdered, flOffset, offset, writeToFile);
}

int16_t HandleEUL(const BlockCall& call, uint16_t flOffset, uint16_t offset, int16_t writeToFile) {
  return listEnd(call, kUnordered, flOffset, offset, writeToFile);
}

int16_t HandleSL(const BlockCall& call, int16_t level, uint16_t listOffset, int16_t blankLines, int16_t writeToFile) {
  const NestingLevel nesting(call);
  ListAttributes a;
  a.offset = listOffset;
  a.bulletWidth = kSLBulletWidth;
  std::string refused;
  if (!readListAttributes(call, kSimpleSet, a, refused))
    abortBlock(call, kCompLis, -msgno::kSLTagHasAttributeItDoesNotTake, refused,
               msgno::kSLTagHasAttributeItDoesNotTake);
  const BlockSink sink(call, writeToFile);
  if (blankLines) sink.lineFeeds(linesOf(a.blankLines));
  // A simple list writes no tag line of its own, so its column must include the list's offset.
  // Nested lists add up: 720 at the top, then 720 + 720 = 1440 for an SL inside it.
  const uint16_t column = twipsField(std::max<int32_t>(a.bulletWidth, 0) + std::max<int32_t>(a.listOffset(), 0));
  int16_t token = call.next();
  while (true) {
    int16_t rc;
    switch (token) {
      case TAG_LI:
        sink.lineFeeds(a.spacingLines());
        // Equal offsets and an empty bullet make the first line start flush with the lines after
        // it.
        rc = HandleLI(call.at(&token), column, column, "", writeToFile);
        break;
      case TAG_E_SL:
        if (!tagEndFollows(call))
          abortBlock(call, kCompLis, -msgno::kEndTagSLIsNotClosed, bifTagName(TAG_E_SL), msgno::kEndTagSLIsNotClosed);
        *call.psToken = call.next();
        return HANDLER_OK;
      // Takes the end tag of an item that held a nested list: HandleLI has already returned at the
      // nested list's start tag, so the /LI arrives here.
      case TAG_E_LI:
        if (!tagEndFollows(call))
          abortBlock(call, kCompLis, -msgno::kEndTagLIIsNotClosed, bifTagName(TAG_E_LI), msgno::kEndTagLIIsNotClosed);
        token = call.next();
        rc = HANDLER_OK;
        break;
      default:
        rc = nestedList(call, &token, TAG_SL, level, "", column, writeToFile);
        if (rc < 0)
          abortBlock(call, kCompLis, -msgno::kSimpleListHoldsSomethingItMayNotHold, quoted(call.text()),
                     msgno::kSimpleListHoldsSomethingItMayNotHold);
        break;
    }
    if (rc != HANDLER_OK) return HANDLER_FAILED;
  }
}

int16_t HandleLI(const BlockCall& call, uint16_t listOffset, uint16_t itemOffset, const std::string& bullet, int16_t writeToFile) {
  const NestingLevel nesting(call);
  int32_t listTwips = listOffset, itemTwips = itemOffset;
  std::string label = bullet;
  // Collects NOMEN so that the LI line written below still carries it, while its unquoted value
  // becomes the label.
  std::string kept;
  std::string refused;
  bool ok = readAttributes(
      call,
      [&](int32_t code, const std::string& value) {
        switch (code) {
          case ATTR_NOMEN:
            kept += keptAttribute(code, value);
            label = unquoted(value);
            return true;
          case ATTR_FLOFFSET: listTwips = numberOf(value); return true;
          case ATTR_OFFSET: itemTwips = numberOf(value); return true;
          case ATTR_LBORDER:
          case ATTR_RBORDER:
          case ATTR_TBORDER:
          case ATTR_BBORDER:
          case ATTR_HALIGN:
            // Borders and HALIGN are accepted so that they do not stop the conversion, but they
            // change nothing in the item's layout.
            return true;
          default:
            return false;
        }
      },
      refused);
  if (!ok)
    abortBlock(call, kCompLis, -msgno::kLITagHasAttributeItDoesNotTake, refused,
               msgno::kLITagHasAttributeItDoesNotTake);
  const uint16_t listColumn = columnsOf(listTwips), itemColumn = columnsOf(itemTwips);
  const BlockSink sink(call, writeToFile);
  std::string line = tagStart(call.g()) + bifTagName(TAG_LI) + kept + tagEnd(call.g());
  if (sink.toFile()) line += ' ' + std::to_string(listColumn) + ' ' + std::to_string(itemColumn);
  sink.line(line);

  int16_t token = call.next();
  // A paragraph tag right after LI is dropped, so that its text joins the bullet's line instead of
  // starting a block of its own.
  if (token == TAG_P) {
    if (dropParagraphTag(call) != HANDLER_OK) return HANDLER_FAILED;
    token = call.next();
  }
  Layout layout;
  layout.width = kParagraphWidth;
  layout.flOffset = listColumn;
  layout.offset = itemColumn;
  if (token == TOK_TEXT && hasText(call.view())) {
    uint16_t lead = 0;
    // The test keeps the unsigned difference from wrapping when the item's column lies left of the
    // list's.
    const uint16_t textColumn = itemColumn > listColumn ? static_cast<uint16_t>(itemColumn - listColumn) : 0;
    const std::string first = itemLead(call.g(), label, textColumn, lead) + call.text();
    Layout hanging = layout;
    hanging.flOffset = static_cast<uint16_t>(std::min<int>(listColumn + lead, UINT16_MAX));
    sink.formatted(layoutText(call, hanging, first));
    token = call.next();
  }
  // Further content at the item's column.
  layout.flOffset = itemColumn;
  // An /LI does not end this loop: content between it and the next item is still set at the item's
  // column. The loop ends at a token that is neither text, nor /LI, nor a block an item may hold.
  while (true) {
    int16_t rc = containedBlock(call, &token, kItemHolds, writeToFile, itemColumn, itemColumn);
    if (rc >= 0) {
      if (rc != HANDLER_OK) return HANDLER_FAILED;
    } else if (token == TOK_TEXT) {
      if (hasText(call.view())) sink.formatted(laidOut(call, layout, call.view()));
      token = call.next();
    } else if (token == TAG_E_LI) {
      if (!tagEndFollows(call))
        abortBlock(call, kCompLis, -msgno::kEndTagLIIsNotClosed, bifTagName(TAG_E_LI), msgno::kEndTagLIIsNotClosed);
      token = call.next();
    } else {
      *call.psToken = token;  // the list takes it
      return HANDLER_OK;
    }
  }
}

}  // namespace qvx::conv
