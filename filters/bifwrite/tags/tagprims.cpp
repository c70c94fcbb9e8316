// Primitives of the tag writer: tags, attributes and the small texts they
// are made of.
#include <cctype>

#include "qvx/bif/writer.h"
#include "state/output.h"
#include "qvx/filt/spill.h"
#include "tags/tags.h"

namespace qvx::bifw {

using namespace qvx::filt;

namespace {

// Limits the prefix only. The number is appended whole, so identifiers with the same prefix still
// differ by their numbers; the longest result is 51 characters plus 20 for the lowest 64-bit
// number.
constexpr size_t kMaxIdPrefix = 51;

void AttributeHead(WriterState& w, int attr, int inline_) {
  PutChar(w, ' ', inline_);
  PutString(w, writtenAttr(attr), inline_);
  PutChar(w, '=', inline_);
}

// " name=" into a spill buffer.
void AttributeHeadToBuffer(int attr, int buffer) {
  bufput(' ', buffer);
  PutStringToBuffer(writtenAttr(attr), buffer);
  bufput('=', buffer);
}

}  // namespace

// The value it's becomes 'it''s', and an empty value becomes two apostrophes.
std::string QuotedValue(std::string_view value) {
  // Room for every apostrophe doubled: the value is never cut here.
  return "'" + massageText(value, 2 * value.size() + 1, 1) + "'";
}

// Leaves the tag open for attributes. Each of them, and the EndTag that follows, must get the same
// inline_ value, or the parts of one tag land in different buffers.
void BeginTag(WriterState& w, int tag, int inline_) {
  PutChar(w, '<', inline_);
  PutString(w, writtenTag(tag), inline_);
}

void EndTag(WriterState& w, int inline_) { PutChar(w, '>', inline_); }

void WriteTag(WriterState& w, int tag, int inline_) {
  BeginTag(w, tag, inline_);
  EndTag(w, inline_);
}

// No slash is added here: the table's spelling of the end code has to bring it.
void CloseInlineTag(WriterState& w, int endTag, int inline_) { WriteTag(w, endTag, inline_); }

void WriteAttribute_NUMBER(WriterState& w, int attr, int64_t n, int inline_) {
  AttributeHead(w, attr, inline_);
  PutString(w, IntToString(n), inline_);
}

void WriteAttribute_CDATA(WriterState& w, int attr, std::string_view value, int inline_) {
  AttributeHead(w, attr, inline_);
  PutString(w, QuotedValue(value), inline_);
}

void WriteAttribute_NAME(WriterState& w, int attr, std::string_view value, int inline_) {
  AttributeHead(w, attr, inline_);
  PutString(w, value, inline_);
}

void WriteAttributeFromICFData_CDATA(WriterState& w, int attr, int inline_) {
  AttributeHead(w, attr, inline_);
  // The value is written straight from the input and never exists as a string, so the quotes are
  // put around it by hand. No doubling is needed, because only letters and digits come through.
  PutChar(w, '\'', inline_);
  ReadAndTranslateJ7JStringForISPOTID(w, inline_);
  PutChar(w, '\'', inline_);
}

void PutStringToBuffer(std::string_view text, int buffer) {
  // Going through unsigned char keeps high bytes positive: 0x82 is passed as 130, not as -126
  // where char is signed.
  for (unsigned char c : text) bufput(c, buffer);
}

void BeginTagToBuffer(int tag, int buffer) {
  bufput('<', buffer);
  PutStringToBuffer(writtenTag(tag), buffer);
}

void EndTagToBuffer(int buffer) { bufput('>', buffer); }

void WriteAttribute_NUMBERToBuffer(int attr, int64_t n, int buffer) {
  AttributeHeadToBuffer(attr, buffer);
  PutStringToBuffer(IntToString(n), buffer);
}

void WriteAttribute_CDATAToBuffer(int attr, std::string_view value, int buffer) {
  AttributeHeadToBuffer(attr, buffer);
  PutStringToBuffer(QuotedValue(value), buffer);
}

std::string IntToString(int64_t n) { return std::to_string(n); }

std::string CreateID(std::string_view prefix, int64_t n) {
  return std::string(prefix.substr(0, kMaxIdPrefix)) + IntToString(n);
}

// Changes the caller's string in place and answers the same object. Only blanks are removed, not
// tabs, and a text of blanks alone ends up empty.
std::string& NixTrailingSpaces(std::string& text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace qvx::bifw
