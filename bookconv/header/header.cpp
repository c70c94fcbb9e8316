// The header records of the book interchange file, in their fixed order.
#include "header.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "ground/context/attribinfo.h"
#include "ground/context/convmsg.h"
#include "headerlists.h"
#include "pass1/nlv.h"
#include "workfiles/recordline.h"
#include "pass1/registries.h"
#include "ground/words/vocab.h"
#include "qvx/msgnumbers.h"

namespace qvx::conv {

namespace {


// A further title text is joined only while the record before its blank
// and the text hold at most this much.
constexpr size_t kTitleLimit = 254;
// A "crc " record grown past this is written and another begun.
constexpr size_t kRevisionListLimit = 245;
// Characters of a cut value shown in its message.
constexpr size_t kShownValue = 40;



// Builds each record as a vocabulary word followed by its text. Records go to the output file
// through put, and texts taken from the book pass through value first, which cuts them to the
// record limit. The class keeps only references, so the ConverterState must outlive it. It does
// not fix the order of the records; that comes from the order of the calls in WriteHeader.
class HeaderWriter {
 public:
  explicit HeaderWriter(ConverterState& state) : state_(state), uni_(state.uni) {}

  const char* word(int index) const { return uni_.ppuzUMisc[index]; }

  void put(const std::string& record) {
    PutLine(state_, record.c_str(), static_cast<int>(record.size()), state_.io.fhOutFile);
  }
  // head + text, cut so that the record holds at most limit characters.
  void value(const std::string& head, const std::string& text, size_t limit = kIntRecordLimit) {
    // The limit covers head and text together: with a limit of 100, a head of 8 leaves 92 for the
    // text. The cut counts bytes and takes them from the end.
    std::string record = head + text;
    if (record.size() > limit) {
      convMessage(state_.sink, kCompDriver, msgno::kValueOfHeaderRecordIsTooLongFor, "%s%s",
                  head.substr(0, kShownValue).c_str(), text.substr(0, kShownValue).c_str());
      record.resize(limit);
    }
    put(record);
  }
  // One record per text of list, or one bare record.
  void each(int wordIndex, int list) {
    const std::vector<std::string> all = headerTexts(state_.g, list);
    if (all.empty()) put(word(wordIndex));
    for (const std::string& text : all) value(word(wordIndex), text);
  }
  // The first text of list, or a bare record.
  void first(int wordIndex, int list) {
    // A null comes back both for an empty list and for a first node without text, and either gives
    // the bare record.
    const char* text = firstHeaderText(state_.g, list);
    value(word(wordIndex), text != nullptr ? text : "");
  }
  // The book's own section heading, else the language's.
  void section(int wordIndex, int list, int kind) {
    // The book's own text wins whatever kind says. A negative kind means that no language heading
    // is looked up and the vocabulary's picture word is used instead.
    std::string heading;
    if (const char* own = firstHeaderText(state_.g, list)) {
      heading = own;
    } else if (kind >= 0) {
      OutBifdocNLVString(heading, state_, kind);
    } else {
      heading = word(misc::kPICTURE);
    }
    value(word(wordIndex), heading);
  }

  void title() {
    const std::vector<std::string> all = headerTexts(state_.g, kListTitle);
    std::string joined;
    for (size_t i = 0; i < all.size(); ++i) {
      // Decoding comes before measuring, so the limit applies to the text as it will be written,
      // not to its escaped form.
      const std::string text = decodeTagStart(all[i], state_.g);
      // The length counts the head word and what is joined so far, but not the blank about to be
      // added. At 200, a text of 54 still fits (254) and one of 55 does not.
      const size_t length = std::strlen(word(misc::kTitle)) + joined.size();
      if (i == 0) {
        joined = text;
      } else if (length + text.size() <= kTitleLimit) {
        joined += word(misc::kBlank) + text;
      } else {
        // Joining stops at the first text that does not fit. Later texts are not tried even if
        // they are shorter, so the title has no gap in the middle.
        break;
      }
    }
    value(word(misc::kTitle), joined);
  }
  void subtitles() {
    const std::vector<std::string> all = headerTexts(state_.g, kListSubtitle);
    if (all.empty()) put(word(misc::kSTitle));
    for (const std::string& text : all) value(word(misc::kSTitle), decodeTagStart(text, state_.g));
  }
  void documentNumber() {
    const Q7Global& g = state_.g;
    // The level joins the number only when there is a number. A level alone leaves the first
    // record bare but still appears in its own record, the last of the three written here.
    const char* number = firstHeaderText(g, kListDocnum);
    const char* level = firstHeaderText(g, kListDoclevel);
    std::string text;
    if (number != nullptr) {
      text = number;
      if (level != nullptr) text += std::string(word(misc::kHyphen)) + level;
    }
    value(word(misc::kDocnum), text);
    first(misc::kBasenum, kListDocnum);
    first(misc::kDoclevel, kListDoclevel);
  }

  void revisionDescriptions() {
    // Revisions without topics are described here too; an empty chain writes nothing.
    for (const RevInfoNode* r = state_.g.pRevInfoAnchor; r != nullptr; r = r->pNextNode) {
      const std::string head = std::string(word(misc::kRevDesc)) + r->puzRevChar + word(misc::kBlank);
      value(head, r->puzRevDesc);
    }
  }
  void revisionLists() {
    const Q7Global& g = state_.g;
    if (g.pRevInfoAnchor == nullptr) return;
    // The opening record waits for the first revision that has topics, and the closing one is
    // written only if it was. When no revision has topics, neither appears, yet the loop at the
    // end still writes its record for every revision.
    bool opened = false;
    for (const RevInfoNode* r = g.pRevInfoAnchor; r != nullptr; r = r->pNextNode) {
      if (r->pRevTopicAnchor == nullptr) continue;
      if (!opened) put(word(misc::kRevisions));
      opened = true;
      const std::string start = std::string(word(misc::kRc)) + r->puzRevChar;
      std::string record = start;
      for (const RevTopicNode* t = r->pRevTopicAnchor; t != nullptr; t = t->pNextNode) {
        // The size is tested before a number is added, so a record of exactly 245 takes one more
        // number, while one of 246 is written first. The next record begins with the same start,
        // so it names its revision again. Since put does not cut, this test is what bounds the
        // length.
        if (record.size() > kRevisionListLimit) {
          put(record);
          record = start;
        }
        record += word(misc::kBlank);
        // The cast reads the topic number as unsigned 16 bits, so a stored -25536 is written as
        // 40000 and no sign reaches the digits.
        Dec2Uni(record, static_cast<uint16_t>(t->sTopicNum), uni_);
      }
      put(record);
    }
    if (opened) put(word(misc::kERevisions));
    for (const RevInfoNode* r = g.pRevInfoAnchor; r != nullptr; r = r->pNextNode) {
      const std::string head = std::string(word(misc::kRev)) + r->puzRevID + word(misc::kBlank) + r->puzRevChar +
                               word(misc::kBlank);
      value(head, r->puzRevDesc);
    }
  }

 private:
  ConverterState& state_;
  const Q7UniStrings& uni_;
};


}  // namespace

void Dec2Uni(std::string& buffer, uint32_t number, const Q7UniStrings& uni) {
  // Ten places hold the largest uint32_t, 4294967295. Digits are stored from the lowest up and
  // read back in reverse: 305 is stored as 5, 0, 3 and appended as 3, 0, 5. The vocabulary must
  // hold its ten digits in a row from kDigit0.
  char digits[10];
  int n = 0;
  do {
    digits[n++] = static_cast<char>(number % 10);
    number /= 10;
  } while (number != 0);
  while (n > 0) buffer += uni.ppuzUMisc[misc::kDigit0 + digits[--n]];
}

std::string decimal(uint32_t number, const Q7UniStrings& uni) {
  std::string out;
  Dec2Uni(out, number, uni);
  return out;
}

uint32_t Uni2Dec(const MessageSink& sink, const char* text, int16_t count) {
  if (text == nullptr) return 0;
  // The whole range is checked before any arithmetic, so "12a" with count 3 gives 0, not 12. A
  // count of 0 also gives 0.
  for (int i = 0; i < count; ++i)
    if (text[i] < '0' || text[i] > '9') return 0;  // the end of the text stops here too
  uint32_t value = 0;
  for (int i = 0; i < count; ++i) {
    value = value * 10 + static_cast<uint32_t>(text[i] - '0');
    // Testing after each digit keeps value from wrapping, as it can reach 655359 at most before
    // the test. The message copies just count characters because the text may run on past the
    // number.
    if (value > 65535)
      q7bFail(sink, msgno::kNumberInRecordOfBookIsLargerThan, "%s",
              std::string(text, static_cast<size_t>(count)).c_str());
  }
  return value;
}

std::string GetBldVersion(const Q7UniStrings& uni) {
  return std::string(uni.ppuzUMisc[misc::kBldVers23]) + " Product Build date " + "Wed Nov 26 15:09:43 2003";
}

std::string decodeTagStart(const std::string& text, const Q7Global& g) {
  const std::string start = g.puzTagStartChar != nullptr && *g.puzTagStartChar ? g.puzTagStartChar : "<";
  const std::string end = g.puzTagEndChar != nullptr && *g.puzTagEndChar ? g.puzTagEndChar : ">";
  // With the default characters this is "<<>". With ":" and "." it is ":<.", which becomes ":"
  // again. A start character without the rest of the sequence is copied unchanged.
  const std::string escaped = start + "<" + end;
  std::string out;
  for (size_t i = 0; i < text.size();) {
    if (text.compare(i, escaped.size(), escaped) == 0) {
      out += start;
      i += escaped.size();
    } else {
      out += text[i++];
    }
  }
  return out;
}

int16_t WriteHeader(ConverterState& state) {
  Q7Global& g = state.g;
  HeaderWriter w(state);
  // The language is looked up before anything is written, so an unknown one ends the conversion
  // without leaving a partial header.
  const std::string language = languageInternalName(state);
  w.value(w.word(misc::kL), language);
  w.value(w.word(misc::kLanguage), language);
  w.put(w.word(misc::kCecp) + decimal(static_cast<uint16_t>(g.sCodePage), state.uni));
  // Levels other than 12 and 13 give the record without a value.
  w.put(std::string(w.word(misc::kVersion)) + (g.sLevel == 13   ? w.word(misc::kLevel13)
                                               : g.sLevel == 12 ? w.word(misc::kLevel12)
                                                                : ""));
  w.put(w.word(misc::kBldVers) + GetBldVersion(state.uni));
  w.put(w.word(misc::kSource));
  w.put(w.word(misc::kReflowOn));
  w.title();
  w.subtitles();
  w.first(misc::kCopyright, kListCopyright);
  w.first(misc::kSecurity, kListSecurity);
  w.put(w.word(misc::kResmat1));
  w.put(w.word(misc::kResmat2));
  w.put(w.word(misc::kResmat3));
  w.each(misc::kDate, kListDate);
  w.each(misc::kAuthor, kListAuthor);
  w.each(misc::kAline, kListAddress);
  w.documentNumber();
  w.section(misc::kFront, kListFront, kTopicFront);
  w.section(misc::kContents, kListContents, kTopicToc);
  w.section(misc::kFigures, kListFigures, kTopicFigList);
  w.section(misc::kTables, kListTables, kTopicTList);
  w.section(misc::kIndex, kListIndex, kTopicIndex);
  w.section(misc::kPicture, kListPicture, -1);
  w.put(w.word(misc::kLdrdots));
  // The font words must stand in a row in the vocabulary from kFontH0 to kFontMdqual, because the
  // loop writes one record for each position between them.
  for (int font = misc::kFontH0; font <= misc::kFontMdqual; ++font)
    w.put(std::string(w.word(misc::kFontdef)) + w.word(font));
  // Unlike the lists written by each, a book without subjects gets no bare record here.
  for (const std::string& subject : headerTexts(g, kListSubject)) w.value(w.word(misc::kSubject), subject);
  w.put(w.word(misc::kSumdelim));
  w.put(w.word(misc::kMargin));
  w.revisionDescriptions();
  w.put(w.word(misc::kTopics) + decimal(g.usTopicCount, state.uni));
  w.put(w.word(misc::kLrecl));
  // A book without topics has no line width: its width is 0, never negative.
  w.put(w.word(misc::kMaxwidth) + decimal(static_cast<uint32_t>(std::max(0, g.sMaxLineLen - 1)), state.uni));
  w.revisionLists();
  w.put(w.word(misc::kSpaceRecord));
  return 0;
}

}  // namespace qvx::conv
