// Shared services of the pass-0 block handlers.
#include "handler_services.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <algorithm>

#include "ground/context/abort.h"
#include "bif/reader/bif_tokenizer.h"
#include "ground/context/convmsg.h"
#include "bif/format/textfmt_edit.h"
#include "workfiles/streamrun.h"
#include "workfiles/workfile.h"
#include "qvx/msgnumbers.h"

namespace qvx::conv {

namespace {

constexpr size_t kMessageCopy = 175;  // characters of a token that messages quote

}  // namespace

// ---- sink -------------------------------------------------------------------

void BlockSink::text(std::string_view s) const {
  // find gives npos when there is no zero byte, and substr then keeps the whole text. The file
  // branch below writes zero bytes like any others.
  if (into_ != nullptr) {
    bufferPutText(s.substr(0, s.find('\0')), into_);
    return;
  }
  writeWorkFile(call_.conv, call_.conv.io.fhOutFile, s.data(), s.size());
}

void BlockSink::endLine() const { text(into_ != nullptr ? "\n" : "\r\n"); }

void BlockSink::line(std::string_view s) const {
  char joined[256];
  // The 256 bytes hold a line of up to 254 characters with its CR LF. A longer line, or one for a
  // buffer, goes out as text and line end separately.
  if (into_ != nullptr || s.size() + 2 > sizeof joined) {
    text(s);
    endLine();
    return;
  }
  std::memcpy(joined, s.data(), s.size());
  joined[s.size()] = '\r';
  joined[s.size() + 1] = '\n';
  writeWorkFile(call_.conv, call_.conv.io.fhOutFile, joined, s.size() + 2);
}

void BlockSink::formatted(std::string_view lines) const {
  if (into_ != nullptr) {
    // An empty result adds nothing to the buffer, not even the line feed.
    if (lines.empty()) return;
    bufferPutText(lines, into_);
    bufferPutc('\n', into_);
    return;
  }
  WriteBuffer2File(call_.conv, call_.conv.io.fhOutFile, lines);
}

void BlockSink::emptyLines(int n) const {
  for (int i = 0; i < n; ++i) endLine();
}

void BlockSink::lineFeeds(int n) const {
  for (int i = 0; i < n; ++i) text("\n");
}

void BlockSink::borderedBlank(uint16_t flOffset, uint16_t offset) const {
  WriteBlankBorder(call_.conv, flOffset, offset, into_);
}

// ---- attributes ---------------------------------------------------------------

bool readAttributes(const BlockCall& call, const std::function<bool(int32_t, const std::string&)>& take,
                    std::string& refused) {
  std::string value;
  while (true) {
    // Each pass reads one attribute, and only the tag end gives true. After a false return the
    // rest of the tag is still unread, so the caller has to give up the block and not read on.
    int32_t code = GetAttribute(value, call.in(), call.conv);
    if (code == TOK_TAG_END) return true;
    if (code == TOK_EOF) {
      // At the end of input there is no attribute to name, so the message quotes the current
      // token.
      refused = quoted(call.text());
      return false;
    }
    if (code == TOK_TEXT) {
      refused = conv::quoted(value);  // named: std::quoted is found through the string too
      return false;
    }
    if (!take(code, value)) {
      refused = bifAttrName(code);
      return false;
    }
  }
}

// The check itself reads from the input, so it can be made only once for a tag; whatever it read
// instead of the tag end is gone.
bool tagEndFollows(const BlockCall& call) {
  std::string value;
  return GetAttribute(value, call.in(), call.conv) == TOK_TAG_END;
}

// Drops every apostrophe, also those inside the value: 'a''b' becomes ab.
std::string unquoted(const std::string& value) {
  std::string out;
  for (char c : value)
    if (c != '\'') out += c;
  return out;
}

int32_t numberOf(const std::string& value) {
  const std::string digits = unquoted(value);
  const char* text = digits.c_str();
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it, so an old ERANGE would otherwise be taken
  // for this call's.
  errno = 0;
  long n = std::strtol(text, &end, 10);
  // No digit at the start gives 0. Characters after the digits are ignored, so '12x' gives 12.
  if (end == text) return 0;
  // A long can be wider than 32 bits, so the range is checked as well as errno: 3000000000 fits a
  // 64-bit long and still comes back as INT32_MAX.
  if (errno == ERANGE || n > INT32_MAX) return INT32_MAX;
  if (n < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(n);
}

uint16_t columnsOf(int32_t twips) {
  int16_t columns = TWIPs2Chars(twips);
  // The test comes before the cast: -1 cast to uint16_t would be 65535 columns.
  return columns < 0 ? 0 : static_cast<uint16_t>(columns);
}

uint16_t linesOf(int32_t twips) {
  int16_t lines = TWIPs2Lines(twips);
  return lines < 0 ? 0 : static_cast<uint16_t>(lines);
}

std::string keptAttribute(int32_t code, const std::string& value) {
  return std::string(" ") + bifAttrName(code) + "=" + value;
}

bool equalsNoCase(const std::string& a, const char* b) {
  const size_t n = std::strlen(b);
  // Equal lengths keep a[i] within the string in the loop below and rule out a match on a mere
  // prefix.
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// ---- layout -----------------------------------------------------------------

bool Borders::take(const MessageSink& sink, int32_t code, const std::string& value) {
  bool* side = code == ATTR_LBORDER   ? &left
               : code == ATTR_RBORDER ? &right
               : code == ATTR_TBORDER ? &top
               : code == ATTR_BBORDER ? &bottom
                                      : nullptr;
  // Any other code is refused before its value is looked at, so only border attributes reach the
  // style check.
  if (side == nullptr) return false;
  *side = determineBorderType(sink, value.c_str()) != 0;
  return true;
}

std::string layoutText(const BlockCall& call, const Layout& layout, const std::string& text) {
  // Passing c_str() selects the overload for C strings, which is what ends the text at its first
  // zero byte.
  return layoutText(call, layout, text.c_str());
}

std::string layoutText(const BlockCall& call, const Layout& layout, const char* text) {
  // The view from laidOut is overwritten by the next layout; the copy lets the caller keep the
  // lines.
  return std::string(laidOut(call, layout, text));
}

namespace {

// The formatter's parameters for a layout.
TFSTRUCT parametersOf(const Layout& layout) {
  // The braces zero the fields that are not set below.
  TFSTRUCT tf{};
  tf.usBLines = layout.blankLines;
  tf.bFlow = layout.flow ? 1 : 0;
  tf.usWidth = layout.width;
  tf.eSpace = AUTO;
  tf.usOffset = layout.offset;
  tf.usFLOffset = layout.flOffset;
  tf.eAlign = layout.align;
  tf.eLBorder = layout.borders.left ? SOLID : NONE;
  tf.eRBorder = layout.borders.right ? SOLID : NONE;
  tf.eTBorder = layout.borders.top ? SOLID : NONE;
  tf.eBBorder = layout.borders.bottom ? SOLID : NONE;
  tf.bHRT = layout.hardReturns ? 1 : 0;
  tf.bAllowBreak = layout.allowBreak ? 1 : 0;
  return tf;
}

}  // namespace

std::string_view laidOut(const BlockCall& call, const Layout& layout, std::string_view text) {
  TFSTRUCT tf = parametersOf(layout);
  // A result other than 0 still leaves the lines laid out so far.
  return formatText(call.conv, tf, text);
}

void BlockSink::layOut(const Layout& layout, std::string_view text) const {
  ConverterState& conv = call_.conv;
  FILE* stream = conv.io.fhOutFile;
  const int16_t limit = conv.g.sOutTruncLen;
  RecordRoom room;
  // Records the work file takes as they stand: shorter than a long line,
  // within the record limit, with the string service open.
  room.longest = limit > 0 ? std::min(kLongTextLine - 1, static_cast<size_t>(limit)) : kLongTextLine - 1;
  // The tests run from left to right, so writeRoom is asked for space only when the block goes to
  // the file, the limit is not negative and lToken is set. Without space the lines take the
  // ordinary way through the formatter's room.
  if (into_ != nullptr || limit < 0 || conv.lToken == 0 || (room.size = writeRoom(stream, room.at)) == 0) {
    formatted(laidOut(call_, layout, text));
    return;
  }
  TFSTRUCT tf = parametersOf(layout);
  // room.used tells where the records went. If they are in the stream's buffer, fillRoom only has
  // to account for the bytes written; otherwise the returned lines still have to be written. Doing
  // both would put the text out twice.
  const std::string_view lines = formatRecords(conv, tf, text, room);
  if (room.used)
    fillRoom(stream, room.written);
  else
    formatted(lines);
}

uint16_t paragraphWidth(ConverterState& conv) {
  // A reference, so the assignment also changes the conversion's state. A bordered paragraph
  // without text later takes its width from there.
  uint16_t& width = conv.pass0.layoutWidth;
  width = conv.g.usDocType == 3 ? kWideParagraphWidth : kParagraphWidth;
  return width;
}

std::string tagStart(const Q7Global& g) { return std::string(1, static_cast<char>(tagMarks(g).start)); }
std::string tagEnd(const Q7Global& g) { return std::string(1, static_cast<char>(tagMarks(g).end)); }
std::string bareTag(const Q7Global& g, int tag) { return tagText(tagMarks(g), tag); }

namespace {

// Appends a number of at most five digits.
char* putNumber(char* at, uint16_t number) {
  if (number == 0) {  // most offsets
    *at = '0';
    return at + 1;
  }
  // Five digits are enough for the largest uint16_t, 65535.
  char digits[5];
  int n = 0;
  // The digits come out lowest first: 120 is stored as 0, 2, 1 and then copied backwards.
  do {
    digits[n++] = static_cast<char>('0' + number % 10);
    number = static_cast<uint16_t>(number / 10);
  } while (number != 0);
  while (n > 0) *at++ = digits[--n];
  return at;
}

}  // namespace

TagLine::TagLine(const Q7Global& g, int tag, uint16_t flOffset, uint16_t offset, bool keepLayout) {
  const TagMarks marks = tagMarks(g);
  const char* name = bifTagName(tag);
  // Besides the name the line needs at most 16 characters: two marks, two spaces, two numbers of
  // five digits and " 1". Keeping 20 free limits the name to 44 and the line to 60 of the 64
  // bytes.
  const size_t nameSize = std::min<size_t>(std::strlen(name), sizeof text_ - 20);  // names are short
  char* at = text_;
  *at++ = static_cast<char>(marks.start);
  at = std::copy_n(name, nameSize, at);
  *at++ = static_cast<char>(marks.end);
  *at++ = ' ';
  at = putNumber(at, flOffset);
  *at++ = ' ';
  at = putNumber(at, offset);
  if (keepLayout) at = std::copy_n(" 1", 2, at);
  size_ = static_cast<size_t>(at - text_);
}

void beginBorderedBlock(Q7Global& g, const Borders& borders) {
  // Has to run before the block's blank lines are written, since they look at bInBorder to choose
  // between bordered and plain.
  if (borders.any() && !borders.bothSides()) g.bInBorder = 0;
}

void writeBlockBlankLines(const BlockSink& sink, const Q7Global& g, int count, uint16_t flOffset,
                          uint16_t offset) {
  for (int i = 0; i < count; ++i) {
    if (g.bInBorder)
      sink.borderedBlank(flOffset, offset);
    else
      sink.emptyLines(1);
  }
}

void endBorderedBlankLines(Q7Global& g, const Borders& borders) {
  // Has to run after the block's own blank lines, as it sets the state for the next block. Left
  // and right without bottom give 1; adding a bottom border gives 0.
  g.bInBorder = borders.bothSides() && !borders.bottom ? 1 : 0;
}

bool hasText(std::string_view text) {
  for (const char c : text)
    if (!isWhitespace(static_cast<unsigned char>(c))) return true;
  return false;
}

std::string trimmedTrailing(const std::string& text) {
  size_t n = text.size();
  while (n > 0 && isWhitespace(static_cast<unsigned char>(text[n - 1]))) --n;
  return text.substr(0, n);
}

// ---- nesting ----------------------------------------------------------------------

NestingLevel::NestingLevel(const BlockCall& call) : depth_(call.conv.pass0.nestingDepth) {
  // depth_ refers to the conversion's one counter, so containers of different kinds add up. Level
  // 100 is accepted and 101 refused. The count is put back by hand because the destructor does not
  // run when the constructor is left by an exception.
  if (++depth_ > kMaxNesting) {
    --depth_;
    convMessage(call.conv.sink, kCompTok, -msgno::kBlocksAreNestedDeeperThanLevels, "%d", kMaxNesting);
    Q7Abort(msgno::kBlocksAreNestedDeeperThanLevels);
  }
}

NestingLevel::~NestingLevel() { --depth_; }

// ---- failures -------------------------------------------------------------------

std::string quoted(const std::string& text) { return text.substr(0, kMessageCopy); }

// The conversion goes on after this call, so the caller has to return the result for the failure
// to reach its own caller.
int16_t failBlock(const BlockCall& call, const char* component, int number, const std::string& insert) {
  convMessage(call.conv.sink, component, number, "%s", insert.c_str());
  return HANDLER_FAILED;
}

// number selects the message and code is what the conversion ends with. The two may differ:
// preformattedBlock reports the fault in the tag but ends with kBookBuildWasStopped.
void abortBlock(const BlockCall& call, const char* component, int number, const std::string& insert, int16_t code) {
  convMessage(call.conv.sink, component, number, "%s", insert.c_str());
  Q7Abort(code);
}

}  // namespace qvx::conv
