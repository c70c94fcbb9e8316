// The elements that the rules give a paragraph: headings of every level and
// the front- and back-matter headings, alerts, captions and examples.
#include "state/output.h"
#include "qvx/filt/spill.h"
#include "tags/tags.h"

namespace qvx::bifw {

using namespace qvx::filt;

namespace {

constexpr int32_t kCaptionSpace = 144;

// The element of a topic rule's level; empty for a level with none.
std::string HeadingName(int32_t level, bool bodyWritten) {
  if (level >= 0 && level <= 6) return "h" + IntToString(level);
  switch (level) {
    case 7: return bodyWritten ? "h1" : "synopsis";
    case 8: return bodyWritten ? "h1" : "preface";
    case 9: return "appendix";
    case 10: return "glossary";
    case 11: return bodyWritten ? "h1" : "abstract";
    default: return {};
  }
}

const char* AlertName(int32_t level) {
  static const char* const kAlerts[] = {"danger", "warning", "caution", "note"};
  return level >= 0 && level <= 3 ? kAlerts[level] : nullptr;
}

// The heading's number: the generated number, or the words the templates
// select; written as the "number" attribute and taken out of the text.
void WriteHeadingNumber(NavigatorType& nav) {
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
  if (number.empty()) return;
  WriteAttribute_CDATA("number", number, 0);
  if (match == 0)
    ClipFirstWords(1, number, {});
  else
    ClipFirstWords(match, nav.FirstWord, nav.SecondWord);
}

bool WriteHeading(StateType& state) {
  WriterState& w = Writer();
  NavigatorType& nav = state.Navigator;
  std::string name = HeadingName(nav.Level, w.WroteBody != 0);
  if (name.empty()) return false;
  if (nav.Level <= 6 && !w.WroteBody) WriteTag_BODY();
  if (name[0] == 'h') state.ParagraphAttribute.BorderCodes = 0;
  WriteNL(0);
  BeginTag(name, 0);
  WriteTag_ATTRS(0, false);
  WriteHeadingNumber(nav);
  EndTag(0);
  WriteNL(0);
  nav.FirstWord.clear();
  nav.SecondWord.clear();
  nav.WordCount = 0;
  if (nav.STFSeen) nav.CaptureBlocks = false;
  nav.WaitingForAWord = true;
  return true;
}

bool WriteAlert(StateType& state) {
  const char* name = AlertName(state.Navigator.Level);
  if (!name) return false;
  state.ParagraphAttribute.BorderCodes = 0;
  WriteNL(0);
  BeginTag(name, 0);
  WriteTag_ATTRS(0, false);
  EndTag(0);
  WriteNL(0);
  state.Navigator.EndGraphString = name;
  return true;
}

// A table caption comes before or after its table: before, it is held
// until the table is written; after, it is written and closes the table.
void WriteTableCaption(StateType& state) {
  TableDefinitionType& table = state.TableDefinition;
  if (!table.CaptionPending) {
    CloseBuffer(table.CaptionBuffer);
    table.CaptionBuffer = state.ParagraphBuffer;
    state.ParagraphBuffer = OpenBuffer(kMainParagraphSize);
    return;
  }
  table.CaptionPending = 0;
  WriteNL(0);
  BeginTag("tcap", 0);
  WriteAttribute_NUMBER("blines", kCaptionSpace, 0);
  EndTag(0);
  WriteNL(0);
  FromBufferToDocument(state.ParagraphBuffer);
  WriteTag_TABLE_EndInline(state);
}

bool WriteCaption(StateType& state) {
  if (state.Navigator.Level == 0) {
    WriteNL(0);
    BeginTag("figcap", 0);
    WriteTag_ATTRS(0, false, false);
    WriteAttribute_NUMBER("blines", kCaptionSpace, 0);
    EndTag(0);
    WriteNL(0);
    return true;
  }
  if (state.Navigator.Level == 1) {
    WriteTableCaption(state);
    return true;
  }
  return false;
}

bool WriteExample(StateType& state) {
  if (state.Navigator.Level != 2) return false;
  WriteNL(0);
  BeginTag("xmp", 0);
  WriteTag_ATTRS(0, false);
  EndTag(0);
  WriteNL(0);
  FromBufferToDocument(state.ParagraphBuffer);
  WriteNL(0);
  CloseInlineTag("xmp", 0);
  return true;
}

}  // namespace

int WriteNavigatorTag() {
  StateType* state = CurrentState();
  if (!state) return 0;
  NavigatorType& nav = state->Navigator;
  bool handled = false;
  switch (nav.RuleCategory) {
    case kTopicRule: handled = WriteHeading(*state); break;
    case kAlertRule: handled = WriteAlert(*state); break;
    case kCaptionRule: handled = WriteCaption(*state); break;
    case kFigureRule: handled = WriteExample(*state); break;
    default: break;
  }
  if (handled && nav.STFSeen) nav.RuleCategory = kNoRule;
  return handled ? 1 : 0;
}

void CloseNavigatorTag() {
  StateType* state = CurrentState();
  if (!state || state->Navigator.EndGraphString.empty()) return;
  WriteNL(0);
  CloseInlineTag(state->Navigator.EndGraphString, 0);
  state->Navigator.EndGraphString.clear();
}

void ClearPrematureNumbering() {
  StateType* state = CurrentState();
  if (!state) return;
  NavigatorType& nav = state->Navigator;
  if (nav.RuleCategory != kTopicRule || nav.AutoNumber.empty()) return;
  std::string number = nav.AutoNumber;
  NixTrailingSpaces(number);
  ClipFirstWords(1, number, {});
  nav.AutoNumber.clear();
}

}  // namespace qvx::bifw
