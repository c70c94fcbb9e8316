// Primitives of the tag writer: tags, attributes and the small texts they
// are made of.
#include <cctype>

#include "state/output.h"
#include "qvx/filt/spill.h"
#include "tags/tags.h"

namespace qvx::bifw {

using namespace qvx::filt;

namespace {

constexpr size_t kMaxIdPrefix = 51;

void AttributeHead(std::string_view name, int inline_) {
  PutChar(' ', inline_);
  PutString(name, inline_);
  PutChar('=', inline_);
}

}  // namespace

std::string QuotedValue(std::string_view value) {
  std::string quoted = "'";
  for (char c : value) {
    quoted.push_back(c);
    if (c == '\'') quoted.push_back('\'');
  }
  quoted.push_back('\'');
  return quoted;
}

void BeginTag(std::string_view name, int inline_) {
  PutChar('<', inline_);
  PutString(name, inline_);
}

void EndTag(int inline_) { PutChar('>', inline_); }

void CloseInlineTag(std::string_view name, int inline_) {
  PutString("</", inline_);
  PutString(name, inline_);
  PutChar('>', inline_);
}

void WriteAttribute_NUMBER(std::string_view name, int64_t n, int inline_) {
  AttributeHead(name, inline_);
  PutString(IntToString(n), inline_);
}

void WriteAttribute_CDATA(std::string_view name, std::string_view value, int inline_) {
  AttributeHead(name, inline_);
  PutString(QuotedValue(value), inline_);
}

void WriteAttributeFromICFData_CDATA(std::string_view name, int inline_) {
  AttributeHead(name, inline_);
  PutChar('\'', inline_);
  ReadAndTranslateJ7JStringForISPOTID(inline_);
  PutChar('\'', inline_);
}

void PutStringToBuffer(std::string_view text, int buffer) {
  for (unsigned char c : text) bufput(c, buffer);
}

void BeginTagToBuffer(std::string_view name, int buffer) {
  bufput('<', buffer);
  PutStringToBuffer(name, buffer);
}

void EndTagToBuffer(int buffer) { bufput('>', buffer); }

void WriteAttribute_NUMBERToBuffer(std::string_view name, int64_t n, int buffer) {
  bufput(' ', buffer);
  PutStringToBuffer(name, buffer);
  bufput('=', buffer);
  PutStringToBuffer(IntToString(n), buffer);
}

void WriteAttribute_CDATAToBuffer(std::string_view name, std::string_view value, int buffer) {
  bufput(' ', buffer);
  PutStringToBuffer(name, buffer);
  bufput('=', buffer);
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
