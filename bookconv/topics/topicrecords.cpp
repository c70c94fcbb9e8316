// The records of a topic: menu, identification, links, summary, heading,
// and the generated bodies of the contents, caption lists and title page.
#include "topicrecords.h"

#include <cstring>

#include "ground/context/convmsg.h"
#include "header/headerlists.h"
#include "index/index.h"
#include "header/header.h"
#include "workfiles/recordline.h"
#include "pass1/reflow.h"
#include "pass1/registries.h"
#include "ground/words/vocab.h"
#include "qvx/msgnumbers.h"

namespace qvx::conv {

namespace {

// The book lines of generated topics begin with this.
const std::string kLineStart = "   ";
// A caption line begins with four blanks; its select run starts there.
const std::string kCaptionStart = "    ";
// A "cfont " record that has grown past this is written and another begun.
constexpr size_t kFontRecordLimit = 240;
// Characters of a cut text shown in its message.
constexpr size_t kShownText = 40;

int captionCount(const CaptionNode* list) {
  int n = 0;
  for (; list != nullptr; list = list->pNextNode) ++n;
  return n;
}

// start + text, the text cut (with message 5377 when report) so that the
// record fits.
std::string bookLine(const MessageSink& sink, const std::string& start, const std::string& text, bool report) {
  const size_t room = kIntRecordLimit - start.size();
  if (text.size() <= room) return start + text;
  if (report)
    convMessage(sink, kCompDriver, msgno::kHeadingOrTitlePageTextIsTooLong, "%s", text.substr(0, kShownText).c_str());
  return start + text.substr(0, room);
}

// "cfont " records marking every word of a book line with highlight 2.
void boldWords(const std::string& line, std::vector<std::string>& out) {
  std::string record = "cfont ";
  bool any = false;
  for (size_t i = kLineStart.size(); i < line.size();) {
    if (line[i] == ' ') {
      ++i;
      continue;
    }
    size_t end = line.find(' ', i);
    if (end == std::string::npos) end = line.size();
    if (record.size() > kFontRecordLimit) {
      out.push_back(record);
      record = "cfont ";
    }
    record += std::to_string(i) + " " + std::to_string(end - i) + " 2 ";
    any = true;
    i = end;
  }
  if (any) out.push_back(record);
}

bool isBookLine(const std::string& record) { return record.compare(0, kLineStart.size(), kLineStart) == 0; }

class TopicWriter {
 public:
  TopicWriter(ConverterState& state, TopicNode& topic)
      : state_(state), g_(state.g), uni_(state.uni), topic_(topic), quick_(state.info != nullptr &&
                                                                            state.info->bQuickBuild == 1) {}

  const char* word(int index) const { return uni_.ppuzUMisc[index]; }
  std::string number(int value) const { return decimal(static_cast<uint32_t>(value < 0 ? 0 : value), uni_); }
  const char* key(const TopicNode* t) const { return t != nullptr && t->puzTopicKey ? t->puzTopicKey : ""; }
  const char* title(const TopicNode* t) const { return t->puzTopicText != nullptr ? t->puzTopicText : ""; }

  void put(const std::string& record) {
    PutLine(state_, record.c_str(), static_cast<int>(record.size()), state_.io.fhOutFile);
  }

  void write(const char* heading) {
    menu();
    put(word(misc::kSH) + std::string(key(&topic_)));
    put(word(misc::kTopicn) + number(topic_.sTopicNum));
    put(word(misc::kParent) + std::string(key(topic_.pParent)));
    put(word(misc::kForwardLevel) + std::string(key(topic_.pForward)));
    put(word(misc::kBackLevel) + std::string(key(topic_.pBackward)));
    const int lines = summaryLines(state_, topic_);
    const std::string l = number(lines);
    put(word(misc::kSummary) + l + word(misc::kBlank) + number(childCount(topic_)) + word(misc::kBlank) + l);
    if (topic_.sTopicType != kTopicFront) put(heading);
    if (topic_.puzTopicID != nullptr) {
      const char* real = GetRealID(topic_.puzTopicID, g_);
      put(std::string(word(misc::kSR)) + word(misc::kHDR) + (real != nullptr ? upper(real) : topic_.puzTopicID));
    }
    put(word(misc::kST) + std::string(title(&topic_)));
    const TopicNode* next = topic_.pNextTopic;
    if (topic_.sActualTopicLevel == 0 && next != nullptr && next->sNumLines == 0 && topic_.sTopicType != kTopicToc)
      put(word(misc::kSpaceRecord));
    body();
  }

 private:
  // The siblings' menu, before the first child of a topic.
  void menu() {
    if (topic_.pParent == nullptr || topic_.pBackward != nullptr) return;
    put(word(misc::kBlank));
    put(word(misc::kMenu));
    for (const TopicNode* t = &topic_; t != nullptr; t = t->pForward)
      put(word(misc::kMItem) + std::string(key(t)) + word(misc::kBlank) + title(t));
    put(word(misc::kEMenu));
  }

  void body() {
    switch (topic_.sTopicType) {
      case kTopicIndex: generated(blk::kIndex, &TopicWriter::index, false); break;
      case kTopicToc: generated(blk::kToc, &TopicWriter::contents, true); break;
      case kTopicFigList: generated(blk::kFiglist, &TopicWriter::figures, true); break;
      case kTopicTList: generated(blk::kTlist, &TopicWriter::tables, true); break;
      case kTopicTitle: generated(blk::kTipage, &TopicWriter::titlePage, false); break;
      default:
        if (topic_.sNumLines == 0) put(word(misc::kBlank));
    }
  }

  // A generated body inside its reflow records. A full build takes them
  // from the pass-1 file (its end record too when pass 1 ended the block at
  // once); a quick build, which reads no pass-1 records, writes both.
  void generated(int16_t tag, void (TopicWriter::*content)(), bool endedAtOnce) {
    if (quick_) {
      ReflowNode* block = BeginReflowState(state_, state_.io.fhOutFile, nullptr, tag, kReflowOff, 0, 0);
      (this->*content)();
      EndReflowState(state_, state_.io.fhOutFile, block);
      return;
    }
    copyReflowRecord();
    (this->*content)();
    if (endedAtOnce) copyReflowRecord();
  }

  // Copies the next pass-1 record when it is a reflow record; any other
  // record stays in the pass-1 file for pass 2.
  void copyReflowRecord() {
    FILE* in = state_.io.fhInFile;
    if (in == nullptr) return;
    const long at = std::ftell(in);
    char line[kIntRecordLimit + 2];
    const int16_t n = GetLine(state_, line, kIntRecordLimit, in);
    if (n < 0) return;
    const char* cz = word(misc::kCz);
    if (n <= kIntRecordLimit && std::strncmp(line, cz, std::strlen(cz)) == 0) {
      PutLine(state_, line, n, state_.io.fhOutFile);
    } else if (at >= 0) {
      std::fseek(in, at, SEEK_SET);
    }
  }

  void index() {
    IndexHeadingTexts headings;
    headings.spChars = firstHeaderText(g_, kListSpChars);
    headings.numerics = firstHeaderText(g_, kListNumerics);
    Output_Index(bookIndex(state_), headings, state_, state_.io.fhOutFile);
  }

  void contents() {
    static const char* const kTocDefs[] = {"0 1 0 2", "1 1 0 2", "2 0 0", "3 0 2", "4 0 4", "5 0 6", "6 0 8"};
    for (const char* def : kTocDefs) put(word(misc::kTocDef) + std::string(def));
    for (const TopicNode* t = g_.pTopicAnchor; t != nullptr; t = t->pNextTopic)
      put(word(misc::kTocE) + number(t->sActualTopicLevel) + word(misc::kBlank) + number(t->sTopicLevel) +
          word(misc::kBlank) + key(t) + word(misc::kBlank) + title(t));
  }

  void captions(const CaptionNode* list) {
    for (; list != nullptr; list = list->pNextNode) {
      const std::string line = bookLine(state_.sink, kCaptionStart, list->pCaptionText, true);
      // A quick build writes no text, so the captioned blocks are not in the
      // file: a link to them would lead nowhere.
      if (!quick_) {
        put(word(misc::kCSelect) + std::string(word(misc::kDigit4)) + word(misc::kBlank) +
            number(static_cast<int>(line.size() - kCaptionStart.size())) + word(misc::kBlank) + list->pCaptionID);
      }
      put(line);
    }
  }
  void figures() { captions(g_.pFigAnchor); }
  void tables() { captions(g_.pTblAnchor); }

  void titlePage() {
    for (const std::string& record : titlePageRecords(state_, true)) put(record);
  }

  ConverterState& state_;
  Q7Global& g_;
  const Q7UniStrings& uni_;
  TopicNode& topic_;
  bool quick_;
};

}  // namespace

int childCount(const TopicNode& topic) {
  const TopicNode* child = topic.pNextTopic;
  if (child == nullptr || child->pBackward != nullptr || child->pParent != &topic) return 0;
  int n = 0;
  for (; child != nullptr; child = child->pForward) ++n;
  return n;
}

std::vector<std::string> titlePageRecords(const ConverterState& state, bool report) {
  const Q7Global& g = state.g;
  auto bookLine = [report, &state](const std::string& start, const std::string& text) {
    return qvx::conv::bookLine(state.sink, start, text, report);
  };
  std::vector<std::string> out;
  auto block = [&](int list) {
    const std::vector<std::string> all = headerTexts(g, list);
    for (const std::string& text : all) out.push_back(bookLine(kLineStart, text));
    if (!all.empty()) out.push_back(kLineStart);
  };
  const std::vector<std::string> titles = headerTexts(g, kListTitle);
  for (const std::string& text : titles) {
    const std::string line = bookLine(kLineStart, decodeTagStart(text, g));
    boldWords(line, out);
    out.push_back(line);
  }
  if (!titles.empty()) out.push_back(kLineStart);
  if (const char* docnum = firstHeaderText(g, kListDocnum)) {
    std::string text = docnum;
    if (const char* level = firstHeaderText(g, kListDoclevel)) text += std::string("-") + level;
    out.push_back(bookLine(kLineStart, text));
    out.push_back(kLineStart);
  }
  block(kListDate);
  block(kListAuthor);
  block(kListAddress);
  if (g.puzTitleComment != nullptr) {
    out.push_back(kLineStart);
    out.push_back(bookLine(kLineStart, g.puzTitleComment));
  }
  if (const char* security = firstHeaderText(g, kListSecurity)) {
    out.push_back(kLineStart);
    out.push_back(bookLine(kLineStart, security));
  }
  return out;
}

int summaryLines(const ConverterState& state, const TopicNode& topic) {
  const Q7Global& g = state.g;
  switch (topic.sTopicType) {
    case kTopicToc: return g.usTopicCount + topic.sNumLines;
    case kTopicIndex: return 0;
    case kTopicFigList: return captionCount(g.pFigAnchor) + topic.sNumLines;
    case kTopicTList: return captionCount(g.pTblAnchor) + topic.sNumLines;
    case kTopicTitle: {
      // The lines the title page writes, counted where they are made.
      int n = 0;
      for (const std::string& record : titlePageRecords(state, false)) n += isBookLine(record) ? 1 : 0;
      return n;
    }
    default: {
      int lines = topic.sNumLines > 0 ? topic.sNumLines : 1;
      if (childCount(topic) > 0) ++lines;
      return lines;
    }
  }
}

void BuildTopic(ConverterState& state, char* record, TopicNode* topic) {
  if (topic == nullptr) return;
  TopicWriter(state, *topic).write(record != nullptr ? record : "");
}

}  // namespace qvx::conv
