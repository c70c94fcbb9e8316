// A text line of pass 1: its inline tags (index entries and spots write
// their records as they are read), the highlighted and referenced runs, and
// the records written after it (runs, revision mark, book line).
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ground/context/convmsg.h"
#include "index/index.h"
#include "pass1/links.h"
#include "pass1/nlv.h"
#include "pass1.h"
#include "pictures.h"
#include "ground/words/tagindex.h"
#include "qvx/msgnumbers.h"
#include "workfiles/recordline.h"
#include "pass1/registries.h"

namespace qvx::conv {

namespace {

// A book line holds at most this many characters; more text is dropped
// with an information message.
constexpr size_t kBookLineLimit = 255;
// A "cfont " record is closed once it reaches this length.
constexpr size_t kFontRecordLimit = 240;
constexpr int16_t kCodeBadSpec = msgno::kSPECValueOfPictureMustBeginWithAUTOGEN;

// Highlight levels the tags push.
constexpr int16_t kHighlightCit = 14;
constexpr int16_t kHighlightMdSlash = 18;
constexpr int16_t kHighlightMd = 19;

// The two-character code of a highlight level in a "cfont " record.
const char* fontCode(int16_t level) {
  static const char* const kCodes[] = {"1 ", "1 ", "2 ", "3 ", "4 ", "5 ", "6 ", "7 ", "8 ", "9 ", "B ",
                                       "W ", "D ", "2 ", "C ", "F ", "O ", "G ", "Y ", "U ", "E "};
  return level >= 0 && level <= 20 ? kCodes[level] : "1 ";
}

// What follows the two operands of a select record for a reference level.
std::string selectKind(int16_t level, const SelectNode& run) {
  switch (level) {
    case kRefHdr: return "HDR'";
    case kRefFig: return "FIG'";
    case kRefTbl: return "TBL'";
    case kRefLis: return "LIS'";
    case kRefSpt: return "SPT'";
    case kRefFtn: return "FTN'";
    case kRefISpot: return std::string(run.pRefType != nullptr ? run.pRefType : "") + " '";
    case kRefPic: return "PIC";
    case kRefXref: return "XREF'";
    default: return {};
  }
}

class TextLine {
 public:
  TextLine(ConverterState& state, const char* line, bool emptySource)
      : s_(state), g_(state.g), lent_(!state.textLineLent), work_(line), emptySource_(emptySource),
        book_(lent_ ? state.textLineBook : ownBook_) {
    if (lent_) state.textLineLent = true;
    book_.clear();
    reserveBookLine();
  }

  // A line of a table cell: the text goes in at book-line column base + 1;
  // the book line itself is the table ranger's to write.
  TextLine(ConverterState& state, const std::string& line, size_t base)
      : s_(state), g_(state.g), work_(line), emptySource_(false), book_(ownBook_), cell_(true), base_(base),
        limit_(base + kBookLineLimit) {
    reserveBookLine();
  }

  ~TextLine() {
    if (lent_) s_.textLineLent = false;
  }
  TextLine(const TextLine&) = delete;
  TextLine& operator=(const TextLine&) = delete;

  // The cell line's text after one leading blank, once it has run.
  std::string cleaned() const { return " " + book_.substr(base_ + 1); }
  char revisionChar() const { return revChar_; }

  void runCell() {
    book_.assign(base_ + 1, ' ');
    scanLine();
    writeRunRecords();
    markRevision();
    if (cut_) convMessage(s_.sink, kCompDriver, msgno::kTextLineIsCutAt255Characters);
  }

  void run() {
    openPendingTopic(s_);
    g_.bFirstLine = 0;
    StartBookLine(book_);
    scanLine();
    writeRecords();
  }

 private:
  // Scans the line's text and closes its last word and the reference open
  // on it (one open since an earlier line starts again at this line's text).
  void scanLine() {
    if (g_.pReferenceInfo != nullptr) refStart_ = book_.size();
    scan();
    closeWord();
    if (g_.pReferenceInfo != nullptr) {
      const bool picture = g_.pReferenceInfo->sReferenceLevel == kRefPic;
      addSelect(picture);
      // A picture's reference ends with its line: there is no end tag to
      // wait for, and the rest of the book is not a link to it.
      if (picture) g_.pReferenceInfo = DelReferenceInfo(g_.pReferenceInfo);
    }
  }

  // The book line never passes its limit: one allocation holds it, not a
  // growth step every few words.
  void reserveBookLine() {
    if (book_.capacity() <= limit_) book_.reserve(limit_ + 1);
  }

  // A byte of the line, its end's zero byte included.
  char byteAt(size_t i) const { return work_.data()[i]; }

  // ---- the scan ----

  void scan() {
    const unsigned char start = tagStartChar(g_);
    while (pos_ < work_.size()) {
      const auto c = static_cast<unsigned char>(byteAt(pos_));
      if (c == start) {
        tag();
      } else if (unhighlighted()) {
        plainRun(start);
      } else {
        text(static_cast<char>(c));
        ++pos_;
        if (c != ' ') restOfWord(start);
      }
    }
  }

  // No highlight is in force and no highlighted word is open: the text has
  // no runs to mark until the next tag.
  bool unhighlighted() const {
    return wordStart_ < 0 && g_.usIBHighlight == 0 && g_.pHighlightAnchor == nullptr;
  }

  // The text up to the next tag start, words and blanks, appended at once up
  // to the line limit.
  void plainRun(unsigned char start) {
    const size_t end = std::min(work_.find(static_cast<char>(start), pos_), work_.size());
    const size_t room = limit_ > book_.size() ? limit_ - book_.size() : 0;
    const size_t take = std::min(end - pos_, room);
    book_.append(work_.data() + pos_, take);
    if (take < end - pos_) cut_ = true;
    pos_ = end;
  }

  // The characters after a word's first up to the next blank or tag start:
  // the first decided whether a highlighted word starts (nothing between
  // changes the highlight), so they are only appended, up to the line limit.
  void restOfWord(unsigned char start) {
    size_t end = pos_;
    while (end < work_.size()) {
      const auto c = static_cast<unsigned char>(byteAt(end));
      if (c == ' ' || c == start) break;
      ++end;
    }
    const size_t room = limit_ > book_.size() ? limit_ - book_.size() : 0;
    const size_t take = std::min(end - pos_, room);
    book_.append(work_.data() + pos_, take);
    if (take < end - pos_) cut_ = true;
    pos_ = end;
  }

  bool endsName(unsigned char c) const {
    if (c == tagEndChar(g_)) return true;
    for (int i = 1; i < s_.uni.sNumUTEnd; ++i)
      if (c != '\0' && static_cast<unsigned char>(s_.uni.ppuzUTEnd[i][0]) == c) return true;
    return false;
  }

  // The inline tag at pos_ (its tag start character).
  void tag() {
    const char start = byteAt(pos_);
    const unsigned char end = tagEndChar(g_);
    if (pos_ + 1 < work_.size() && byteAt(pos_ + 1) == start) {  // the literal tag start, doubled or as "<<>"
      pos_ += 2;
      if (pos_ < work_.size() && static_cast<unsigned char>(byteAt(pos_)) == end) ++pos_;
      literalStart(start);
      return;
    }
    size_t at = pos_ + 1;
    bool endTag = false;
    if (s_.uni.sNumUETag > 0 && byteAt(at) == s_.uni.ppuzUETag[0][0]) {
      endTag = true;
      ++at;
    }
    int16_t found = -1;
    const char* tagName = work_.data() + at;
    for (int16_t t = 1; t < s_.uni.sNumILVerb && found < 0; ++t) {
      const char* name = s_.uni.ppuzUILVerb[t];
      if (!mayBeginWith(tagName, name)) continue;
      const size_t length = std::strlen(name);
      if (strncasecmp(tagName, name, length) == 0 && endsName(static_cast<unsigned char>(byteAt(at + length))))
        found = t;
    }
    if (found < 0) {
      unknownTag();
      return;
    }
    AttribLists lists;
    const size_t nameEnd = at + std::strlen(s_.uni.ppuzUILVerb[found]);
    const size_t tagStart = pos_;
    pos_ = static_cast<size_t>(ParseAttrib(work_.data(), static_cast<int16_t>(nameEnd), lists, s_.uni, g_));
    if (cell_ && passedOverInCell(found)) traceCellTag(tagStart, pos_);
    if (endTag) {
      inlineEnd(found);
    } else {
      inlineStart(found, lists);
    }
  }

  // A tag pass 1 does not know is passed over whole; a tag start character
  // without a tag end after it is text.
  void unknownTag() {
    const size_t close = work_.find(static_cast<char>(tagEndChar(g_)), pos_ + 1);
    if (close == std::string::npos) {
      text(byteAt(pos_));
      ++pos_;
      return;
    }
    if (cell_) traceCellTag(pos_, close + 1);
    else
      convTrace(s_.sink, kCompDriver, msgno::kPass1DoesNotKnowInlineTagOf, "%s", work_.data());
    pos_ = close + 1;
  }

  // The tags a cell line drops with no effect (tag-like words that name no
  // tag besides): a debug trace quotes each as it stood.
  static bool passedOverInCell(int16_t t) {
    return t == inl::kIgnore || t == inl::kHpos || t == inl::kSkipoff || t == inl::kHrt || t == inl::kSym;
  }
  void traceCellTag(size_t from, size_t to) {
    if (!s_.sink.debug) return;
    if (s_.lToken == 0)
      q7bFail(s_.sink, msgno::kStringServiceOfBookConverterIsNotOpen);  // the string service is closed
    convTrace(s_.sink, kCompDriver, msgno::kTableCellLinePassesOverTag, "%s", std::string(work_.substr(from, to - from)).c_str());
  }

  void text(char c) {
    if (c == ' ') {
      closeWord();
      append(c);
      return;
    }
    if (wordStart_ < 0 && level() > 0 && book_.size() < limit_) wordStart_ = static_cast<int>(book_.size());
    append(c);
  }

  bool append(char c) {
    if (book_.size() >= limit_) {
      cut_ = true;
      return false;
    }
    book_ += c;
    return true;
  }

  // One character as a run of its own.
  void oneCharRun(char c, int16_t runLevel) {
    closeWord();
    const auto at = static_cast<int16_t>(book_.size());
    if (append(c) && runLevel > 0) fonts_ = AddFontTree(s_.pool, fonts_, at, static_cast<int16_t>(at + 1), runLevel);
  }

  void literalStart(char start) { oneCharRun(start, level()); }

  // ---- highlights ----

  int16_t level() const {
    if (g_.usIBHighlight != 0) return ibHighlightLevel(s_.sink, g_.usIBHighlight);
    return g_.pHighlightAnchor != nullptr ? g_.pHighlightAnchor->sHighlightLevel : 0;
  }

  void closeWord() {
    if (wordStart_ < 0) return;
    const auto start = static_cast<int16_t>(wordStart_);
    const auto end = static_cast<int16_t>(book_.size());
    wordStart_ = -1;
    if (end <= start) return;
    if (g_.usIBHighlight != 0) {
      fonts_ = SetIBHighlight(s_, g_.usIBHighlight, fonts_, start, end);
    } else if (g_.pHighlightAnchor != nullptr) {
      fonts_ = AddFontTree(s_.pool, fonts_, start, end, g_.pHighlightAnchor->sHighlightLevel);
    }
  }

  void pushHighlight(int16_t highlight) {
    closeWord();
    g_.usIBHighlight = 0;
    g_.pHighlightAnchor = AddHighlightTree(s_.pool, g_.pHighlightAnchor, highlight);
  }
  void popHighlight(int16_t highlight) {
    closeWord();
    g_.usIBHighlight = 0;
    g_.pHighlightAnchor = DelHighlightTree(g_.pHighlightAnchor, highlight);
  }
  void setBits(uint16_t bits, bool on) {
    closeWord();
    g_.usIBHighlight = static_cast<uint16_t>(on ? (g_.usIBHighlight | bits) : (g_.usIBHighlight & ~bits));
  }

  // ---- references ----

  void addSelect(bool skipEmpty = false) {
    const ReferenceInfo& ref = *g_.pReferenceInfo;
    const auto end = static_cast<int16_t>(book_.size());
    const auto start = static_cast<int16_t>(refStart_ < book_.size() ? refStart_ : book_.size());
    if (skipEmpty && end == start) return;
    selects_ = AddSelectTree(s_.pool, selects_, start, end, ref.sReferenceLevel, ref.pRefIDText, ref.pRefType);
  }

  void openReference(int16_t refLevel, const std::string& id, const std::string* type = nullptr) {
    closeReference();
    g_.pReferenceInfo = AddReferenceInfo(s_.pool, g_.pReferenceInfo, refLevel, id.c_str(), static_cast<int>(id.size()),
                                         type != nullptr ? type->c_str() : nullptr,
                                         type != nullptr ? static_cast<int>(type->size()) : 0);
    refStart_ = book_.size();
  }

  void closeReference() {
    if (g_.pReferenceInfo == nullptr) return;
    addSelect();
    g_.pReferenceInfo = DelReferenceInfo(g_.pReferenceInfo);
  }

  void referenceByAttribute(const AttribLists& lists, int name, int16_t refLevel) {
    bool present = false;
    const std::string id = attribValue(work_.data(), lists, name, &present);
    if (present) openReference(refLevel, id);
  }

  // ---- inline tags ----

  void inlineStart(int16_t t, const AttribLists& lists) {
    switch (t) {
      case inl::kArtwork: picture(lists); break;
      case inl::kCit:
        pushHighlight(kHighlightCit);
        referenceByAttribute(lists, attr::kDocid, kRefCit);
        break;
      case inl::kFigref: referenceByAttribute(lists, attr::kRefid, kRefFig); break;
      case inl::kFnref: referenceByAttribute(lists, attr::kRefid, kRefFtn); break;
      case inl::kHdref: referenceByAttribute(lists, attr::kRefid, kRefHdr); break;
      case inl::kLiref: referenceByAttribute(lists, attr::kRefid, kRefLis); break;
      case inl::kSpotref: referenceByAttribute(lists, attr::kRefid, kRefSpt); break;
      case inl::kTref: referenceByAttribute(lists, attr::kRefid, kRefTbl); break;
      case inl::kXref: referenceByAttribute(lists, attr::kRefid, kRefXref); break;
      case inl::kL: referenceByAttribute(lists, attr::kLid, kRefL); break;
      case inl::kIspotref: {
        bool hasId = false, hasType = false;
        const std::string id = attribValue(work_.data(), lists, attr::kRefid, &hasId);
        const std::string type = attribValue(work_.data(), lists, attr::kType, &hasType);
        if (hasId && hasType) openReference(kRefISpot, id, &type);
        break;
      }
      case inl::kHp0: setBits(0xFFFF, false); break;
      case inl::kHpu: setBits(kIBUnderline, true); break;
      case inl::kHpb: setBits(kIBBold, true); break;
      case inl::kHpi: setBits(kIBItalic, true); break;
      case inl::kI1:
      case inl::kI2:
      case inl::kI3:
        // Its record goes out as the line is read, before the line's runs,
        // as a spot's target does.
        closeWord();
        HandleIndexEntry(work_.data(), pos_, t - inl::kI1 + 1, s_, g_.pCurrentTopic, s_.io.fhOutFile);
        break;
      case inl::kIspot: indexSpot(lists); break;
      case inl::kMd:
        g_.usIBHighlight = 0;
        oneCharRun('/', kHighlightMdSlash);
        pushHighlight(kHighlightMd);
        break;
      case inl::kRev: revision(lists, true); break;
      case inl::kErev: revision(lists, false); break;
      case inl::kIgnore: ignore(); break;
      default:
        if (t >= inl::kHp1 && t <= inl::kHp9) pushHighlight(static_cast<int16_t>(t - inl::kHp1 + 1));
        if (t >= inl::kHpc && t <= inl::kHpn) pushHighlight(static_cast<int16_t>(t - inl::kHpc + 10));
        break;  // HPOS, SKIPOFF, HRT and SYM are passed over
    }
  }

  void inlineEnd(int16_t t) {
    switch (t) {
      case inl::kArtwork:
      case inl::kFigref:
      case inl::kFnref:
      case inl::kHdref:
      case inl::kIspotref:
      case inl::kL:
      case inl::kLiref:
      case inl::kSpotref:
      case inl::kTref:
      case inl::kXref: closeReference(); break;
      case inl::kCit:
        popHighlight(kHighlightCit);
        closeReference();
        break;
      case inl::kHp0: setBits(0xFFFF, false); break;
      case inl::kHpu: setBits(kIBUnderline, false); break;
      case inl::kHpb: setBits(kIBBold, false); break;
      case inl::kHpi: setBits(kIBItalic, false); break;
      case inl::kMd:
        g_.usIBHighlight = 0;
        oneCharRun('/', kHighlightMdSlash);
        popHighlight(kHighlightMd);
        break;
      case inl::kRev: revisionEnd(); break;
      default:
        if (t >= inl::kHp1 && t <= inl::kHp9) popHighlight(static_cast<int16_t>(t - inl::kHp1 + 1));
        if (t >= inl::kHpc && t <= inl::kHpn) popHighlight(static_cast<int16_t>(t - inl::kHpc + 10));
        break;
    }
  }

  void indexSpot(const AttribLists& lists) {
    bool present = false;
    const std::string id = attribValue(work_.data(), lists, attr::kId, &present);
    std::string real;
    if (present) {
      g_.pIDAnchor = AddIDTree(s_, g_.pIDAnchor, id.c_str(), static_cast<int>(id.size()), "SPT");
      real = g_.pIDAnchor->pRealID;
      g_.pISpotAnchor = AddISpotTree(s_.pool, g_.pISpotAnchor, g_.pIDAnchor->pRealID, g_.pIDAnchor->pMappedID,
                                     g_.puzLastHdrId, g_.puzLastTblId, g_.puzLastFigId, g_.puzLastFtnId);
    }
    putRecord(s_, "SRSPT" + real);
  }

  void currentRevision() {
    g_.pCurrentRevInfoNode = g_.pActiveRevAnchor != nullptr ? g_.pActiveRevAnchor->pRevInfoNode : nullptr;
  }

  // REV (activate) and EREV (deactivate) name the revision by its
  // identifier; the registry holds its mapped form.
  void revision(const AttribLists& lists, bool activate) {
    bool present = false;
    const std::string id = attribValue(work_.data(), lists, attr::kRefid, &present);
    if (!present) return;
    const char* mapped = GetMappedID(id.c_str(), g_);
    const std::string key = mapped != nullptr ? mapped : id;
    if (activate) {
      g_.pActiveRevAnchor = AddActiveRevTree(s_.pool, g_.pActiveRevAnchor, key.c_str(), static_cast<int>(key.size()),
                                             g_.pRevInfoAnchor);
    } else {
      g_.pActiveRevAnchor = DelActiveRevTree(g_.pActiveRevAnchor, key.c_str(), static_cast<int>(key.size()));
    }
    currentRevision();
  }

  // /REV ends the newest activation.
  void revisionEnd() {
    if (g_.pActiveRevAnchor != nullptr) {
      const char* id = g_.pActiveRevAnchor->pRevInfoNode->puzRevID;
      g_.pActiveRevAnchor = DelActiveRevTree(g_.pActiveRevAnchor, id, static_cast<int>(std::strlen(id)));
    }
    currentRevision();
  }

  // ---- IGNORE ----

  // Whether an IGNORE end tag begins at `at` of text (which ends with a
  // zero byte past its size).
  bool ignoreEndAt(std::string_view text, size_t at) const {
    const char* bytes = text.data();
    if (static_cast<unsigned char>(bytes[at]) != tagStartChar(g_) || at + 1 >= text.size()) return false;
    if (s_.uni.sNumUETag == 0 || bytes[at + 1] != s_.uni.ppuzUETag[0][0]) return false;
    const char* name = s_.uni.ppuzUILVerb[inl::kIgnore];
    const size_t length = std::strlen(name);
    return strncasecmp(bytes + at + 2, name, length) == 0 &&
           endsName(static_cast<unsigned char>(bytes[at + 2 + length]));
  }

  // Where the text after an IGNORE end tag begins in text, or npos.
  size_t afterIgnoreEnd(std::string_view text, size_t from) const {
    for (size_t at = from; at < text.size(); ++at) {
      if (!ignoreEndAt(text, at)) continue;
      const size_t close = text.find(static_cast<char>(tagEndChar(g_)), at);
      return close == std::string::npos ? text.size() : close + 1;
    }
    return std::string::npos;
  }

  // Skips the text up to the IGNORE end tag, on this line or a later one of
  // the input. A block-tag line ends the skip with a warning and stays for
  // the pass: an IGNORE without its end never swallows the rest of the book.
  void ignore() {
    closeWord();
    if (cell_) return;  // a cell's lines come one at a time: IGNORE hides nothing there
    size_t after = afterIgnoreEnd(work_, pos_);
    if (after != std::string::npos) {
      pos_ = after;
      return;
    }
    FILE* in = s_.io.fhInFile;
    std::vector<char> buffer(kLineBufferSize);
    while (in != nullptr) {
      const long mark = std::ftell(in);
      const int16_t length = GetLine(s_, buffer.data(), kLineLimit, in);
      if (length < 0) break;
      if (length > kLineLimit) recordTooLong(s_.sink, buffer.data());
      const std::string_view next(buffer.data(), static_cast<size_t>(length));
      if (startsBlock(next)) {
        std::fseek(in, mark, SEEK_SET);
        break;
      }
      after = afterIgnoreEnd(next, 0);
      if (after != std::string::npos) {
        later_.assign(next);
        work_ = later_;
        pos_ = after;
        return;
      }
    }
    convMessage(s_.sink, kCompDriver, msgno::kIGNOREHasNoEndTagBeforeNextBlock, "%s", std::string(work_.substr(0, 60)).c_str());
    pos_ = work_.size();
  }

  // line: of a buffer that ends with a zero byte past its size.
  bool startsBlock(std::string_view line) const {
    size_t begin = line.find_first_not_of(" \t\r");
    if (begin == std::string::npos) return false;
    bool end = false;
    int16_t nameEnd = 0;
    return blockTagOf(s_, line.data() + begin, end, nameEnd) >= 0;
  }

  // ---- pictures ----

  void picture(const AttribLists& lists) {
    bool hasName = false, hasType = false, hasSpec = false;
    const std::string name = attribValue(work_.data(), lists, attr::kName, &hasName);
    const std::string type = attribValue(work_.data(), lists, attr::kType, &hasType);
    const std::string sizing = attribValue(work_.data(), lists, attr::kSpec, &hasSpec);
    if (!hasName || !hasType) return;
    closeWord();
    const uint32_t number = addPicture(s_, name, type);
    openReference(kRefPic, std::to_string(number));
    if (!hasSpec || cell_) return;  // a picture in a cell gets no caption text
    if (strncasecmp(sizing.c_str(), "AUTOGEN", 7) != 0) {
      convMessage(s_.sink, kCompDriver, kCodeBadSpec, "%s", sizing.c_str());
      Q7Abort(kCodeBadSpec);
    }
    const AttribInfoNode* own = g_.pAttribInfo[8];
    std::string caption;
    if (own != nullptr && own->pAttribText != nullptr) {
      caption = own->pAttribText;
    } else {
      OutNLVString(caption, s_, 1);
    }
    ++g_.ulAutoPicNumString;
    append(' ');
    refStart_ = book_.size();
    for (char c : caption + " " + std::to_string(g_.ulAutoPicNumString) + " ") append(c);
  }

  // ---- the records after the line ----

  void writeRunRecords() {
    for (const SelectNode* run = selects_; run != nullptr; run = run->pNextNode) putRecord(s_, selectRecord(*run));
    if (fonts_ != nullptr) writeFontRecords();  // most lines have no runs
  }

  // The revision in force marks the line and lists the topic.
  void markRevision() {
    if (g_.pCurrentRevInfoNode == nullptr) return;
    const RevInfoNode& rev = *g_.pCurrentRevInfoNode;
    if (rev.puzRevChar != nullptr && rev.puzRevChar[0] != '\0') revChar_ = rev.puzRevChar[0];
    if (g_.pCurrentTopic != nullptr)
      g_.pCurrentRevInfoNode->pRevTopicAnchor = AddRevTopicTree(s_.pool, rev.pRevTopicAnchor, g_.pCurrentTopic->sTopicNum);
  }

  void writeRecords() {
    writeRunRecords();
    const bool blank = book_.find_first_not_of(' ') == std::string::npos;
    markRevision();
    if (revChar_ != 0) book_[1] = revChar_;
    if (!blank || emptySource_) {
      if (g_.bArtaltActive) {
        putRecord(s_, "CARTDESC" + book_);
      } else {
        putRecord(s_, book_);
        ++g_.usLinesInTopic;
      }
    }
    if (g_.bSRLISActive) {
      putRecord(s_, std::string("SRELIS") + (g_.pSRLISActiveRealID != nullptr ? g_.pSRLISActiveRealID : ""));
      g_.bSRLISActive = 0;
    }
    const auto width = static_cast<long>(book_.size()) + 4;
    if (width > g_.sMaxLineLen) g_.sMaxLineLen = static_cast<int16_t>(width);
    if (cut_) convMessage(s_.sink, kCompDriver, msgno::kTextLineIsCutAt255Characters);
  }

  std::string selectRecord(const SelectNode& run) {
    std::string record = run.sReferenceLevel == kRefISpot ? "sselect " : "cselect ";
    record += std::to_string(run.sOffset) + " " + std::to_string(run.sLength) + " ";
    if (run.sReferenceLevel == kRefL) {
      StartLTag(record, run, s_);
    } else if (run.sReferenceLevel == kRefCit) {
      StartCitTag(record, run, s_);
    } else {
      record += selectKind(run.sReferenceLevel, run);
      if (run.pRefIDText != nullptr) record += run.pRefIDText;
    }
    return record;
  }

  void writeFontRecords() {
    std::string record = "cfont ";
    bool pending = false;
    for (const FontNode* run = fonts_; run != nullptr; run = run->pNextNode) {
      record += std::to_string(run->sOffset) + " " + std::to_string(run->sLength) + " " + fontCode(run->sHighlightLevel);
      pending = true;
      if (record.size() >= kFontRecordLimit) {
        putRecord(s_, record);
        record = "cfont ";
        pending = false;
      }
    }
    if (pending) putRecord(s_, record);
  }

  ConverterState& s_;
  Q7Global& g_;
  // The strings live in the conversion's room when it is free (a text line
  // inside another has its own).
  bool lent_ = false;
  std::string ownBook_;
  // The line being read, which ends with a zero byte past its size: the
  // caller's, or a later line of the input after an IGNORE, kept in later_.
  std::string_view work_;
  std::string later_;
  size_t pos_ = 0;
  bool emptySource_;
  std::string& book_;
  bool cut_ = false;
  int wordStart_ = -1;
  size_t refStart_ = 0;
  FontNode* fonts_ = nullptr;
  SelectNode* selects_ = nullptr;
  bool cell_ = false;
  size_t base_ = 0;
  size_t limit_ = kBookLineLimit;
  char revChar_ = 0;
};

// Lends a cell's open runs to the converter state for one line, so that the
// line is read by the same code as running text, and takes them back even
// when the line ends the conversion.
class CellRunsLoan {
 public:
  CellRunsLoan(Q7Global& g, CellRuns& runs) : g_(g), runs_(runs) {
    swapAll();
  }
  ~CellRunsLoan() { swapAll(); }
  CellRunsLoan(const CellRunsLoan&) = delete;
  CellRunsLoan& operator=(const CellRunsLoan&) = delete;

 private:
  void swapAll() {
    std::swap(g_.usIBHighlight, runs_.usIBHighlight);
    std::swap(g_.pHighlightAnchor, runs_.pHighlightAnchor);
    std::swap(g_.pReferenceInfo, runs_.pReferenceInfo);
    std::swap(g_.pActiveRevAnchor, runs_.pActiveRevAnchor);
    std::swap(g_.pCurrentRevInfoNode, runs_.pCurrentRevInfoNode);
  }
  Q7Global& g_;
  CellRuns& runs_;
};

// Most lines of a book are plain text: no tag, and no run, reference,
// revision or alternative text open over them. Such a line's book line is
// the line after the book line's three blanks, written as it stands: what
// TextLine makes of it, without the scan a byte at a time and the string
// it builds. False, with nothing done, for any other line.
bool plainTextLine(ConverterState& state, const char* line) {
  Q7Global& g = state.g;
  if (g.pReferenceInfo != nullptr || g.usIBHighlight != 0 || g.pHighlightAnchor != nullptr ||
      g.pCurrentRevInfoNode != nullptr || g.bArtaltActive || g.bSRLISActive)
    return false;
  constexpr size_t kIndent = 3;  // StartBookLine's blanks
  const size_t length = std::strlen(line);
  if (kIndent + length > kBookLineLimit) return false;  // cut: TextLine says so
  if (std::memchr(line, tagStartChar(g), length) != nullptr) return false;
  g.bFirstLine = 0;
  PutIndentedLineRun(state, kIndent, line, length, state.io.fhOutFile);
  ++g.usLinesInTopic;
  const auto width = static_cast<long>(kIndent + length) + 4;
  if (width > g.sMaxLineLen) g.sMaxLineLen = static_cast<int16_t>(width);
  return true;
}

}  // namespace

void textLine(ConverterState& state, const char* line, bool emptySource) {
  // The topic text outside any topic opens may change what is open over the line.
  openPendingTopic(state);
  if (!emptySource && plainTextLine(state, line)) return;
  TextLine(state, line, emptySource).run();
}

std::string PassCellLine(ConverterState& state, const std::string& cellLine, CellRuns& runs, size_t base,
                         char& revChar) {
  revChar = 0;
  if (state.info != nullptr && state.info->bQuickBuild == 1) return " ";
  const CellRunsLoan loan(state.g, runs);
  TextLine line(state, cellLine, base);
  line.runCell();
  revChar = line.revisionChar();
  return line.cleaned();
}

}  // namespace qvx::conv
