// The elements that the rules give a paragraph: headings of every level and
// the front- and back-matter headings, alerts, captions and examples.
#include "qvx/bif/writer.h"
#include "state/output.h"
#include "qvx/filt/icfread.h"
#include "qvx/filt/spill.h"
#include "tags/tags.h"

namespace qvx::bifw {

using namespace qvx::filt;

namespace {

// The same amount that the list code counts for one empty paragraph.
constexpr int32_t kCaptionSpace = 144;
// Characters past this length are left out of the captured words and number, but still reach the
// paragraph.
constexpr size_t kMaxCapture = 255;

constexpr int kNoTag = -1;

// The element of a topic rule's level; none for a level without one.
int HeadingTag(int32_t level, bool bodyWritten) {
  // Relies on the tags from TAG_H0 to TAG_H6 being numbered in sequence. Levels 7, 8 and 11 below
  // give front matter only until the body is open, and a first-level heading afterwards.
  if (level >= 0 && level <= 6) return TAG_H0 + level;
  switch (level) {
    case 7: return bodyWritten ? TAG_H1 : TAG_SYNOPSIS;
    case 8: return bodyWritten ? TAG_H1 : TAG_PREFACE;
    case 9: return TAG_APPENDIX;
    case 10: return TAG_GLOSSARY;
    case 11: return bodyWritten ? TAG_H1 : TAG_ABSTRACT;
    default: return kNoTag;
  }
}

bool IsNumberedHeading(int tag) { return tag >= TAG_H0 && tag <= TAG_H9; }

struct AlertTags {
  int start, end;
};

// Danger, warning, caution and note, by the alert rule's level.
const AlertTags* AlertTagsOf(int32_t level) {
  static const AlertTags kAlerts[] = {{TAG_DANGER, TAG_E_DANGER},
                                      {TAG_WARNING, TAG_E_WARNING},
                                      {TAG_CAUTION, TAG_E_CAUTION},
                                      {TAG_NOTE, TAG_E_NOTE}};
  // The level is the index into the table, so the order of its rows matters. Any other level gives
  // null, and the paragraph then gets no alert.
  return level >= 0 && level <= 3 ? &kAlerts[level] : nullptr;
}

// The heading's number: the generated number, or the words the templates
// select; written as the "number" attribute and taken out of the text.
void WriteHeadingNumber(WriterState& w, NavigatorType& nav) {
  // The attribute goes to the document while the heading's text still waits in the paragraph
  // buffer, which is why the number can still be clipped from it. This must run between BeginTag
  // and EndTag.
  int match = TemplateMatch(nav.FirstWord, nav.SecondWord, nav.NumberTemplate,
                            nav.KeywordTemplate);
  std::string number;
  if (match == 0) {
    number = nav.AutoNumber;
  } else if (match == 1) {
    number = nav.FirstWord;
  } else if (match == 2) {
    number = nav.SecondWord;
  } else {
    number = nav.FirstWord + " " + nav.SecondWord;
  }
  NixTrailingSpaces(number);
  // Without a number there is no attribute, and the text stays as it is.
  if (number.empty()) return;
  WriteAttribute_CDATA(w, ATTR_NUMBER, number, 0);
  if (match == 0)
    ClipFirstWords(w, 1, number, {});
  else
    ClipFirstWords(w, match, nav.FirstWord, nav.SecondWord);
}

bool WriteHeading(WriterState& w, StateType& state) {
  NavigatorType& nav = state.Navigator;
  int tag = HeadingTag(nav.Level, w.WroteBody != 0);
  if (tag == kNoTag) return false;
  // Levels 0 to 6 belong in the body, so it is opened before the heading's own tag begins.
  if (nav.Level <= 6 && !w.WroteBody) WriteTag_BODY(w);
  // Must come before WriteTag_ATTRS, which writes the paragraph's attributes.
  if (IsNumberedHeading(tag)) state.ParagraphAttribute.BorderCodes = 0;
  WriteNL(w, 0);
  BeginTag(w, tag, 0);
  WriteTag_ATTRS(w, 0, false);
  WriteHeadingNumber(w, nav);
  EndTag(w, 0);
  WriteNL(w, 0);
  // The word state is reset as a whole: with a count of 0 and no word awaited,
  // CaptureHeadingCharacter would put the next characters into the second word. AutoNumber is not
  // cleared here.
  nav.FirstWord.clear();
  nav.SecondWord.clear();
  nav.WordCount = 0;
  if (nav.STFSeen) nav.CaptureBlocks = false;
  nav.WaitingForAWord = true;
  return true;
}

bool WriteAlert(WriterState& w, StateType& state) {
  const AlertTags* alert = AlertTagsOf(state.Navigator.Level);
  if (!alert) return false;
  state.ParagraphAttribute.BorderCodes = 0;
  WriteNL(w, 0);
  BeginTag(w, alert->start, 0);
  WriteTag_ATTRS(w, 0, false);
  EndTag(w, 0);
  WriteNL(w, 0);
  // Only the start tag is written now; CloseNavigatorTag writes this one when the alert ends.
  state.Navigator.EndGraphString = writtenTag(alert->end);
  return true;
}

// A table caption comes before or after its table: before, it is held
// until the table is written; after, it is written and closes the table.
void WriteTableCaption(WriterState& w, StateType& state) {
  TableDefinitionType& table = state.TableDefinition;
  // No table is waiting for a caption, so this one is for a table to come. The paragraph buffer
  // itself becomes the caption buffer and a new one takes its place, without copying; a caption
  // still held from before is discarded.
  if (!table.CaptionPending) {
    CloseBuffer(table.CaptionBuffer);
    table.CaptionBuffer = state.ParagraphBuffer;
    state.ParagraphBuffer = OpenBuffer(kMainParagraphSize);
    return;
  }
  table.CaptionPending = 0;
  WriteNL(w, 0);
  BeginTag(w, TAG_TCAP, 0);
  WriteAttribute_NUMBER(w, ATTR_BLINES, kCaptionSpace, 0);
  EndTag(w, 0);
  WriteNL(w, 0);
  // The text has to be moved here, between the caption tag and the end of the table, instead of
  // being left for the caller.
  FromBufferToDocument(w, state.ParagraphBuffer);
  WriteTag_TABLE_EndInline(w, state);
}

bool WriteCaption(WriterState& w, StateType& state) {
  // A figure caption gets only its start tag here; its text stays in the paragraph buffer.
  if (state.Navigator.Level == 0) {
    WriteNL(w, 0);
    BeginTag(w, TAG_FIGCAP, 0);
    WriteTag_ATTRS(w, 0, false, false);
    WriteAttribute_NUMBER(w, ATTR_BLINES, kCaptionSpace, 0);
    EndTag(w, 0);
    WriteNL(w, 0);
    return true;
  }
  if (state.Navigator.Level == 1) {
    WriteTableCaption(w, state);
    return true;
  }
  return false;
}

// Unlike a heading or alert, an example is finished in one call: its text is moved to the document
// and the element closed, so the paragraph buffer is empty on return.
bool WriteExample(WriterState& w, StateType& state) {
  if (state.Navigator.Level != 2) return false;
  WriteNL(w, 0);
  BeginTag(w, TAG_XMP, 0);
  WriteTag_ATTRS(w, 0, false);
  EndTag(w, 0);
  WriteNL(w, 0);
  FromBufferToDocument(w, state.ParagraphBuffer);
  WriteNL(w, 0);
  CloseInlineTag(w, TAG_E_XMP, 0);
  return true;
}

}  // namespace

// Answers 1 when the rule was carried out, which includes a table caption that is only held, and 0
// when the category or level has no element.
int WriteNavigatorTag(WriterState& w) {
  StateType* state = CurrentState(w);
  if (!state) return 0;
  NavigatorType& nav = state->Navigator;
  bool handled = false;
  switch (nav.RuleCategory) {
    case kTopicRule: handled = WriteHeading(w, *state); break;
    case kAlertRule: handled = WriteAlert(w, *state); break;
    case kCaptionRule: handled = WriteCaption(w, *state); break;
    case kFigureRule: handled = WriteExample(w, *state); break;
    default: break;
  }
  // A rule that was carried out is dropped once STFSeen is set, so a later call does not write its
  // element again. A rule that was not handled keeps its category.
  if (handled && nav.STFSeen) nav.RuleCategory = kNoRule;
  return handled ? 1 : 0;
}

void CloseNavigatorTag(WriterState& w) {
  StateType* state = CurrentState(w);
  if (!state || state->Navigator.EndGraphString.empty()) return;
  WriteNL(w, 0);
  PutChar(w, '<', 0);
  PutString(w, state->Navigator.EndGraphString, 0);
  EndTag(w, 0);
  // Clearing the string makes a second call do nothing.
  state->Navigator.EndGraphString.clear();
}

namespace {

// Out of line: every text character passes the capture's checks, few are kept.
[[gnu::noinline]] void Capture(std::string& block, int c) {
  if (block.size() < kMaxCapture) block.push_back(static_cast<char>(c));
}

}  // namespace

void CaptureHeadingCharacter(StateType& state, int c) {
  static const int32_t kBMT = StrToIcfCode("BMT");
  NavigatorType& nav = state.Navigator;
  if (!nav.CaptureBlocks) return;
  // Taken before the checks below, so the generated number also keeps its spaces and what is
  // skipped for the words. That is why its users trim trailing spaces.
  if (nav.AutoNumberingOn) Capture(nav.AutoNumber, c);
  if (state.WaitingForThisICFToTerminate == kBMT) return;
  if (c == ' ' || c == 0) {
    nav.WaitingForAWord = true;
    return;
  }
  // For "Chapter 3 Intro", 'C' raises the count to 1 and '3' raises it to 2. 'I' then returns with
  // a word still awaited, so the rest of the heading is ignored. Several spaces in a row count as
  // one break.
  if (nav.WaitingForAWord) {
    if (nav.WordCount >= 2) return;  // both words are complete
    ++nav.WordCount;
    nav.WaitingForAWord = false;
  }
  Capture(nav.WordCount == 1 ? nav.FirstWord : nav.SecondWord, c);
}

// Takes a generated number back out of a topic heading's paragraph and forgets it, so
// WriteHeadingNumber can no longer fall back on it. The captured words are left alone.
void ClearPrematureNumbering(WriterState& w) {
  StateType* state = CurrentState(w);
  if (!state) return;
  NavigatorType& nav = state->Navigator;
  if (nav.RuleCategory != kTopicRule || nav.AutoNumber.empty()) return;
  std::string number = nav.AutoNumber;
  NixTrailingSpaces(number);
  ClipFirstWords(w, 1, number, {});
  nav.AutoNumber.clear();
}

}  // namespace qvx::bifw
