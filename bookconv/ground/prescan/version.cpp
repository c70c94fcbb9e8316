// Reading the VERSION tag of the input's head.
#include "version.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "bif/attributes/attrscan.h"
#include "bif/services/text_services.h"
#include "ground/words/unistr.h"

namespace qvx::conv {

// Reads the VERSION line of the input's head into g.sCodePage and g.sLevel. scanVersionTag matches
// the tag name, gathers the attribute values and hands them to applyVersion, which clears both
// fields first, so a tag without CODEPAGE leaves 0, the value the prescan in setup.cpp reports as
// no code page declared.
void applyVersion(Q7Global& g, const char* codePage, const char* level) {
  g.sCodePage = 0;
  g.sLevel = 0;
  if (codePage != nullptr) {
    if (strcasecmp(codePage, "UNI") == 0) {
      g.sCodePage = kCodePageUni;
    } else {
      // Text that does not begin with a number gives 0, the same as a missing attribute.
      long number = std::strtol(codePage, nullptr, 10);
      // Limited before the narrowing: 65973 becomes 32767, where a plain cast would wrap to 437
      // and pass as a supported code page.
      if (number > INT16_MAX) number = INT16_MAX;
      if (number < INT16_MIN) number = INT16_MIN;
      g.sCodePage = static_cast<int16_t>(number);
    }
  }
  if (level != nullptr) {
    if (std::strcmp(level, "1.3") == 0) g.sLevel = 13;
    else if (std::strcmp(level, "1.2") == 0) g.sLevel = 12;
  }
}

bool scanVersionTag(Q7Global& g, const Q7UniStrings& strings, const char* line) {
  char start = g.puzTagStartChar ? g.puzTagStartChar[0] : '<';
  char end = g.puzTagEndChar ? g.puzTagEndChar[0] : '>';
  size_t i = 0;
  while (line[i] != '\0' && isWhitespace(static_cast<unsigned char>(line[i]))) ++i;
  if (line[i] != start) return false;
  const char* name = strings.ppuzUNILVerb[blk::kVersion];
  size_t length = std::strlen(name);
  if (CmnUniCmpni(kNoToken, line + i + 1, name, static_cast<uint16_t>(length)) != 0)
    return false;
  size_t after = i + 1 + length;
  // The byte after the name must close it, so VERSIONS is not taken for VERSION. The match covered
  // non-zero bytes only, so this reads the terminator at the furthest.
  if (line[after] != end && line[after] != strings.ppuzUTEnd[tend::kBlank][0]) return false;
  // The last occurrence of an attribute counts.
  std::optional<std::string> codePage, level;
  scanTagAttributes(line, after, end, strings, [&](int k, size_t at, size_t n) {
    if (k == attr::kCodepage) codePage.emplace(line + at, n);
    if (k == attr::kLevel) level.emplace(line + at, n);
  });
  applyVersion(g, codePage ? codePage->c_str() : nullptr, level ? level->c_str() : nullptr);
  return true;
}

}  // namespace qvx::conv
