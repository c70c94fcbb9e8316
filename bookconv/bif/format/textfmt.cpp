// The text formatter. The input is first edited (line feeds joined or turned
// into HRT tags, blanks around hot links), then laid out in two phases per
// line: the word phase measures words and decides where the line ends, the
// output phase copies that stretch of the input with borders, indent, tab
// blanks, and the hot link and emphasis tags closed and reopened where a
// line or a border cuts them.
#include "textfmt.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ground/context/abort.h"
#include "bif/reader/bif_format.h"
#include "bif/bytescan.h"
#include "ground/context/convmsg.h"
#include "textfmt_edit.h"
#include "ground/words/vocab.h"
#include "qvx/msgnumbers.h"

namespace qvx::conv {
namespace {

constexpr size_t kMaxWord = 1024;   // a word or a line image longer than this stops the build
constexpr uint16_t kBookLineMax = 255;  // pass 1 cuts book lines beyond this

constexpr unsigned char kVertical = 179;
constexpr unsigned char kHorizontal = 196;
constexpr unsigned char kTopLeft = 218, kTopRight = 191;
constexpr unsigned char kBottomLeft = 192, kBottomRight = 217;

// The emphasis pairs the formatter closes around border characters, in the
// order they are closed and reopened.
constexpr int16_t kEmphasis[][2] = {
    {TAG_HPN, TAG_E_HPN}, {TAG_HPC, TAG_E_HPC}, {TAG_HPD, TAG_E_HPD}, {TAG_HPW, TAG_E_HPW},
    {TAG_HPB, TAG_E_HPB}, {TAG_HPI, TAG_E_HPI}, {TAG_HPU, TAG_E_HPU}, {TAG_HP0, TAG_E_HP0},
    {TAG_HP1, TAG_E_HP1}, {TAG_HP2, TAG_E_HP2}, {TAG_HP3, TAG_E_HP3}, {TAG_HP4, TAG_E_HP4},
    {TAG_HP5, TAG_E_HP5}, {TAG_HP6, TAG_E_HP6}, {TAG_HP7, TAG_E_HP7}, {TAG_HP8, TAG_E_HP8},
    {TAG_HP9, TAG_E_HP9}, {TAG_MD, TAG_E_MD}};

// One tab tag whose blanks the word phase computed, by its input position.
struct TabSlot {
  size_t tagPos;
  int16_t blanks;
};

enum class WordResult { Continue, LineDone, Restart };

class Formatter {
 public:
  Formatter(TFSTRUCT& tf, ConverterState& conv, FormatterRoom& room)
      : tf_(tf), g_(conv.g), strings_(conv.uni), sink_(conv.sink), marks_(tagMarks(conv.g)),
        room_(room), in_(room.in), out_(room.out), lineImage_(room.lineImage), feeds_(room.feeds) {
    // The tags' texts are spelled only where a border needs them: a
    // formatter is made for every paragraph.
  }

  int16_t run(std::string_view text) {
    if (tf_.usHeight == 0 && tf_.eSpace == EXACT) tf_.usHeight = 1;
    if (tf_.eAlign == CENTER) {
      tf_.usFLOffset = 0;
      tf_.usOffset = 0;
    }
    // Most paragraphs are words and blanks alone, between no side borders,
    // and nearly all of those are laid out from the input as it stands.
    bool plain = readsAsItStands(text);
    if (!plain) {
      const bool tagged = EditInBuffer(text, tf_, marks_, room_);
      cutOverlongWords();
      plain = !tagged && !tf_.bHRT && !g_.bKeepLeadingBlanks && !lBorder() && !rBorder();
      plain_ = in_;
      feeds_.clear();
    }
    // Lines alone go into the records' room; anything else takes the usual way.
    if (records_ != nullptr && !(plain && tf_.usBLines == 0 && tf_.eTBorder != SOLID && tf_.eBBorder != SOLID &&
                                 tf_.eSpace != EXACT))
      records_ = nullptr;
    int16_t rc;
    do {
      rc = plain ? layoutPlain() : layout();
    } while (rc == kRestart);
    tf_.usHeight = linesWritten_;
    if (!out_.empty() && out_.back() == '\n') out_.pop_back();
    if (tf_.usWidth > kBookLineMax) {
      convMessage(sink_, kCompTxt, msgno::kLinesCharactersWideAreLaidOutBookLine, "%d", static_cast<int>(tf_.usWidth));
    }
    return rc;
  }

  const std::string& output() const { return out_; }

  // Lines to go into `room` as records where they can (see formatRecords).
  void writeInto(RecordRoom& room) { records_ = &room; }
  // Whether they went there.
  bool wroteRecords() const { return records_ != nullptr; }

 private:
  static constexpr int16_t kRestart = 0x7FFF;

  // A word longer than any line (a data URL, say) keeps the characters a
  // line image may hold and loses the rest: pass 1 then cuts its line at
  // the book's width and says so, as for any long word, instead of the
  // build failing.
  // Tags inside the word stay; they take no room.
  // Every paragraph passes here and almost none holds such a word: a text
  // shorter than the limit is left alone, and a longer one is copied only
  // from its first cut on.
  void cutOverlongWords() {
    if (in_.size() < kMaxWord) return;
    std::string kept;
    size_t keptTo = 0;  // in_ before this is in `kept`
    bool cut = false;
    size_t run = 0;
    for (size_t pos = 0; pos < in_.size();) {
      const unsigned char c = in_[pos];
      size_t next = pos + 1;
      bool character = c != marks_.start;
      if (!character && next < in_.size()) {
        size_t end = 0;
        const int16_t code = tagAt(pos, end);
        character = code == TOK_TEXT || code == TAG_LT;
        if (code != TOK_TEXT) next = end;
        if (code == TAG_HRT || code == TAG_HPOS) run = 0;
      }
      if (c == ' ') run = 0;
      if (character && c != ' ' && ++run >= kMaxWord) {
        kept.append(in_, keptTo, pos - keptTo);
        keptTo = next;
        cut = true;
      }
      pos = next;
    }
    if (!cut) return;
    kept.append(in_, keptTo, std::string::npos);
    in_.swap(kept);
  }

  // A text with no tag, laid out with no hard return, kept leading blank or
  // side border, whose line feeds all become blanks in the edit (each stands
  // between two characters that are neither blank nor line feed) and that
  // holds no word too long to keep: the plain layout reads it where it
  // stands, a line feed as a blank, and writes each line feed it copies as
  // a blank, instead of editing it into a copy first. The blanks and line
  // feeds round the text are left out, as the edit and the layout leave
  // them out.
  bool readsAsItStands(std::string_view text) {
    if (tf_.bHRT || g_.bKeepLeadingBlanks || lBorder() || rBorder() || text.size() >= kMaxWord) return false;
    if (text.find(static_cast<char>(marks_.start)) != std::string_view::npos) return false;
    const auto blank = [](char c) { return c == ' ' || c == '\n'; };
    size_t first = 0, end = text.size();
    while (first < end && blank(text[first])) ++first;
    while (end > first && blank(text[end - 1])) --end;
    feeds_.clear();
    for (size_t at = first; (at = text.find('\n', at)) < end; ++at) {
      const char before = text[at - 1], after = text[at + 1];
      if (before == ' ' || after == ' ' || after == '\n' || after == '\r') return false;
      feeds_.push_back(at - first);
    }
    plain_ = text.substr(first, end - first);
    return true;
  }

  // ---- state of one layout attempt --------------------------------------
  void initVars() {
    out_.clear();
    linesWritten_ = 0;
    firstLine_ = true;
    skipInvalid_ = false;
    lineOffset_ = tf_.usFLOffset;
    offset_ = tf_.usOffset;
    emphasisOpen_.fill(0);
    linkOpen_ = false;
    frontTag_.clear();
    endTag_.clear();
    lastHposValue_ = 0;
    borderWidth_ = (tf_.eLBorder == SOLID ? 1 : 0) + (tf_.eRBorder == SOLID ? 1 : 0);
    firstLineOut_ = false;
    nextFeed_ = 0;
    if (records_ != nullptr) records_->written = 0;
  }

  void initLineVars() {
    lineImage_.clear();
    placed_ = 0;
    wordLen_ = 0;
    wordEndsBlank_ = false;
    tabMode_ = false;
    tabWord_ = false;
    tabInForce_ = false;
    tabs_.clear();
  }

  bool lBorder() const { return tf_.eLBorder == SOLID; }
  bool rBorder() const { return tf_.eRBorder == SOLID; }

  int16_t tagAt(size_t pos, size_t& end) const { return tagAtPos(in_, pos, marks_, end); }

  // ---- the layout --------------------------------------------------------
  int16_t layout() {
    initVars();
    size_t pos = 0;
    while (true) {
      const size_t lineStart = pos;
      pos = skipLineStart(pos);
      if (pos >= in_.size()) {
        appendTrailingTags(lineStart);
        break;
      }
      size_t lineEnd = pos;
      bool endsAtHrt = false;
      WordResult r = wordPhase(pos, lineEnd, endsAtHrt);
      if (r == WordResult::Restart) return kRestart;
      if (sRC_ != TXT_OK) return sRC_;
      int16_t put = fmtPut(lineStart, lineEnd, endsAtHrt);
      if (put != TXT_OK) return put;
      pos = lineEnd;
      if (endsAtHrt) pos = pastHrt(pos);
      firstLine_ = false;
    }
    return isDone();
  }

  // The layout of a text with no tag in it, between no side borders, a line
  // at a time: it places words and ends lines exactly as the general layout
  // does on such a text, without measuring every word. There a word is a
  // run of characters with the blank that ends it, or a blank of its own;
  // it fits while its characters end within the width (the blank that ends
  // it takes no room). So a line ends before the word that holds the first
  // character beyond the width, or after the blank that stands there; a
  // word that fits on no line widens the text and the layout starts again.
  int16_t layoutPlain() {
    initVars();
    const size_t size = plain_.size();
    size_t pos = 0;
    while (true) {
      while (pos < size && isBlank(plain_[pos])) ++pos;  // blanks that begin a line
      if (pos >= size) break;
      const size_t lineStart = pos;
      // The first position past the width on this line.
      const long beyond = static_cast<long>(lineStart) + tf_.usWidth - lineOffset_;
      size_t lineEnd = size;
      if (beyond < static_cast<long>(size)) {
        const size_t cut = std::max(static_cast<size_t>(std::max(beyond, 0L)), lineStart);
        if (isBlank(plain_[cut])) {
          lineEnd = cut + 1;
        } else {
          // The word that holds the cut goes to the next line, if it fits on one.
          size_t wordStart = cut;
          while (wordStart > lineStart && !isBlank(plain_[wordStart - 1])) --wordStart;
          const size_t wordEnd = wordEndWithin(wordStart, cut, size);  // its characters' end
          checkPlainLine(lineStart, wordStart);
          const int alone = lineOffset_ + static_cast<int>(wordEnd - wordStart);
          if (alone > tf_.usWidth) {
            const size_t withBlank = wordEnd - wordStart + (wordEnd < size ? 1 : 0);
            if (alone > UINT16_MAX) tooLong(plainPiece(wordStart, withBlank));
            tf_.usWidth = static_cast<uint16_t>(alone);
            return kRestart;
          }
          lineEnd = wordStart;
        }
      }
      checkPlainLine(lineStart, lineEnd);
      const int16_t put = putPlainLine(lineStart, lineEnd);
      if (put != TXT_OK) return put;
      pos = lineEnd;
      firstLine_ = false;
    }
    return isDone();
  }

  // Words placed on a line from lineStart up to placedEnd: a line image
  // longer than a record stops the build, as in the general layout, which
  // says so with the image up to the first word that passes the limit.
  void checkPlainLine(size_t lineStart, size_t placedEnd) {
    if (placedEnd - lineStart <= kMaxWord) return;
    size_t end = lineStart;
    while (end - lineStart <= kMaxWord) end = isBlank(plain_[end]) ? end + 1 : std::min(plainWordEnd(end, plain_.size()) + 1, plain_.size());
    tooLong(plainPiece(lineStart, end - lineStart));
  }

  // A blank of the plain text: a line feed there stands for one.
  static bool isBlank(char c) { return c == ' ' || c == '\n'; }

  // The end of the word at pos of the plain text: its first blank, or end.
  size_t plainWordEnd(size_t pos, size_t end) const { return blankOrStopFrom(plain_.data(), pos, end, '\n'); }

  // The end of the word from wordStart that holds `cut`, as far as a line
  // needs it: a word that fits on a line is nearly always short, and it is
  // looked at a byte at a time up to where it would no longer fit; only a
  // longer one is measured whole.
  size_t wordEndWithin(size_t wordStart, size_t cut, size_t size) const {
    const size_t fits = static_cast<size_t>(std::max(0, static_cast<int>(tf_.usWidth) - lineOffset_));
    const size_t limit = std::min(size, wordStart + fits + 1);
    size_t end = cut;
    while (end < limit && !isBlank(plain_[end])) ++end;
    return end < limit || end == size ? end : plainWordEnd(cut, size);
  }

  // A stretch of the plain text as the edit gives it, for a message.
  std::string plainPiece(size_t from, size_t n) const {
    std::string piece(plain_.substr(from, n));
    std::replace(piece.begin(), piece.end(), '\n', ' ');
    return piece;
  }

  // Writes a plain line: its indent and its text without the blanks that end it.
  int16_t putPlainLine(size_t lineStart, size_t lineEnd) {
    size_t textEnd = lineEnd;
    while (textEnd > lineStart && isBlank(plain_[textEnd - 1])) --textEnd;
    firstLineOut();
    const int indent = indentFor(static_cast<int>(textEnd - lineStart));
    if (records_ != nullptr) return putPlainRecord(static_cast<size_t>(indent), lineStart, textEnd);
    lineOffset_ = offset_;
    out_.append(static_cast<size_t>(indent), ' ');
    const size_t at = out_.size();
    out_.append(plain_, lineStart, textEnd - lineStart);
    blankFeeds(&out_[at], lineStart, textEnd);
    return newLine();
  }

  // The line feeds copied from the plain text's [lineStart, textEnd) to `to`
  // become blanks; those before the line or at its end go.
  void blankFeeds(char* to, size_t lineStart, size_t textEnd) {
    for (; nextFeed_ < feeds_.size() && feeds_[nextFeed_] < textEnd; ++nextFeed_)
      if (feeds_[nextFeed_] >= lineStart) to[feeds_[nextFeed_] - lineStart] = ' ';
  }

  // A plain line as a record in the records' room. A line that does not fit
  // there, or is longer than a record may be, sends the whole text the
  // usual way: its layout starts again, and the room keeps nothing.
  int16_t putPlainRecord(size_t indent, size_t lineStart, size_t textEnd) {
    const size_t length = indent + (textEnd - lineStart);
    if (length > records_->longest || records_->written + length + 2 > records_->size) {
      records_ = nullptr;
      return kRestart;
    }
    lineOffset_ = offset_;
    char* to = records_->at + records_->written;
    if (indent > 0) std::memset(to, ' ', indent);
    std::memcpy(to + indent, plain_.data() + lineStart, textEnd - lineStart);
    blankFeeds(to + indent, lineStart, textEnd);
    to[length] = '\r';
    to[length + 1] = '\n';
    records_->written += length + 2;
    ++linesWritten_;
    return TXT_OK;
  }

  // Tags after the last word (a closing highlight, say) join the last line.
  void appendTrailingTags(size_t pos) {
    std::string tags;
    while (pos < in_.size()) {
      size_t end = 0;
      if (in_[pos] == ' ' || tagAt(pos, end) == TOK_TEXT) {
        ++pos;
        continue;
      }
      tags.append(in_, pos, end - pos);
      pos = end;
    }
    if (tags.empty()) return;
    const bool lineEnded = !out_.empty() && out_.back() == '\n';
    if (lineEnded) out_.pop_back();
    out_ += tags;
    if (lineEnded) out_ += '\n';
  }

  // Blanks at the start of a line are not laid out (unless kept), nor are
  // the tags before its first text: they take no room.
  size_t skipLineStart(size_t pos) {
    if (tf_.bHRT) return pos;
    return passLineStart(pos, in_.size(), g_.bKeepLeadingBlanks, [](int16_t, size_t, size_t) {});
  }

  // Walks the blanks (unless kept) and tags that begin a line, up to text, a
  // literal tag start, HPOS or HRT; `onTag` sees each tag passed.
  template <typename OnTag>
  size_t passLineStart(size_t pos, size_t end, bool keepBlanks, OnTag onTag) {
    while (pos < end) {
      unsigned char c = in_[pos];
      if (c == ' ' && !keepBlanks) {
        ++pos;
        continue;
      }
      if (c != marks_.start) break;
      size_t tagEnd = 0;
      int16_t code = tagAt(pos, tagEnd);
      if (code == TOK_TEXT || code == TAG_HPOS || code == TAG_HRT || code == TAG_LT) break;
      onTag(code, pos, tagEnd);
      pos = tagEnd;
    }
    return pos;
  }

  // Reads words from `pos` until the line is full; lineEnd is where the
  // line's input ends (an HRT that ends it lies at lineEnd).
  WordResult wordPhase(size_t& pos, size_t& lineEnd, bool& endsAtHrt) {
    initLineVars();
    size_t lastWordEnd = pos;
    while (true) {
      if (pos >= in_.size()) {
        WordResult r = endWord(pos, lastWordEnd, true, false, lineEnd);
        return r == WordResult::Continue ? WordResult::LineDone : r;
      }
      unsigned char c = in_[pos];
      if (c == marks_.start) {
        if (pos + 1 == in_.size()) {
          sRC_ = TXT_TAG_AT_END;
          return WordResult::LineDone;
        }
        size_t end = 0;
        int16_t code = tagAt(pos, end);
        if (code == TOK_TEXT || code == TAG_LT) {
          // Not a tag, or a literal tag start character: one column of text.
          addToWord(c);
          pos = code == TAG_LT ? end : pos + 1;
          continue;
        }
        if (code == TAG_HRT) {
          const size_t hrtPos = pos;
          pos = end;
          WordResult r = endWord(pos, lastWordEnd, false, true, lineEnd);
          if (r == WordResult::LineDone && lineEnd == pos) {
            lineEnd = hrtPos;
            endsAtHrt = true;
          }
          return r;
        }
        if (code == TAG_HPOS || (code == TAG_SKIPOFF && firstLine_ && !skipInvalid_)) {
          if (code == TAG_SKIPOFF) skipInvalid_ = true;
          WordResult r = endWord(pos, lastWordEnd, false, false, lineEnd);
          if (r != WordResult::Continue) return r;
          tabInForce_ = true;
          startTab(pos, end);
          pos = skipBlanks(end);
          lastWordEnd = pos;
          continue;
        }
        pos = end;  // any other tag takes no room
        continue;
      }
      if (c != ' ') {
        // A run of plain characters joins the word at once, and so does
        // the blank that ends it, which ends the word.
        const size_t runEnd = plainRunEnd(pos, in_.size());
        if (runEnd < in_.size() && in_[runEnd] == ' ') {
          addRunToWord(pos, runEnd + 1 - pos);
          pos = runEnd + 1;
          WordResult r = endWordAtBlank(pos, lastWordEnd, lineEnd);
          if (r != WordResult::Continue) return r;
          continue;
        }
        addRunToWord(pos, runEnd - pos);
        pos = runEnd;
        continue;
      }
      addToWord(c);
      ++pos;
      WordResult r = endWordAtBlank(pos, lastWordEnd, lineEnd);
      if (r != WordResult::Continue) return r;
    }
  }

  // The blank just added to the word ends it.
  WordResult endWordAtBlank(size_t pos, size_t& lastWordEnd, size_t& lineEnd) {
    wordEndsBlank_ = true;
    return endWord(pos, lastWordEnd, pos >= in_.size(), false, lineEnd);
  }

  void addToWord(unsigned char c) {
    ++wordLen_;
    lineImage_.push_back(static_cast<char>(c));
    if (wordLen_ > kMaxWord) tooLong(word());
  }

  // Adds n characters of the input from `from`, as n calls of addToWord would.
  void addRunToWord(size_t from, size_t n) {
    if (wordLen_ + n > kMaxWord) {
      const size_t fits = kMaxWord + 1 - wordLen_;  // the character that passes the limit
      lineImage_.append(in_, from, fits);
      tooLong(word());
    }
    wordLen_ += n;
    lineImage_.append(in_, from, n);
  }

  // The word being measured: it is read onto the line image's end, and
  // placing it on the line moves no character.
  std::string word() const { return lineImage_.substr(placed_); }

  // The end of the run from `pos` of characters that are neither a blank
  // nor the start of a tag.
  size_t plainRunEnd(size_t pos, size_t end) const { return blankOrStopFrom(in_.data(), pos, end, marks_.start); }

  [[noreturn]] void tooLong(const std::string& text) {
    convMessage(sink_, kCompTxt, -msgno::kRecordIsLongerThanItsLimit);
    convMessage(sink_, kCompTxt, -msgno::kRecordInQuestion, "%s", text.c_str());
    Q7Abort(-msgno::kBookBuildWasStopped);
  }

  size_t skipBlanks(size_t pos) const {
    while (pos < in_.size() && in_[pos] == ' ') ++pos;
    return pos;
  }

  // A tab tag: the blanks after it are not laid out, and under left
  // alignment the next word starts at the tag's position.
  void startTab(size_t tagPos, size_t tagEnd) {
    tabs_.push_back({tagPos, 0});
    if (tf_.eAlign != LEFT) return;
    possAttr_ = TWIPs2Chars(lastNumberInTag(in_, tagPos, tagEnd));
    tabMode_ = true;
  }

  // Expanded cells (the first layout of a table's cells, with leading blanks
  // kept): an HRT holds its whole line, so the cell widens to it.
  bool expandedCells() const { return tf_.bExpandCells && g_.bKeepLeadingBlanks; }

  // Past the wider of a book line and the given width, a tab line or a hard
  // line of a cell stops growing and its words wrap: a wider line would be
  // cut in the book.
  int tabLineLimit() const { return std::max<int>(kBookLineMax, tf_.usWidth); }

  // Measures the word just read and places it on the line, or ends the line.
  // Most words end in a blank and fit on a line without tabs: they are
  // placed here, inline; every other case is weighed out of line.
  WordResult endWord(size_t pos, size_t& lastWordEnd, bool atEnd, bool isHrt, size_t& lineEnd) {
    if (!atEnd && !isHrt && wordLen_ > 0 && !tabMode_ && !tabWord_ && !tabInForce_ &&
        lineWith(wordLen_ + placed_, isHrt) < tf_.usWidth) {
      placeWord();
      lastWordEnd = pos;
      return WordResult::Continue;
    }
    return weighWord(pos, lastWordEnd, atEnd, isHrt, lineEnd);
  }

  // The columns a line of `columns` characters takes with its offset and
  // borders; a blank that ends the last word takes none.
  int lineWith(size_t columns, bool isHrt) const {
    const int borderCut = (lBorder() && lineOffset_ != 0) ? 1 : 0;
    const int blankCut = (wordEndsBlank_ && !isHrt) ? 1 : 0;
    return lineOffset_ + borderWidth_ + static_cast<int>(columns) - borderCut - blankCut;
  }

  [[gnu::noinline]] WordResult weighWord(size_t pos, size_t& lastWordEnd, bool atEnd, bool isHrt, size_t& lineEnd) {
    if (tabMode_ && wordLen_ > 0) {
      tabMode_ = false;
      int blanks = possAttr_ - (lineOffset_ + static_cast<int>(placed_)) -
                   ((lBorder() && lineOffset_ == 0) ? 1 : 0);
      blanks = std::max(blanks, 0);
      tabs_.back().blanks = blanks;
      lineImage_.insert(placed_, static_cast<size_t>(blanks), ' ');
      placed_ += static_cast<size_t>(blanks);
      tabWord_ = true;
    }
    // The whole line, as it stands with this word on it.
    const int full = lineWith(wordLen_ + placed_, isHrt);
    // A word placed at a tab position cannot move to the next line, nor can
    // the words after it on that line, nor the end of a hard line in an
    // expanded cell: they widen the text instead.
    bool lineCounts = tabWord_ || tabInForce_ || (isHrt && expandedCells());
    if (lineCounts && !tabWord_ && full > tabLineLimit()) lineCounts = false;
    const int len = lineCounts ? full : lineWith(wordLen_, isHrt);
    if (len > tf_.usWidth) {
      if (len > UINT16_MAX) tooLong(word());  // offsets beyond any line
      tf_.usWidth = static_cast<uint16_t>(len);
      return WordResult::Restart;
    }
    tabWord_ = false;
    // No word (a tab tag at the start, say): nothing to place, and nothing
    // that could end the line.
    if (wordLen_ == 0 && !isHrt && !atEnd) return WordResult::Continue;
    if (tf_.usWidth > full && !isHrt && !atEnd) {
      placeWord();
      lastWordEnd = pos;
      return WordResult::Continue;
    }
    if (tf_.usWidth < full) {
      // The word goes to the next line; tab slots behind the break are given back.
      lineEnd = lastWordEnd;
      std::erase_if(tabs_, [&](const TabSlot& t) { return t.tagPos >= lastWordEnd; });
      return WordResult::LineDone;
    }
    placeWord();
    lineEnd = pos;
    return WordResult::LineDone;
  }

  void placeWord() {
    placed_ = lineImage_.size();
    if (placed_ > kMaxWord) tooLong(lineImage_);
    wordLen_ = 0;
    wordEndsBlank_ = false;
  }

  size_t pastHrt(size_t pos) const {
    size_t end = 0;
    if (pos < in_.size() && tagAt(pos, end) == TAG_HRT) return end;
    return pos;
  }

  // ---- output phase ------------------------------------------------------
  // Ends a line and counts it; 2 when that reaches the EXACT limit.
  int16_t newLine() {
    out_ += '\n';
    ++linesWritten_;
    if (tf_.eSpace == EXACT && linesWritten_ >= tf_.usHeight) return TXT_HEIGHT_REACHED;
    return TXT_OK;
  }

  void firstLineOut() {
    if (firstLineOut_) return;
    firstLineOut_ = true;
    for (uint16_t i = 0; i < tf_.usBLines; ++i) newLine();
    if (tf_.eTBorder == SOLID) ruleLine(kTopLeft, kTopRight);
  }

  // The top or bottom border line.
  void ruleLine(unsigned char left, unsigned char right) {
    std::string line;
    if (lBorder()) line += static_cast<char>(left);
    int n = std::max(0, static_cast<int>(tf_.usWidth) - borderWidth_);
    line.append(static_cast<size_t>(n), static_cast<char>(kHorizontal));
    if (rBorder()) line += static_cast<char>(right);
    borderOut(line);
    newLine();
  }

  // Border characters stand outside every open emphasis.
  void borderOut(const std::string& chars) {
    for (size_t i = 0; i < std::size(kEmphasis); ++i)
      if (emphasisOpen_[i] != 0) out_ += tagText(marks_, kEmphasis[i][1]);
    out_ += chars;
    for (size_t i = 0; i < std::size(kEmphasis); ++i)
      if (emphasisOpen_[i] != 0) out_ += tagText(marks_, kEmphasis[i][0]);
  }

  int indentFor(int imageLen) const {
    int indent = 0;
    switch (tf_.eAlign) {
      case CENTER: {
        int d = tf_.usWidth - imageLen - borderWidth_;
        indent = d > 1 ? d / 2 : 0;
        break;
      }
      case RIGHT:
      case CHARACTER:
        indent = tf_.usWidth - imageLen - borderWidth_;
        break;
      case LEFT:
      default:
        indent = lineOffset_ - (lBorder() ? 1 : 0);
        break;
    }
    return std::max(indent, 0);
  }

  int16_t fmtPut(size_t lineStart, size_t lineEnd, bool endsAtHrt) {
    lineImage_.resize(placed_);  // a word that goes to the next line
    while (!lineImage_.empty() && lineImage_.back() == ' ') lineImage_.pop_back();
    firstLineOut();
    const int indent = indentFor(static_cast<int>(lineImage_.size()));
    lineOffset_ = offset_;
    // A link open from the line before opens again ahead of the whole line,
    // its left border and indent included.
    if (linkOpen_) out_ += frontTag_;
    int visible = 0;
    if (lBorder()) {
      borderOut(std::string(1, static_cast<char>(kVertical)));
      ++visible;
    }
    out_.append(static_cast<size_t>(indent), ' ');
    visible += indent;
    visible += copyLine(lineStart, lineEnd);
    // The padding up to the right border still lies inside an open link;
    // the link closes just before the border.
    if (rBorder() && (tf_.eAlign == LEFT || tf_.eAlign == CENTER)) {
      int pad = std::max(0, static_cast<int>(tf_.usWidth) - visible - 1);
      out_.append(static_cast<size_t>(pad), ' ');
    }
    if (linkOpen_) out_ += endTag_;
    if (rBorder()) borderOut(std::string(1, static_cast<char>(kVertical)));
    if (endsAtHrt && borderWidth_ == 0 && tf_.bAllowBreak) {
      breakLine();
      return TXT_OK;
    }
    return newLine();
  }

  // A line ended by a hard return where breaks are allowed: the BREAK tag
  // line with the two offsets. Only lines ended by a line feed count toward
  // the height, so it neither counts nor meets the EXACT limit.
  void breakLine() {
    out_ += '\n';
    out_ += marks_.start;
    out_ += strings_.ppuzUMisc[misc::kBREAK];
    out_ += marks_.end;
    out_ += ' ' + std::to_string(tf_.usFLOffset) + ' ' + std::to_string(tf_.usOffset) + '\n';
  }

  // True when only blanks and tags follow `pos` up to `end`.
  bool onlyBlanksAndTagsTo(size_t pos, size_t end) const {
    while (pos < end) {
      unsigned char c = in_[pos];
      if (c == ' ') {
        ++pos;
        continue;
      }
      if (c != marks_.start) return false;
      size_t tagEnd = 0;
      int16_t code = tagAt(pos, tagEnd);
      if (code == TOK_TEXT || code == TAG_LT) return false;
      pos = tagEnd;
    }
    return true;
  }

  // Copies the line's input to the output; returns its visible length.
  int copyLine(size_t pos, size_t end) {
    int visible = 0;
    // Leading blanks go unless kept; a SKIPOFF before the text is void.
    pos = passLineStart(pos, end, g_.bKeepLeadingBlanks || tf_.bHRT,
                        [this](int16_t code, size_t tagPos, size_t tagEnd) {
                          if (code != TAG_SKIPOFF) copyTag(code, tagPos, tagEnd);
                        });
    while (pos < end) {
      unsigned char c = in_[pos];
      if (c == marks_.start) {
        size_t tagEnd = 0;
        int16_t code = tagAt(pos, tagEnd);
        if (code != TOK_TEXT) {
          const size_t tagStart = pos;
          visible += evalTag(code, pos, tagEnd);
          pos = tagEnd;
          if (tabSlot(tagStart) != nullptr) pos = skipBlanks(pos);
          continue;
        }
      }
      if (c != marks_.start) {
        visible += copyTextRun(pos, end);
        continue;
      }
      out_ += static_cast<char>(c);
      ++visible;
      ++pos;
    }
    return visible;
  }

  // Copies the text from `pos` up to the next tag start character (or
  // `end`), words and blanks in one piece; blanks that only tags and blanks
  // follow up to `end` are dropped. Returns the columns copied.
  int copyTextRun(size_t& pos, size_t end) {
    const char* from = in_.data() + pos;
    const void* tag = std::memchr(from, marks_.start, end - pos);
    const size_t runEnd = tag != nullptr ? static_cast<size_t>(static_cast<const char*>(tag) - in_.data()) : end;
    size_t textEnd = runEnd;
    while (textEnd > pos && in_[textEnd - 1] == ' ') --textEnd;
    // The blanks at the run's end stay when text follows them on the line.
    if (textEnd < runEnd && !onlyBlanksAndTagsTo(textEnd, end)) textEnd = runEnd;
    out_.append(in_, pos, textEnd - pos);
    const int copied = static_cast<int>(textEnd - pos);
    pos = runEnd;
    return copied;
  }

  int evalTag(int16_t code, size_t pos, size_t tagEnd) {
    switch (code) {
      case TAG_HPOS: {
        int position = lastNumberInTag(in_, pos, tagEnd);
        if (position > lastHposValue_) {
          lastHposValue_ = position;
        } else {
          convTrace(sink_, kCompTxt, -msgno::kTabPositionDoesNotMoveToRight, "%d", position);
          convTrace(sink_, kCompTxt, -msgno::kHighestTabPositionOfLineSoFarIs, "%d", lastHposValue_);
        }
        out_.append(in_, pos, tagEnd - pos);
        return tabBlanks(pos);
      }
      case TAG_SKIPOFF:
        out_.append(in_, pos, tagEnd - pos);
        return tabBlanks(pos);
      case TAG_HRT:
        return 0;
      case TAG_LT:
        out_.append(in_, pos, tagEnd - pos);
        return 1;
      default:
        copyTag(code, pos, tagEnd);
        return 0;
    }
  }

  const TabSlot* tabSlot(size_t pos) const {
    for (const auto& t : tabs_)
      if (t.tagPos == pos) return &t;
    return nullptr;
  }

  // The blanks the word phase computed for the tab tag at `pos`.
  int tabBlanks(size_t pos) {
    const TabSlot* t = tabSlot(pos);
    if (t == nullptr) return 0;
    out_.append(static_cast<size_t>(t->blanks), ' ');
    return t->blanks;
  }

  // Copies a tag that takes no room and follows the emphasis and the hot link.
  void copyTag(int16_t code, size_t pos, size_t tagEnd) {
    out_.append(in_, pos, tagEnd - pos);
    for (size_t i = 0; i < std::size(kEmphasis); ++i) {
      if (code == kEmphasis[i][0]) ++emphasisOpen_[i];
      if (code == kEmphasis[i][1] && emphasisOpen_[i] > 0) --emphasisOpen_[i];
    }
    if (isHotLinkStart(code)) {
      linkOpen_ = true;
      frontTag_ = linkFrontTag(in_, pos, tagEnd, code);
      endTag_ = tagText(marks_, hotLinkEnd(code));
    } else if (isHotLinkEnd(code)) {
      linkOpen_ = false;
    }
  }

  int16_t isDone() {
    if (linesWritten_ == 0 && !firstLineOut_ && tf_.eTBorder == SOLID) firstLineOut();
    if (tf_.eBBorder == SOLID) ruleLine(kBottomLeft, kBottomRight);
    return TXT_OK;
  }

  TFSTRUCT& tf_;
  Q7Global& g_;
  Q7UniStrings& strings_;
  const MessageSink& sink_;
  TagMarks marks_;
  std::array<uint16_t, std::size(kEmphasis)> emphasisOpen_{};  // open count of each pair
  // The strings live in the conversion's room, so that their room is reused.
  FormatterRoom& room_;
  std::string& in_;
  std::string& out_;
  std::string& lineImage_;  // the words placed on the line, then the word being measured
  std::string_view plain_;  // what the plain layout reads: in_, or the input as it stands
  std::vector<size_t>& feeds_;  // where plain_ holds line feeds, in order
  size_t nextFeed_ = 0;         // the first of them not yet behind a line written
  RecordRoom* records_ = nullptr;  // where the lines go as records, if they can
  size_t placed_ = 0;       // the characters of lineImage_ placed on the line
  int16_t sRC_ = TXT_OK;

  uint16_t linesWritten_ = 0;
  bool firstLine_ = true;
  bool firstLineOut_ = false;
  bool skipInvalid_ = false;
  int lineOffset_ = 0;
  int offset_ = 0;
  int borderWidth_ = 0;
  int lastHposValue_ = 0;

  size_t wordLen_ = 0;
  bool wordEndsBlank_ = false;
  bool tabMode_ = false;
  bool tabWord_ = false;
  bool tabInForce_ = false;  // an HPOS or SKIPOFF stands earlier on this line
  int possAttr_ = 0;
  std::vector<TabSlot> tabs_;

  bool linkOpen_ = false;
  std::string frontTag_;
  std::string endTag_;
};

}  // namespace

int16_t TxtFmt(ConverterState& conv, TFSTRUCT* tf, buffer* in, buffer* out) {
  tf->pBegInstream = nullptr;
  if (in == nullptr || in->bufferPtr == nullptr) {
    tf->sRC = TXT_NO_INPUT;
    return tf->sRC;
  }
  tf->sRC = TXT_OK;
  Formatter f(*tf, conv, formatterRoom(conv));
  int16_t rc = f.run(in->bufferPtr);  // up to its first zero byte
  resetBuffer(out);
  bufferPutString(f.output().c_str(), out);
  tf->pBegOutstream = out->bufferPtr;
  tf->sRC = rc;
  return rc;
}

std::string_view formatText(ConverterState& conv, TFSTRUCT& tf, std::string_view text) {
  tf.pBegInstream = nullptr;
  tf.pBegOutstream = nullptr;
  tf.sRC = TXT_OK;
  Formatter f(tf, conv, formatterRoom(conv));
  tf.sRC = f.run(text);
  return f.output();
}

std::string_view formatRecords(ConverterState& conv, TFSTRUCT& tf, std::string_view text, RecordRoom& room) {
  tf.pBegInstream = nullptr;
  tf.pBegOutstream = nullptr;
  tf.sRC = TXT_OK;
  Formatter f(tf, conv, formatterRoom(conv));
  room.written = 0;
  f.writeInto(room);
  tf.sRC = f.run(text);
  room.used = f.wroteRecords();
  if (!room.used) room.written = 0;
  return f.output();
}

FormatterRoom& formatterRoom(ConverterState& conv) {
  if (!conv.formatterRoom) conv.formatterRoom.reset(new FormatterRoom);
  return *conv.formatterRoom;
}

void FormatterRoomDeleter::operator()(FormatterRoom* room) const { delete room; }

}  // namespace qvx::conv
