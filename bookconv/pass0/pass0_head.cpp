// Pass-0 handlers of the document head, the title page and front matter,
// headings, the tags that only mark structure, and page headers and
// footers.
#include "pass0_head.h"

#include <cctype>
#include <cstring>
#include <vector>

#include "ground/context/abort.h"
#include "bif/reader/bif_format.h"
#include "bif/reader/bif_tokenizer.h"
#include "ground/context/convmsg.h"
#include "handler_services.h"
#include "pass0_handlers.h"
#include "qvx/buildcmn/language.h"
#include "qvx/qvxmem.h"
#include "ground/context/stages.h"
#include "bif/format/textfmt_edit.h"
#include "qvx/msgnumbers.h"

namespace qvx::conv {

namespace {

// Passing this length only draws a message; what shortens a heading is kHeadingTextLimit in
// cutHeadingText.
constexpr size_t kLongHeading = 1024;  // longer heading texts are reported
constexpr size_t kMessageStart = 60;   // characters of a text that such messages quote

// ---- tags whose attributes make the whole record ----------------------------

struct AttributeLineTag {
  int16_t tag;
  // The attributes copied into the record. Any other attribute ends the build through
  // attributeLine's abort.
  std::vector<int32_t> kept;
  int16_t badAttribute;  // message (negative) and abort code
};

const AttributeLineTag kBifdoc{TAG_BIFDOC,
                               {ATTR_SEC, ATTR_COPYR, ATTR_FRONT, ATTR_CONTENTS, ATTR_FIGURES, ATTR_TABLES, ATTR_INDEX,
                                ATTR_PICTURE, ATTR_FORMULA, ATTR_NUMERICS, ATTR_SPCHARS, ATTR_TIPAGE, ATTR_LANGUAGE},
                               msgno::kBIFDOCTagHasAttributeItDoesNotTake};
const AttributeLineTag kVersion{TAG_VERSION, {ATTR_LEVEL, ATTR_CODEPAGE}, msgno::kVERSIONTagHasAttributeItDoesNotTake};
const AttributeLineTag kRevision{
    TAG_REVISION, {ATTR_ID, ATTR_CHAR, ATTR_DESC}, msgno::kREVISIONTagHasAttributeItDoesNotTake};
const AttributeLineTag kLDesc{
    TAG_LDESC, {ATTR_ID, ATTR_DOCID, ATTR_OBJECT, ATTR_OBJTYPE, ATTR_DATA}, msgno::kLDESCTagHasAttributeItDoesNotTake};
const AttributeLineTag kDocDesc{
    TAG_DOCDESC, {ATTR_ID, ATTR_NUM, ATTR_LEVEL}, msgno::kDOCDESCTagHasAttributeItDoesNotTake};

// An empty list keeps nothing, which is how the rows of tags without attributes refuse whatever
// they are given.
bool keeps(const std::vector<int32_t>& kept, int32_t code) {
  for (int32_t k : kept)
    if (k == code) return true;
  return false;
}

// The tag line: the tag start character and the name, then each kept
// attribute; BIFDOC repeats its tag start character and name before every
// attribute after the first, which is the form pass 1 reads.
int16_t attributeLine(const BlockCall& call, const AttributeLineTag& row) {
  // The opening has no tag end character; that is added once, after the last attribute, when the
  // line is written.
  const std::string opening = tagStart(call.g()) + bifTagName(row.tag);
  std::string line = opening;
  bool first = true;
  std::string refused;
  bool ok = readAttributes(
      call,
      [&](int32_t code, const std::string& value) {
        if (!keeps(row.kept, code)) return false;
        // With SEC and then LANGUAGE, BIFDOC's line becomes opening, SEC, opening, LANGUAGE, tag
        // end: one opening per attribute but a single end. Other tags get just the opening the
        // line began with.
        if (row.tag == TAG_BIFDOC && !first) line += opening;
        line += keptAttribute(code, value);
        first = false;
        // The language takes effect while the attributes are still being read, so default headings
        // looked up for later tags already use it.
        if (row.tag == TAG_BIFDOC && code == ATTR_LANGUAGE) setBookLanguage(call.conv, value);
        return true;
      },
      refused);
  if (!ok) abortBlock(call, kCompTok, -row.badAttribute, refused, row.badAttribute);
  // The record is written in one piece after all attributes were accepted, so a refused attribute
  // leaves no partial line in the output.
  BlockSink(call, 1).line(line + tagEnd(call.g()));
  return HANDLER_OK;
}

// ---- tags followed by a text of one line ---------------------------------------

enum class WithoutText { LineEnd, DefaultHeading, Fails };

// One row tells headingText how to treat a tag. The tag to be written is passed to headingText
// separately, so rows shared by several tags can hold 0 as their tag.
struct HeadingTag {
  int16_t tag;
  std::vector<int32_t> kept;
  bool layoutAttributes;  // BLINES, FLOFFSET, OFFSET and the borders are checked
  int16_t badAttribute;
  // Applies when the next token is not text, and also when it is text for which hasText is false.
  WithoutText withoutText;
  bool reportsLong;  // texts over 1024 characters are reported
};

// The one row that insists on text. Its message covers both faults, a refused attribute and a
// missing text, so headingText uses badAttribute for either.
const HeadingTag kAddress{TAG_ADDRESS,        {},   false, msgno::kADDRESSTagNeedsTextAndTakesNoAttributes,
                          WithoutText::Fails, false};
const HeadingTag kAuthor{TAG_AUTHOR, {}, false, msgno::kAUTHORTagTakesNoAttributes, WithoutText::LineEnd, false};
const HeadingTag kDate{TAG_DATE, {}, false, msgno::kDATETagTakesNoAttributes, WithoutText::LineEnd, false};
const HeadingTag kDocnum{TAG_DOCNUM,           {ATTR_LEVEL}, false, msgno::kDOCNUMTagHasAttributeItDoesNotTake,
                         WithoutText::LineEnd, false};
const HeadingTag kTicomment{TAG_TICOMMENT,        {},   false, msgno::kTICOMMENTTagTakesNoAttributes,
                            WithoutText::LineEnd, false};
const HeadingTag kTitle{
    TAG_TITLE, {ATTR_STITLE}, false, msgno::kTITLETagHasAttributeItDoesNotTake, WithoutText::LineEnd, false};
const HeadingTag kTipage{
    TAG_TIPAGE, {ATTR_ID, ATTR_NUMBER}, false, msgno::kTIPAGETagHasAttributeItDoesNotTake, WithoutText::DefaultHeading,
    false};
const HeadingTag kToc{
    TAG_TOC, {ATTR_ID, ATTR_NUMBER}, false, msgno::kTOCTagHasAttributeItDoesNotTake, WithoutText::DefaultHeading,
    false};
const HeadingTag kFiglist{TAG_FIGLIST, {}, false, msgno::kFIGLISTTagTakesNoAttributes, WithoutText::DefaultHeading,
                          false};
const HeadingTag kTlist{TAG_TLIST, {}, false, msgno::kTLISTTagTakesNoAttributes, WithoutText::DefaultHeading, false};
const HeadingTag kIndex{TAG_INDEX, {}, false, msgno::kINDEXTagTakesNoAttributes, WithoutText::DefaultHeading, true};
// Shared by the five front and back matter sections. It differs from kHeading only in the
// missing-text case: a section gets the language's own heading, while a heading level just ends
// its line.
const HeadingTag kSection{
    0,   {ATTR_ID, ATTR_NUMBER}, true, msgno::kHeadingOrFrontMatterSectionTagHasAttribute, WithoutText::DefaultHeading,
    true};
const HeadingTag kHeading{
    0, {ATTR_ID, ATTR_NUMBER}, true, msgno::kHeadingOrFrontMatterSectionTagHasAttribute, WithoutText::LineEnd, true};

// Accepted on headings and sections, checked, and without effect on the record.
bool takeLayoutAttribute(const MessageSink& sink, int32_t code, const std::string& value) {
  switch (code) {
    // The converted numbers are dropped here and below; the calls are made only for the checks
    // they do on the value.
    case ATTR_BLINES:
      linesOf(numberOf(value));
      return true;
    case ATTR_FLOFFSET:
    case ATTR_OFFSET:
      columnsOf(numberOf(value));
      return true;
    // Whatever is not one of the three layout attributes is offered to a throwaway Borders object,
    // whose answer decides whether the attribute is accepted or refused.
    default: {
      Borders checked;
      return checked.take(sink, code, value);
    }
  }
}

// The tag's code, judged from the tag text the token holds.
int16_t tagOfToken(const BlockCall& call) {
  // Call this before any further token is read: call.text() shows the tag only until call.next()
  // replaces it with the following token.
  const unsigned char* text = reinterpret_cast<const unsigned char*>(call.text());
  const TagMarks marks = tagMarks(call.g());
  return isBIFTag(text, marks.start, marks.end);
}

// Finishes the line that headingText has begun with the tag, so each path through here must end
// that line.
void writeHeadingText(const BlockCall& call, const HeadingTag& row, const std::string& text) {
  // The length is that of the text as read, before trimming and cutting: 1024 characters pass
  // silently, 1025 are reported.
  if (row.reportsLong && text.size() > kLongHeading)
    convMessage(call.conv.sink, kCompTok, msgno::kHeadingTextIsLongerThan1024Characters, "%s",
                text.substr(0, kMessageStart).c_str());
  // Only the head of the text is kept: the tag line stays within a book record.
  size_t first = 0;
  while (first < text.size() && isWhitespace(static_cast<unsigned char>(text[first]))) ++first;
  // Both ends are trimmed before the cut, so surrounding blanks do not use up the length that
  // cutHeadingText allows.
  const std::string kept = cutHeadingText(call.conv, trimmedTrailing(text.substr(first)));
  Layout layout;
  // The assignment also sets the width in the conversion's pass-0 state, where it stays after this
  // heading is done.
  layout.width = call.conv.pass0.layoutWidth = kHeadingWidth;
  layout.allowBreak = true;
  const std::string lines = layoutText(call, layout, kept);
  const BlockSink sink(call, 1);
  // Layout can yield nothing; the tag line is still open then and has to be ended here.
  if (lines.empty())
    sink.endLine();
  else
    sink.formatted(lines);
}

// The tag line with its kept attributes, then on the same line the text that
// follows, the section's default heading, or nothing. Returns the token
// after the tag's text (the token that follows the tag when it has none).
int16_t headingText(const BlockCall& call, const HeadingTag& row, int16_t tag, bool readAhead) {
  std::string line = tagStart(call.g()) + bifTagName(tag);
  std::string refused;
  bool ok = readAttributes(
      call,
      [&](int32_t code, const std::string& value) {
        // Kept attributes go into the line. Layout attributes are accepted only where the row
        // allows them, and then add nothing to the line.
        if (keeps(row.kept, code)) {
          line += keptAttribute(code, value);
          return true;
        }
        return row.layoutAttributes && takeLayoutAttribute(call.conv.sink, code, value);
      },
      refused);
  if (!ok) abortBlock(call, kCompTok, -row.badAttribute, refused, row.badAttribute);
  const BlockSink sink(call, 1);
  // Written without a line end, because the heading text belongs on the same line. Each branch
  // below that goes on must close it: the laid-out text, the default heading, or a bare line end.
  sink.text(line + tagEnd(call.g()));

  int16_t next = call.next();
  if (next == TOK_TEXT && hasText(call.text())) {
    writeHeadingText(call, row, call.text());
    // Without read-ahead the text token itself is returned and the token after it stays unread for
    // the caller's next read. HandleAddress works this way and ignores the returned code.
    return readAhead ? call.next() : next;
  }
  switch (row.withoutText) {
    case WithoutText::Fails:
      // There is no break here: the case relies on abortBlock not returning, otherwise control
      // would run on into the default heading.
      abortBlock(call, kCompTok, -row.badAttribute, bifTagName(tag), row.badAttribute);
    case WithoutText::DefaultHeading:
      sink.line(BifNLVString(call.conv, tag));
      break;
    case WithoutText::LineEnd:
      sink.endLine();
      break;
  }
  return next;
}

// Hands the token after the heading to the caller, as the read-ahead handlers must. The result is
// always HANDLER_OK, since headingText reports its errors by aborting instead of by a return code.
int16_t readAheadHeading(const BlockCall& call, const HeadingTag& row, int16_t tag) {
  *call.psToken = headingText(call, row, tag, true);
  return HANDLER_OK;
}

// ---- page headers and footers ---------------------------------------------------

struct PageBlock {
  int16_t tag, endTag;
  // Both numbers are stored already negated, unlike badAttribute in the tables above, which is
  // negated where the message is written.
  int badAttribute, badEnd;
};
const PageBlock kHeaderBlock{TAG_HEADER, TAG_E_HEADER, -msgno::kHEADERTagTakesOnlyAttributePAGE,
                             -msgno::kEndTagHEADERIsNotClosed};
const PageBlock kFooterBlock{TAG_FOOTER, TAG_E_FOOTER, -msgno::kFOOTERTagTakesOnlyAttributePAGE,
                             -msgno::kEndTagFOOTERIsNotClosed};

// Any code but TAG_HEADER gives the footer block, so callers must pass one of the two opening
// tags.
const PageBlock& pageBlock(int16_t tag) { return tag == TAG_HEADER ? kHeaderBlock : kFooterBlock; }

void openPageBlock(const BlockCall& call, const PageBlock& block) {
  std::string refused;
  // PAGE is accepted whatever its value, and the value is not used, since the whole block is
  // dropped.
  if (!readAttributes(call, [](int32_t code, const std::string&) { return code == ATTR_PAGE; }, refused))
    abortBlock(call, kCompTok, block.badAttribute, refused, -msgno::kBookBuildWasStopped);
}

// Drops everything up to the block's end tag. Headers and footers nested in
// it are dropped the same way; they are kept on a list rather than handled
// by recursion, so that no depth of nesting exhausts the stack.
int16_t dropPageBlock(const BlockCall& call, int16_t tag) {
  // The last entry is the innermost open block. For HEADER, FOOTER, /FOOTER, /HEADER the list
  // grows from one entry to two, then shrinks to one and to none, which ends the loop.
  std::vector<const PageBlock*> open{&pageBlock(tag)};
  openPageBlock(call, *open.back());
  while (!open.empty()) {
    int16_t next = call.next();
    if (next == TOK_EOF) return HANDLER_OK;
    if (next == TAG_HEADER || next == TAG_FOOTER) {
      open.push_back(&pageBlock(next));
      openPageBlock(call, *open.back());
    } else if (next == open.back()->endTag) {
      // Only the end tag of the innermost open block gets here. A /HEADER met while a FOOTER is
      // innermost is dropped like any other content and closes nothing.
      if (!tagEndFollows(call))
        abortBlock(call, kCompTok, open.back()->badEnd, bifTagName(next), -msgno::kBookBuildWasStopped);
      open.pop_back();
    }
  }
  return HANDLER_OK;
}

// Returns which field of the language data holds the tag's heading, not the text, so the choice
// needs no loaded data. Null means that the tag has no default heading.
char* LANGDATA::*defaultHeadingOf(int16_t tag) {
  switch (tag) {
    case TAG_TOC: return &LANGDATA::pTOC;
    case TAG_FIGLIST: return &LANGDATA::pFigList;
    case TAG_TLIST: return &LANGDATA::pTList;
    case TAG_TIPAGE: return &LANGDATA::pTPage;
    case TAG_ABSTRACT: return &LANGDATA::pAbstractDes;
    case TAG_SYNOPSIS: return &LANGDATA::pSynopsisDes;
    case TAG_APPENDIX: return &LANGDATA::pAppendixDes;
    case TAG_PREFACE: return &LANGDATA::pPrefaceDes;
    case TAG_INDEX: return &LANGDATA::pIndexDes;
    case TAG_GLOSSARY: return &LANGDATA::pGlossaryDes;
    default: return nullptr;
  }
}

}  // namespace

// ---- services -----------------------------------------------------------------------

std::string cutHeadingText(const ConverterState& conv, const std::string& text) {
  // A text of exactly the limit is returned unchanged and without a message.
  if (text.size() <= kHeadingTextLimit) return text;
  const TagMarks marks = tagMarks(conv.g);
  size_t cut = 0;
  // Here cut stands at the start of the text, after a plain character or after a whole tag, never
  // inside one. If a tag of 6 characters begins 3 before the limit, end lands 3 past it, the loop
  // stops, and the result is 3 characters shorter than the limit.
  while (cut < kHeadingTextLimit) {
    size_t end = cut + 1;
    // A start character that opens no known tag counts as one plain character, so end is set back
    // in case tagAtPos moved it.
    if (static_cast<unsigned char>(text[cut]) == marks.start && tagAtPos(text, cut, marks, end) == TOK_TEXT)
      end = cut + 1;
    if (end > kHeadingTextLimit) break;  // a tag that would be cut stays out whole
    cut = end;
  }
  convMessage(conv.sink, kCompTok, msgno::kHeadingOrTitlePageTextIsTooLong, "%s",
              text.substr(0, kMessageStart).c_str());
  return text.substr(0, cut);
}

// Loads the language data afresh for each call and releases it before returning. The result is
// empty when the tag has no default heading or the language supplies none.
std::string BifNLVString(const ConverterState& conv, int16_t tagCode) {
  const Q7Global& g = conv.g;
  const char* language = g.puzLanguage != nullptr ? g.puzLanguage : "ENU";
  LANGDATA* node = nullptr;
  uint16_t count = 0;
  // Only 437 is passed on as it is; any other code page, such as 1252, asks for the 850 texts.
  const uint32_t codePage = g.sCodePage == 437 ? 437 : 850;
  if (GetLangInfoCP(&node, language, &count, "", codePage) != 0 || node == nullptr) {
    FreeLangInfo(node);
    // The node is already released here and the code below reads it, so this relies on q7bFail not
    // returning.
    q7bFail(conv.sink, msgno::kDictionaryOfBooksLanguageIsNotInstalled, "%s", language);
  }
  std::string heading;
  if (char* LANGDATA::*member = defaultHeadingOf(tagCode); member != nullptr && node->*member != nullptr)
    heading = node->*member;
  // The heading is a copy by now, so releasing the data it came from does not affect it.
  FreeLangInfo(node);
  return heading;
}

// Turns a value such as 'enu', quotes included, into ENU and makes it the language of the whole
// conversion.
void setBookLanguage(ConverterState& conv, const std::string& value) {
  std::string language = value;
  auto isQuote = [](char c) { return c == '\'' || c == '"'; };
  if (!language.empty() && isQuote(language.front())) language.erase(0, 1);
  // Emptiness is tested again because a value of a single quote character is already empty after
  // the first removal.
  if (!language.empty() && isQuote(language.back())) language.pop_back();
  // The cast matters for characters above 127: std::toupper is undefined for negative values,
  // which a plain char may hold.
  for (char& c : language) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // The global state keeps only a pointer, so the text is copied into the conversion's pool; the
  // local string ends with this function.
  conv.g.puzLanguage = conv.pool.copy(language.c_str());
  // The index sorts by the book's language.
  if (conv.stages.initIndex != nullptr) conv.stages.initIndex(conv, conv.g.puzLanguage);
}

// ---- handlers -----------------------------------------------------------------------

int16_t HandleBifdoc(const BlockCall& call) {
  return attributeLine(call, kBifdoc);
}
int16_t HandleVersion(const BlockCall& call) {
  return attributeLine(call, kVersion);
}
int16_t HandleRevision(const BlockCall& call) {
  return attributeLine(call, kRevision);
}
int16_t HandleLDesc(const BlockCall& call) {
  return attributeLine(call, kLDesc);
}
int16_t HandleDocDesc(const BlockCall& call) {
  return attributeLine(call, kDocDesc);
}

int16_t HandleAddress(const BlockCall& call) {
  headingText(call, kAddress, TAG_ADDRESS, false);
  return HANDLER_OK;
}

#define QVX_HEADING_HANDLER(name, row, tag)                                                        \
  int16_t name(const BlockCall& call) { \
    return readAheadHeading(call, row, tag);                                             \
  }
QVX_HEADING_HANDLER(HandleAuthor, kAuthor, TAG_AUTHOR)
QVX_HEADING_HANDLER(HandleDate, kDate, TAG_DATE)
QVX_HEADING_HANDLER(HandleDocnum, kDocnum, TAG_DOCNUM)
QVX_HEADING_HANDLER(HandleTicomment, kTicomment, TAG_TICOMMENT)
QVX_HEADING_HANDLER(HandleTitle, kTitle, TAG_TITLE)
QVX_HEADING_HANDLER(HandleTipage, kTipage, TAG_TIPAGE)
QVX_HEADING_HANDLER(HandleToc, kToc, TAG_TOC)
QVX_HEADING_HANDLER(HandleFiglist, kFiglist, TAG_FIGLIST)
QVX_HEADING_HANDLER(HandleTlist, kTlist, TAG_TLIST)
QVX_HEADING_HANDLER(HandleIndex, kIndex, TAG_INDEX)
#undef QVX_HEADING_HANDLER

// One handler serves the five sections and the ten heading levels: the tag
// comes from the token.
int16_t HandleTopics(const BlockCall& call) {
  // The argument is evaluated before readAheadHeading starts reading attributes, while the token
  // still holds the tag text.
  return readAheadHeading(call, kSection, tagOfToken(call));
}
int16_t HandleHeaders(const BlockCall& call) {
  return readAheadHeading(call, kHeading, tagOfToken(call));
}

// Writes nothing, but still reads the attributes so that they do not remain in the input. The font
// attributes are accepted on every discarded tag, not just on FONT; any other one aborts the
// build.
int16_t HandleDiscard(const BlockCall& call) {
  std::string refused;
  auto fontAttribute = [](int32_t code, const std::string&) {
    return code == ATTR_NAME || code == ATTR_SIZE || code == ATTR_FAMILY || code == ATTR_LHEIGHT ||
           code == ATTR_LSPACING;
  };
  if (!readAttributes(call, fontAttribute, refused))
    abortBlock(call, kCompTok, -msgno::kTagThatOnlyMarksStructureHasAttributeIt, refused, -msgno::kBookBuildWasStopped);
  return HANDLER_OK;
}

int16_t HandleHeader(const BlockCall& call) {
  return dropPageBlock(call, TAG_HEADER);
}
int16_t HandleFooter(const BlockCall& call) {
  return dropPageBlock(call, TAG_FOOTER);
}

}  // namespace qvx::conv
