// What each block tag of the pass-0 file starts and ends in pass 1.
#include <strings.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "ground/context/convmsg.h"
#include "index/index.h"
#include "pass1/links.h"
#include "pass1.h"
#include "workfiles/recordline.h"
#include "pass1/reflow.h"
#include "pass1/registries.h"
#include "pass1/topics.h"
#include "workfiles/workfile.h"
#include "qvx/buildcmn/workfiles.h"
#include "qvx/msgnumbers.h"

namespace qvx::conv {

namespace {

// Code with which the table ranger's failure stops the build.

// ---- reflow ----

// The indents of a block line: up to three blank-separated words after the
// tag (a word that is not all digits counts as 0). Three words: the lines
// stand as laid out.
struct Indents {
  int first = 3;
  int following = 3;
  bool laidOut = false;
};

Indents indentsOf(const char* rest) {
  Indents in;
  const char* at = rest;
  for (int words = 0; words < 3; ++words) {
    while (*at == ' ') ++at;
    if (*at == '\0') break;
    // A number of up to five digits counts; any other word counts 0 (and
    // a longer run of digits is not added up, where it would overflow).
    const char* start = at;
    int number = 0;
    for (; *at >= '0' && *at <= '9'; ++at)
      if (at - start < 5) number = number * 10 + (*at - '0');
    const bool digits = *at == '\0' || *at == ' ';
    while (*at != '\0' && *at != ' ') ++at;
    const int value = digits && at - start < 6 ? number : 0;
    if (words == 0) in.first += value;
    if (words == 1) in.following += value;
    if (words == 2) in.laidOut = true;
  }
  return in;
}

// The indents of the block line's rest; a paragraph's line mostly has the rest the last one had.
Indents indentsOf(const BlockTag& b) {
  ConverterState::IndentsMemo& memo = b.state.indentsMemo;
  if (memo.known && memo.rest == b.rest()) return Indents{memo.first, memo.following, memo.laidOut};
  const Indents read = indentsOf(b.rest());
  memo.rest.assign(b.rest());
  memo.known = true;
  memo.first = read.first;
  memo.following = read.following;
  memo.laidOut = read.laidOut;
  return read;
}

void push(BlockTag& b, int16_t kind, int first = 0, int second = 0) {
  Q7Global& g = b.state.g;
  g.pTopTagStack = BeginReflowState(b.state, b.state.io.fhOutFile, g.pTopTagStack, b.tag, kind, first, second);
  g.usFLOffset = 0;
  g.usOffset = 0;
}

// A block whose lines may be reflowed with the indents its line gives.
void reflow(BlockTag& b, bool alwaysFlow = false) {
  const Indents in = indentsOf(b);
  if (in.laidOut && !alwaysFlow) {
    push(b, kReflowOff);
  } else {
    push(b, kReflowFlow, in.first, in.following);
  }
}

// The entry of this end tag's own block on the reflow stack, or null.
ReflowNode* ownEntry(const BlockTag& b) {
  ReflowNode* own = b.state.g.pTopTagStack;
  while (own != nullptr && own->sTagIndex != b.tag) own = own->pNextNode;
  return own;
}

// Ends the entries above `own`, each with its end record, innermost first.
void endAbove(BlockTag& b, const ReflowNode* own) {
  Q7Global& g = b.state.g;
  while (g.pTopTagStack != own) g.pTopTagStack = EndReflowState(b.state, b.state.io.fhOutFile, g.pTopTagStack);
}

// Ends the block of this end tag. The entries above it (blocks that have no
// end tag: paragraphs, list items, terms) end with it, each with its own end
// record, innermost first, so a reader that follows the records sees every
// block end. A tag that has no entry on the stack ends nothing.
void reflowEnd(BlockTag& b) {
  ReflowNode* own = ownEntry(b);
  if (own == nullptr) return;
  endAbove(b, own);
  b.state.g.pTopTagStack = EndReflowState(b.state, b.state.io.fhOutFile, own);
}

// A DL's end drops its terms and descriptions (DT, DD, GD) silently, then
// ends the DL itself.
void definitionListEnd(BlockTag& b) {
  ReflowNode* own = ownEntry(b);
  if (own == nullptr) return;
  b.state.g.pTopTagStack = EndReflowState(b.state, b.state.io.fhOutFile, own);
}

// ---- topics and header texts ----

void topic(BlockTag& b, int16_t level, int16_t type, int16_t tagName = -1) {
  NewTopic(b.state, b.line, b.tagEnd, b.lists, level, type, tagName < 0 ? b.tag : tagName, nullptr);
}

void addText(BlockTag& b, int list, const std::string& text) {
  Q7Global& g = b.state.g;
  g.pAttribInfo[list] = AddAttribInfoTree(b.state.pool, g.pAttribInfo[list], text.c_str(), static_cast<int>(text.size()));
}

// Every occurrence of an attribute, in the order of the line.
void addAttribute(BlockTag& b, int list, int name) {
  std::vector<const AttribLocNode*> nodes;  // the list holds the last occurrence first
  for (const AttribLocNode* n = b.lists[name]; n != nullptr; n = n->pNextNode) nodes.push_back(n);
  for (auto n = nodes.rbegin(); n != nodes.rend(); ++n)
    addText(b, list, std::string(b.line + (*n)->sOffset, static_cast<size_t>((*n)->sLength)));
}

void bifdoc(BlockTag& b) {
  static constexpr struct {
    int name;
    int list;
  } kSlots[] = {{attr::kSec, 0},     {attr::kCopyr, 1},    {attr::kLanguage, 2},  {attr::kFront, 3},
                {attr::kContents, 4}, {attr::kFigures, 5}, {attr::kTables, 6},   {attr::kIndex, 7},
                {attr::kPicture, 8},  {attr::kNumerics, 17}, {attr::kSpchars, 18}, {attr::kTipage, 19},
                {attr::kFormula, 20}};
  for (const auto& slot : kSlots) {
    if (slot.name != attr::kLanguage) {
      addAttribute(b, slot.list, slot.name);
      continue;
    }
    bool present = false;
    const std::string language = upper(b.value(attr::kLanguage, &present));
    if (!present) continue;
    addText(b, slot.list, language);
    b.state.g.puzLanguage = b.state.pool.copy(language.c_str());
    if (b.state.stages.initIndex != nullptr) b.state.stages.initIndex(b.state, language.c_str());
  }
}

// Today's date in the locale's short form.
std::string today(const ConverterState& state) {
  const std::time_t now = state.clock != nullptr ? state.clock() : std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[64];
  const size_t n = std::strftime(text, sizeof text, "%x", &local);
  return std::string(text, n);
}

void version(BlockTag& b) {
  Q7Global& g = b.state.g;
  g.sCodePage = 0;
  g.sLevel = 0;
  bool present = false;
  const std::string codePage = b.value(attr::kCodepage, &present);
  if (present)
    g.sCodePage = strcasecmp(codePage.c_str(), "UNI") == 0 ? static_cast<int16_t>(65535)
                                                            : static_cast<int16_t>(std::atoi(codePage.c_str()));
  const std::string level = b.value(attr::kLevel);
  if (level == "1.3") g.sLevel = 13;
  if (level == "1.2") g.sLevel = 12;
}

// ---- marked blocks and targets ----

// "SR" + kind + the identifier of "ID=" as registered (in capitals), or,
// without one, uniqueWord and the running number; returns the identifier.
std::string targetId(BlockTag& b, const char* kind, const char* uniqueWord, int16_t* counter, bool reg = true) {
  bool present = false;
  const std::string id = b.value(attr::kId, &present);
  if (present) {
    if (!reg) return upper(id);
    Q7Global& g = b.state.g;
    g.pIDAnchor = AddIDTree(b.state, g.pIDAnchor, id.c_str(), static_cast<int>(id.size()), kind);
    return g.pIDAnchor->pRealID;
  }
  if (uniqueWord == nullptr) return {};
  return uniqueWord + std::to_string((*counter)++);
}

void figure(BlockTag& b, bool caption) {
  Q7Global& g = b.state.g;
  const std::string id = targetId(b, "FIG", "FIGUNIQ", &g.sAutoFigNum, !caption);
  g.puzLastFigId = b.state.pool.copy(id.c_str());
  g.pLastFigCaptionID = b.state.pool.copy(("FIG" + id).c_str());
  const std::string record = "SRFIG" + id;
  if (!caption) {
    openPendingTopic(b.state);
    push(b, kReflowOff);
    putRecord(b.state, record);
    return;
  }
  putRecord(b.state, record);
  putRecord(b.state, "SREFIG");
  const char* text = b.rest();
  g.pFigAnchor = AddFigTree(b.state.pool, g.pFigAnchor, g.pLastFigCaptionID, text);
  const auto length = static_cast<int16_t>(std::strlen(text));
  if (length > g.sMaxFigCaptionLen) g.sMaxFigCaptionLen = length;
  bool present = false;
  const std::string own = b.value(attr::kId, &present);
  if (present) g.pIDAnchor = AddIDTree2(b.state, g.pIDAnchor, own.c_str(), static_cast<int>(own.size()), id.c_str(), "FIG");
}

void footnoteStart(BlockTag& b) {
  ConverterState& s = b.state;
  Q7Global& g = s.g;
  if (s.io.fhFntFile == nullptr && !g.bFootNoteActive)
    s.io.fhFntFile = Q7Fopen(s, buildFileName(*s.info, qvx::ext::kFfn).c_str(), "w+b");
  if (!g.bFootNoteActive) {
    std::swap(s.io.fhOutFile, s.io.fhFntFile);
    g.bFootNoteActive = 1;
  }
  const std::string id = targetId(b, "FTN", "FTNUNIQ", &g.sAutoFtnNum);
  g.puzLastFtnId = s.pool.copy(id.c_str());
  putRecord(s, "SRFTN" + id);
  reflow(b);
}

void footnoteEnd(BlockTag& b) {
  ConverterState& s = b.state;
  if (!s.g.bFootNoteActive) return;
  // The blocks opened inside the footnote end in the footnote file; the
  // footnote's own entry leaves the stack without a record (its end tag
  // only swaps the files back), so no later end writes it into the text.
  if (ReflowNode* own = ownEntry(b)) {
    endAbove(b, own);
    s.g.pTopTagStack = DropReflowState(own);
  }
  std::swap(s.io.fhOutFile, s.io.fhFntFile);
  s.g.bFootNoteActive = 0;
}

void alertStart(BlockTag& b, int16_t highlight, const char* word) {
  Q7Global& g = b.state.g;
  g.usIBHighlight = 0;
  g.pHighlightAnchor = AddHighlightTree(b.state.pool, g.pHighlightAnchor, highlight);
  putRecord(b.state, std::string("SR") + word);
  reflow(b);
}

void alertEnd(BlockTag& b, int16_t highlight, const char* word) {
  Q7Global& g = b.state.g;
  reflowEnd(b);
  g.pHighlightAnchor = DelHighlightTree(g.pHighlightAnchor, highlight);
  putRecord(b.state, std::string("SRE") + word);
}

void listItem(BlockTag& b) {
  Q7Global& g = b.state.g;
  openPendingTopic(b.state);
  bool present = false;
  b.value(attr::kId, &present);
  if (present) {
    const std::string id = targetId(b, "LIS", nullptr, nullptr);
    putRecord(b.state, "SRLIS" + id);
    g.bSRLISActive = 1;
    g.pSRLISActiveRealID = b.state.pool.copy(id.c_str());
  }
  reflow(b);
}

void revision(BlockTag& b) {
  Q7Global& g = b.state.g;
  bool hasId = false, hasChar = false, hasDesc = false;
  const std::string id = b.value(attr::kId, &hasId);
  const std::string chars = b.value(attr::kChar, &hasChar);
  const std::string desc = b.value(attr::kDesc, &hasDesc);
  if (!hasId || !hasChar) return;
  g.pIDAnchor = AddIDTree(b.state, g.pIDAnchor, id.c_str(), static_cast<int>(id.size()), "REV");
  const char* mapped = g.pIDAnchor->pMappedID;
  g.pRevInfoAnchor = AddRevInfoTree(b.state.pool, g.pRevInfoAnchor, mapped, static_cast<int>(std::strlen(mapped)),
                                    chars.c_str(), static_cast<int>(chars.size()), hasDesc ? desc.c_str() : nullptr,
                                    static_cast<int>(desc.size()));
}

void blankLines(BlockTag& b) {
  bool present = false;
  const std::string count = b.value(attr::kBlines, &present);
  if (!present) return;
  // A topic counts its lines in 16 bits: more blank lines than that are
  // not written.
  const long n = std::strtol(count.c_str(), nullptr, 10);
  for (long i = 0; i < n && i < 32767; ++i) {
    putRecord(b.state, "   ");
    ++b.state.g.usLinesInTopic;
  }
}

void tableStart(BlockTag& b) {
  openPendingTopic(b.state);
  push(b, kReflowOff);
  auto ranger = b.state.stages.rangeTable;
  if (ranger == nullptr) q7bFail(b.state.sink, kCodeStageMissing, "%s", "table ranger");
  if (ranger(b.state, b.line) != 0) Q7Abort(kCodeStopped);
}

void lineBreak(BlockTag& b) {
  const Indents in = indentsOf(b);
  putRecord(b.state, "cz BREAK " + std::to_string(in.following));
  b.state.g.usFLOffset = 0;
  b.state.g.usOffset = 0;
}

void artaltStart(BlockTag& b) {
  Q7Global& g = b.state.g;
  g.bArtaltActive = 1;
  const std::string number = std::to_string(g.ulAutoPicNum);
  putRecord(b.state, "CSARTDESC " + number);
  putRecord(b.state, "SRPIC" + number);
}

// A section topic whose contents pass 2 generates: its block begins and
// ends at once.
void generatedTopic(BlockTag& b, int16_t type) {
  topic(b, 1, type);
  push(b, kReflowOff);
  b.state.g.pTopTagStack = EndReflowState(b.state, b.state.io.fhOutFile, b.state.g.pTopTagStack);
}

void indexStart(BlockTag& b) {
  ConverterState& s = b.state;
  s.g.pTopTagStack = EndReflowState(s, s.io.fhOutFile, s.g.pTopTagStack);
  if (!s.index || !Query_Index_Entries(*s.index)) return;
  topic(b, 0, kTopicIndex);
  push(b, kReflowOff);
}

void startTag(BlockTag& b) {
  ConverterState& s = b.state;
  Q7Global& g = s.g;
  switch (b.tag) {
    case blk::kAbstract: topic(b, 1, kTopicAbstract); break;
    case blk::kAddress: addText(b, 9, b.rest()); break;
    case blk::kAppendix: topic(b, 0, kTopicAppendix); break;
    case blk::kArtalt: artaltStart(b); break;
    case blk::kAuthor: addText(b, 10, b.rest()); break;
    case blk::kBifdoc: bifdoc(b); break;
    case blk::kCaution: alertStart(b, 15, "CAU"); break;
    case blk::kDanger: alertStart(b, 16, "DGR"); break;
    case blk::kWarning:
      openPendingTopic(s);
      alertStart(b, 17, "WRN");
      break;
    case blk::kXmp:
      g.usIBHighlight = 0;
      g.pHighlightAnchor = AddHighlightTree(s.pool, g.pHighlightAnchor, 20);
      push(b, kReflowOff);
      break;
    case blk::kNote:
    case blk::kDl:
    case blk::kDd: reflow(b); break;
    case blk::kDate: addText(b, 11, *b.rest() != '\0' ? std::string(b.rest()) : today(s)); break;
    case blk::kDocdesc: {
      bool present = false;
      const std::string id = b.value(attr::kId, &present);
      if (present) g.pDocDescAnchor = AddDocDescTree(s, g.pDocDescAnchor, b.line, id, b.lists);
      break;
    }
    case blk::kDocnum:
      addText(b, 15, b.rest());
      addAttribute(b, 16, attr::kLevel);
      break;
    case blk::kDt:
    case blk::kGd:
    case blk::kOl:
    case blk::kUl: reflow(b, true); break;
    case blk::kFig: figure(b, false); break;
    case blk::kFigcap: figure(b, true); break;
    case blk::kFiglist: generatedTopic(b, kTopicFigList); break;
    case blk::kTlist: generatedTopic(b, kTopicTList); break;
    case blk::kToc: generatedTopic(b, kTopicToc); break;
    case blk::kFn: footnoteStart(b); break;
    case blk::kGlossary: topic(b, 0, kTopicGlossary); break;
    case blk::kIndex: indexStart(b); break;
    case blk::kLdesc: StartLDescTag(b.line, b.lists, s); break;
    case blk::kLi: listItem(b); break;
    case blk::kLines: push(b, kReflowOff); break;
    case blk::kP:
      openPendingTopic(s);
      reflow(b);
      break;
    case blk::kPreface: topic(b, 1, kTopicPreface); break;
    case blk::kRevision: revision(b); break;
    case blk::kSl: blankLines(b); break;
    case blk::kSpot: putRecord(s, "SRSPT" + targetId(b, "SPT", nullptr, nullptr)); break;
    case blk::kSynopsis: topic(b, 1, kTopicSynopsis); break;
    case blk::kTable: tableStart(b); break;
    case blk::kTicomment: g.puzTitleComment = s.pool.copy(b.rest()); break;
    case blk::kTipage:
      topic(b, 1, kTopicTitle, blk::kTitle);
      push(b, kReflowOff);
      break;
    case blk::kTitle:
      addText(b, 13, b.rest());
      addAttribute(b, 14, attr::kStitle);
      break;
    case blk::kRetkey: addText(b, 12, b.rest()); break;
    case blk::kVersion: version(b); break;
    case blk::kBreak: lineBreak(b); break;
    default:
      if (b.tag >= blk::kH0 && b.tag <= blk::kH9) topic(b, static_cast<int16_t>(b.tag - blk::kH0), kTopicHeading);
      break;  // the other tags do nothing in pass 1
  }
}

void endTag(BlockTag& b) {
  ConverterState& s = b.state;
  Q7Global& g = s.g;
  switch (b.tag) {
    case blk::kArtalt:
      putRecord(s, "CEARTDESC");
      g.bArtaltActive = 0;
      break;
    case blk::kCaution: alertEnd(b, 15, "CAU"); break;
    case blk::kDanger: alertEnd(b, 16, "DGR"); break;
    case blk::kWarning: alertEnd(b, 17, "WRN"); break;
    case blk::kXmp:
      reflowEnd(b);
      g.pHighlightAnchor = DelHighlightTree(g.pHighlightAnchor, 20);
      break;
    case blk::kFig:
      reflowEnd(b);
      putRecord(s, "SREFIG");
      break;
    case blk::kFn: footnoteEnd(b); break;
    case blk::kTable:
      putRecord(s, "SRETBL");
      reflowEnd(b);
      break;
    case blk::kDl: definitionListEnd(b); break;
    case blk::kNote:
    case blk::kIndex:
    case blk::kLines:
    case blk::kOl:
    case blk::kUl:
    case blk::kTipage: reflowEnd(b); break;
    default: break;
  }
}

}  // namespace

void handleBlockTag(BlockTag& tag) {
  if (tag.end) {
    endTag(tag);
  } else {
    startTag(tag);
  }
}

}  // namespace qvx::conv
