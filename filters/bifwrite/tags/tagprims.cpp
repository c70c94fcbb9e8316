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

constexpr size_t kMaxIdPrefix = 51;

void AttributeHead(int attr, int inline_) {
  PutChar(' ', inline_);
  PutString(writtenAttr(attr), inline_);
  PutChar('=', inline_);
}

// " name=" into a spill buffer.
void AttributeHeadToBuffer(int attr, int buffer) {
  bufput(' ', buffer);
  PutStringToBuffer(writtenAttr(attr), buffer);
  bufput('=', buffer);
}

}  // namespace

std::string QuotedValue(std::string_view value) {
  // Room for every apostrophe doubled: the value is never cut here.
  return "'" + massageText(value, 2 * value.size() + 1, 1) + "'";
}

void BeginTag(int tag, int inline_) {
  PutChar('<', inline_);
  PutString(writtenTag(tag), inline_);
}

void EndTag(int inline_) { PutChar('>', inline_); }

void WriteTag(int tag, int inline_) {
  BeginTag(tag, inline_);
  EndTag(inline_);
}

void CloseInlineTag(int endTag, int inline_) { WriteTag(endTag, inline_); }

void WriteAttribute_NUMBER(int attr, int64_t n, int inline_) {
  AttributeHead(attr, inline_);
  PutString(IntToString(n), inline_);
}

void WriteAttribute_CDATA(int attr, std::string_view value, int inline_) {
  AttributeHead(attr, inline_);
  PutString(QuotedValue(value), inline_);
}

void WriteAttribute_NAME(int attr, std::string_view value, int inline_) {
  AttributeHead(attr, inline_);
  PutString(value, inline_);
}

void WriteAttributeFromICFData_CDATA(int attr, int inline_) {
  AttributeHead(attr, inline_);
  PutChar('\'', inline_);
  ReadAndTranslateJ7JStringForISPOTID(inline_);
  PutChar('\'', inline_);
}

void PutStringToBuffer(std::string_view text, int buffer) {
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

std::string& NixTrailingSpaces(std::string& text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace qvx::bifw
