// The BIF writer's spelling rules: quoting, the literal "<", elements.
#include "qvx/bif/writer.h"

#include "qvx/bif/tags.h"

namespace qvx::bif {

namespace {
// The field size of a quoted attribute value, its NUL included.
constexpr size_t kQuotedValueSize = 512;

std::string LowerCase(const char* text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}
}  // namespace

std::string writtenTag(int code) { return LowerCase(bifTagName(code)); }

std::string writtenAttr(int code) { return LowerCase(bifAttrName(code)); }

std::string massageText(std::string_view text, size_t size, int mode) {
  std::string out;
  if (size == 0) return out;
  const size_t limit = size - 1;
  for (char c : text) {
    size_t need = mode == 1 && c == '\'' ? 2 : 1;
    if (out.size() + need > limit) break;  // a pair goes whole or not at all
    out.append(need, c);
  }
  return out;
}

std::string literalText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char& c : text) out += literalCharacter(c);
  return out;
}

std::string attribute(const char* name, std::string_view value) {
  return std::string(name) + "='" + std::string(value) + "'";
}

std::string quotedAttribute(const char* name, std::string_view value) {
  return attribute(name, massageText(value, kQuotedValueSize, 1));
}

std::string element(const char* tag, std::string_view text) {
  return std::string("<") + tag + ">" + literalText(text) + kLineEnd;
}

}  // namespace qvx::bif
