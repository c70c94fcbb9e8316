// Plain text to the intermediate stream: decoding, paragraphs and characters.
#include "texttostream.h"

#include <cstdio>
#include <stdexcept>
#include <utility>

#include "qvx/icf/writer.h"
#include "qvx/utf8.h"

namespace qvx::plaintext {

namespace {

// Bytes 0x80-0x9F of text that is not UTF-8: the Windows Latin-1 page gives
// most of them printable characters (quotes, dashes, the euro sign), which is
// what such text means by them; the five it leaves open are controls.
constexpr char32_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char32_t latin1(unsigned char byte) {
  return byte >= 0x80 && byte < 0xA0 ? kHighControls[byte - 0x80] : byte;
}

// How many bytes a UTF-8 sequence starting with `lead` has; 0 when `lead`
// cannot start one.
int sequenceLength(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// The code of a complete sequence, or 0 for an overlong form, a surrogate or
// a code past U+10FFFF (all of which are not UTF-8).
char32_t sequenceCode(const std::string& bytes) {
  const auto b = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  char32_t code = 0;
  switch (bytes.size()) {
    case 2: code = ((b(0) & 0x1F) << 6) | (b(1) & 0x3F); return code;
    case 3:
      code = ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
      return code < 0x800 || (code >= 0xD800 && code <= 0xDFFF) ? 0 : code;
    case 4:
      code = ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
      return code < 0x10000 || code > 0x10FFFF ? 0 : code;
  }
  return 0;
}

std::string utf8(char32_t c) {
  std::string out;
  appendUtf8(c, out);
  return out;
}

bool isBlank(char32_t c) { return c == ' ' || c == '\t' || c == 0xA0; }

// Characters that would be read as record syntax or mean nothing on a page.
bool isControl(char32_t c) { return c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0); }

}  // namespace

TextToStream::TextToStream(Sink sink) : sink_(std::move(sink)) {
  emit(icf::Writer().document(1).bytes());
}

void TextToStream::put(std::string_view bytes) {
  for (char byte : bytes) put(static_cast<unsigned char>(byte));
}

void TextToStream::put(unsigned char byte) { decode(byte); }

// A byte that continues a sequence joins it; anything else ends a sequence
// under way as bytes of Latin-1 text, so no byte of the input is lost.
void TextToStream::decode(unsigned char byte) {
  if (needed_ > 0) {
    if ((byte & 0xC0) == 0x80) {
      pending_ += static_cast<char>(byte);
      if (static_cast<int>(pending_.size()) < needed_) return;
      char32_t code = sequenceCode(pending_);
      if (code == 0) {
        flushInvalid();
        return;
      }
      pending_.clear();
      needed_ = 0;
      character(code);
      return;
    }
    flushInvalid();
  }
  if (byte < 0x80) {
    character(byte);
    return;
  }
  needed_ = sequenceLength(byte);
  if (needed_ == 0) {
    character(latin1(byte));
    return;
  }
  pending_.assign(1, static_cast<char>(byte));
}

void TextToStream::flushInvalid() {
  std::string bytes;
  bytes.swap(pending_);
  needed_ = 0;
  for (unsigned char b : bytes) character(latin1(b));
}

// A manual page saved with its overstrike: "X BS X" is a bold X, "_ BS X"
// an underlined one. The character before a backspace is held back and
// the backspace drops it, so the page reads as its text.
void TextToStream::character(char32_t c) {
  if (inColourCode(c)) return;
  const char32_t held = held_;
  held_ = 0;
  if (c == '\b') {
    if (held != 0) return;
    ++dropped_;
    return;
  }
  if (held != 0) handle(held);
  if (c >= 0x20 && !isControl(c)) {
    held_ = c;
    return;
  }
  handle(c);
}

// A terminal's colour or style code (ESC "[", parameters, a final letter)
// is dropped whole: its ESC alone would leave "[31m" in the text.
bool TextToStream::inColourCode(char32_t c) {
  switch (escape_) {
    case Escape::None:
      if (c != 0x1B) return false;
      escape_ = Escape::Started;
      ++dropped_;
      return true;
    case Escape::Started:
      escape_ = c == '[' ? Escape::Parameters : Escape::None;
      return c == '[';
    case Escape::Parameters:
      if (c >= 0x20 && c <= 0x3F) return true;
      escape_ = Escape::None;
      return c >= 0x40 && c <= 0x7E;
  }
  return false;
}

void TextToStream::handle(char32_t c) {
  // CR LF, CR alone and LF alone each end one line.
  const bool afterCarriageReturn = lastWasCarriageReturn_;
  lastWasCarriageReturn_ = c == '\r';
  if (c == '\n' && afterCarriageReturn) return;
  if (c == '\r' || c == '\n') return lineEnd();
  if (c == '\f') return pageEnd();
  if (c != '\t' && isControl(c)) {
    ++dropped_;
    return;
  }
  textCharacter(c);
}

// Blanks at the start of a line wait: a line of blanks alone is an empty
// line, and the blanks that indent a continued line are one space.
void TextToStream::textCharacter(char32_t c) {
  if (!lineHasText_) {
    if (isBlank(c)) return;
    lineHasText_ = true;
    if (paragraphOpen_ && joinPending_) emit(" ");
    joinPending_ = false;
    paragraphOpen_ = true;
  }
  if (c < 0x80) {
    if (c == '\t')
      emit(icf::Writer().record("TAB").bytes());
    else
      emit(std::string(1, static_cast<char>(c)));
    return;
  }
  try {
    emit(icf::Writer().text(utf8(c)).bytes());
  } catch (const std::invalid_argument&) {
    noteReplaced(c);
    emit(std::string(1, kStandIn));
  }
}

// Counted, and the first few named, for the warning after the conversion.
void TextToStream::noteReplaced(char32_t c) {
  ++replaced_;
  constexpr size_t kNamed = 5;
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
  if (named_ == kNamed || firstReplaced_.find(name) != std::string::npos) return;
  if (named_++ > 0) firstReplaced_ += ' ';
  firstReplaced_ += name;
}

void TextToStream::lineEnd() {
  if (lineHasText_)
    joinPending_ = true;
  else if (paragraphOpen_)
    endParagraph();
  lineHasText_ = false;
}

void TextToStream::endParagraph() {
  if (paragraphOpen_) emit(icf::Writer().paragraphEnd().bytes());
  paragraphOpen_ = false;
  joinPending_ = false;
}

// A form feed ends the paragraph and the page.
void TextToStream::pageEnd() {
  endParagraph();
  lineHasText_ = false;
  emit(icf::Writer().record("EOP").bytes());
}

void TextToStream::finish() {
  if (needed_ > 0) flushInvalid();
  if (held_ != 0) handle(std::exchange(held_, 0));
  endParagraph();
}

}  // namespace qvx::plaintext
