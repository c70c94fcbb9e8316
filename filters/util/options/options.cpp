// Parsing of the filter options: one table of option forms, tried longest
// keyword first, so that a form is never shadowed by a shorter one that
// begins the same way ("GVRH" and "GVR", "PICTURE=" and "P").
#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qvx/filt/options.h"
#include "qvx/filt/oslayer.h"
#include "qvx/filt/services.h"
#include "qvx/filt/settings.h"

namespace qvx::filt {
namespace {

constexpr size_t kVersionLength = 29;
// Once 49 numbers are held, a further "GTF" option still counts as recognised but its number is
// dropped.
constexpr size_t kMaxGtfNumbers = 49;

// The flags an option contributes; no value when the text does not have
// the form, so that a shorter form is tried next.
using Result = std::optional<uint32_t>;

bool isSpace(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// The casts keep bytes above 127 from reaching to_up as negative values; to_up folds only a to z,
// so other bytes must match exactly.
bool sameLetter(char a, char b) {
  return to_up(static_cast<unsigned char>(a)) == to_up(static_cast<unsigned char>(b));
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (!sameLetter(text[i], prefix[i])) return false;
  }
  return true;
}

std::string_view skipSpaces(std::string_view text) {
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  return text;
}

std::string_view skipEquals(std::string_view text) {
  if (!text.empty() && text.front() == '=') text.remove_prefix(1);
  return text;
}

// The length includes leading spaces and the sign, so a caller can cut the whole number off the
// front of its text.
struct ScannedNumber {
  int32_t value = 0;
  size_t length = 0;  // characters taken, 0 when there was no digit
};

// A number as atoi reads it (spaces, a sign, the leading digits; 0 when
// there are none), held at the limits of 32 bits instead of overflowing.
ScannedNumber scanNumber(std::string_view text) {
  size_t at = 0;
  while (at < text.size() && isSpace(text[at])) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
  size_t digitsFrom = at;
  int64_t value = 0;
  // The running value stops at 2147483648, one above INT32_MAX, so that the lowest negative number
  // can still be reached: "-99999999999" gives -2147483648, while the same digits without the sign
  // are cut to 2147483647 below.
  for (; at < text.size() && isDigit(text[at]); ++at)
    value = std::min<int64_t>(value * 10 + (text[at] - '0'), int64_t{INT32_MAX} + 1);
  // Spaces or a sign without a digit count as nothing taken, so the length is 0 here too.
  if (at == digitsFrom) return {};
  value = negative ? -value : std::min<int64_t>(value, INT32_MAX);
  return {static_cast<int32_t>(value), at};
}

int32_t number(std::string_view text) { return scanNumber(text).value; }

// "any letters, then =": the text after the "=".
std::optional<std::string_view> afterLettersAndEquals(std::string_view rest) {
  // No letters at all is also accepted: after the keyword "RUL", both "=a.txt" and "ES=a.txt" give
  // "a.txt".
  size_t at = 0;
  while (at < rest.size() && isLetter(rest[at])) ++at;
  if (at == rest.size() || rest[at] != '=') return std::nullopt;
  return rest.substr(at + 1);
}

// A single quote character is too short to be a pair and stays; a pair with nothing between gives
// an empty text.
std::string withoutQuotes(std::string_view text) {
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
    text = text.substr(1, text.size() - 2);
  return std::string(text);
}

// The document name with ".bti" in place of its extension: the last "." of
// the file part, when it is not the file part's first character.
std::string batchNameOf(const std::string& document) {
  size_t fileStart = document.find_last_of("/\\:");
  fileStart = fileStart == std::string::npos ? 0 : fileStart + 1;
  size_t dot = document.find_last_of('.');
  // A dot in a folder name or at the start of the file part is no extension: "a.b/letter" becomes
  // "a.b/letter.bti" and "dir/.cfg" becomes "dir/.cfg.bti", but "dir/x.doc" becomes "dir/x.bti".
  if (dot == std::string::npos || dot <= fileStart) return document + ".bti";
  return document.substr(0, dot) + ".bti";
}

FilterSettings& kernelSettings() { return Settings(); }
OptionSettings& settings() { return Options(); }

// ---- the forms ----------------------------------------------------------------
// Each takes the text after its keyword and the value its table row gives.

Result flagOnly(std::string_view, uint32_t flags) { return flags; }

// Refuses any text after the keyword, so "P" counts only when it stands alone.
Result flagAlone(std::string_view rest, uint32_t flags) {
  if (!rest.empty()) return std::nullopt;
  return flags;
}

// The bits go to the graphics flags, not to the option flags word; the returned 0 still ends the
// search, as it is a value.
Result graphicsOr(std::string_view, uint32_t bits) {
  settings().graphicsFlags |= bits;
  return 0;
}

Result firstGraphics(std::string_view, uint32_t) {
  settings().firstGraphics = true;
  // Clears what earlier graphics options set, so the order matters: only graphics options after
  // "G1" add to the flags again.
  settings().graphicsFlags = 0;
  return 0;
}

Result graphicsExtents(std::string_view rest, uint32_t) {
  SetGraphicsExtentsPointer(rest);
  return 0;
}

Result graphicsSize(std::string_view rest, uint32_t) {
  // "GS640x480" gives width 640, leaves "x480", drops the "x" and gives height 480. Any single
  // character can separate the two, even a "-", which is then not read as a sign. Without a second
  // number the height is 0.
  ScannedNumber width = scanNumber(rest);
  ScannedNumber height;
  rest.remove_prefix(width.length);
  if (!rest.empty()) height = scanNumber(rest.substr(1));  // one separator character
  kernelSettings().graphicFrameWidth = width.value;
  kernelSettings().graphicFrameHeight = height.value;
  return 0;
}

Result gtfNumber(std::string_view rest, uint32_t) {
  auto& numbers = settings().gtfNumbers;
  if (numbers.size() < kMaxGtfNumbers) numbers.push_back(number(skipEquals(rest)));
  return 0;
}

Result giData(std::string_view rest, uint32_t) {
  std::array<uint8_t, 4> bytes{};
  size_t digits = 0;
  // The limit of 8 digits keeps digits / 2 inside the four bytes; reading also ends at the first
  // character that is not a hex digit.
  for (; digits < rest.size() && digits < 8; ++digits) {
    char c = static_cast<char>(to_up(static_cast<unsigned char>(rest[digits])));
    int digit = isDigit(c) ? c - '0' : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
    if (digit < 0) break;
    uint8_t& byte = bytes[digits / 2];
    // Two digits fill a byte, high half first; an odd last digit lands in the low half. "1A2B3"
    // gives 1A 2B 03 00.
    byte = static_cast<uint8_t>(byte << 4 | digit);
  }
  settings().giData = bytes;
  return 0;
}

// "any letters, then =" and a text for `target`.
Result textAfterLettersAndEquals(std::string_view rest, std::string& target) {
  auto text = afterLettersAndEquals(rest);
  // Refusal hands the text to a shorter keyword: "RULER" has no "=", so "R" takes it with the text
  // "ULER".
  if (!text) return std::nullopt;
  target = *text;
  return 0;
}

Result graphicsPath(std::string_view rest, uint32_t) {
  return textAfterLettersAndEquals(rest, settings().graphicsPath);
}

Result rulesFile(std::string_view rest, uint32_t) {
  return textAfterLettersAndEquals(rest, settings().rulesFile);
}

Result messageHandle(std::string_view rest, uint32_t) {
  return textAfterLettersAndEquals(rest, settings().messageHandle);
}

Result filterDirectory(std::string_view rest, uint32_t) {
  kernelSettings().filterDirectory = rest;
  return 0;
}

Result intermediateName(std::string_view rest, uint32_t) {
  // "T=" without a name keeps the name already set.
  if (!rest.empty()) kernelSettings().intermediateName = rest;
  return 0;
}

// "PE" and "PE=" ask for the list under the name already set, "PE=name" changes the name first.
// Other text after the keyword is refused here, and then by "P" as well, so it has no effect.
Result exceptionList(std::string_view rest, uint32_t) {
  if (rest.empty()) return 0x0008;
  if (rest.front() != '=') return std::nullopt;
  std::string name = withoutQuotes(rest.substr(1));
  if (!name.empty()) kernelSettings().exceptionListName = name;
  return 0x0008;
}

Result keepIntermediate(std::string_view, uint32_t) {
  kernelSettings().deleteICFFile = 0;
  return 0;
}

Result displayOff(std::string_view, uint32_t) {
  kernelSettings().displayMode4 = false;
  return 0;
}

Result look(std::string_view rest, uint32_t) {
  opt_look(rest);
  return displayOff(rest, 0);
}

Result batchName(std::string_view rest, uint32_t) {
  std::string name(skipEquals(rest));
  // Without a name of its own the batch name comes from the document name, which options() must
  // therefore store before it parses any entry.
  kernelSettings().batchName = name.empty() ? batchNameOf(settings().documentName) : name;
  return 0;
}

Result commandPair(std::string_view rest, uint32_t) {
  LoadCommandNameValue(skipEquals(rest));
  return 0;
}

Result configuration(std::string_view rest, uint32_t) {
  // Each line of the file goes back through CmdParseLine; the flags gathered there are returned as
  // if this one option had set them all.
  return LoadConfiguration(std::string(skipEquals(rest)));
}

Result codePage(std::string_view rest, uint32_t) {
  int32_t page = number(rest);
  // Only 101 to 9999 are taken. Text without a number reads as 0 and leaves the earlier page in
  // place.
  if (page > 100 && page < 10000) settings().codePage = page;
  return 0;
}

Result qValue(std::string_view rest, uint32_t) {
  settings().qValue = number(rest);
  return 0;
}

Result bpValue(std::string_view rest, uint32_t) {
  settings().bpValue = number(rest);
  return 0;
}

Result pidValue(std::string_view rest, uint32_t) {
  settings().pidValue = number(rest);
  return 0;
}

Result inValue(std::string_view rest, uint32_t) {
  // Exactly one character, whatever it is, must stand between "IN" and "=". Otherwise the text
  // falls through to "I", which sets 0x0002 instead.
  if (rest.size() < 2 || rest[1] != '=') return std::nullopt;
  settings().inValue = number(rest.substr(2));
  return 0x0400;
}

Result ouValue(std::string_view rest, uint32_t) {
  if (rest.size() < 3 || rest[2] != '=') return std::nullopt;
  settings().ouValue = number(rest.substr(3));
  return 0x0400;
}

Result outputLow(std::string_view, uint32_t mode) {
  // The low three bits hold one choice, so a later "OO", "ON" or "OP" replaces the earlier one
  // while the "OD" bit stays: 9 followed by "OP" gives 12.
  settings().outputMode = (settings().outputMode & ~7u) | mode;
  return 0;
}

Result outputOr(std::string_view, uint32_t bits) {
  settings().outputMode |= bits;
  return 0;
}

Result pictureLabel(std::string_view rest, uint32_t) {
  settings().pictureLabel = rest;
  return 0;
}

Result sourceDocument(std::string_view rest, uint32_t) {
  settings().sourceDocument = rest;
  return 0;
}

Result referenceFiles(std::string_view rest, uint32_t) {
  // Other text, as in "RFX", is left to "R". "RF" alone stores an empty directory, for which
  // FixReferenceFileName uses the document's folder.
  if (!rest.empty() && rest.front() != '=') return std::nullopt;
  settings().referenceFiles = true;
  settings().referenceDirectory = skipEquals(rest);
  return 0;
}

Result referenceList(std::string_view rest, uint32_t) {
  settings().referenceList = rest;
  return 0;
}

Result fText(std::string_view rest, uint32_t) {
  settings().fText = rest;
  return 0;
}

Result mzText(std::string_view rest, uint32_t) {
  settings().mzText = rest;
  return 0;
}

// "R" and "NR" share one text, so the later option wins it, but their flags differ and both stay
// set.
Result rText(std::string_view rest, uint32_t flags) {
  settings().rText = rest;
  return flags;
}

Result defaultSettings(std::string_view rest, uint32_t) {
  // The second character after "SET" must be a "P", then letters and "=": "SETUP=A" sets the entry
  // to 2, and other values are accepted without effect. "SETTINGS=1" is refused and ends up as an
  // "S" name.
  if (rest.size() < 2 || !sameLetter(rest[1], 'P')) return std::nullopt;
  auto value = afterLettersAndEquals(rest.substr(2));
  if (!value) return std::nullopt;
  if (!value->empty() && sameLetter(value->front(), 'A')) settings().defSettings[1] = 2;
  return 0;
}

Result sName(std::string_view rest, uint32_t) {
  if (rest.size() < 2) return std::nullopt;
  settings().sName = rest;
  // Leaves the name open, so that CmdParseLine appends unmarked entries that follow.
  settings().continuation = Continuation::SName;
  return 0;
}

Result xName(std::string_view rest, uint32_t) {
  if (rest.size() < 3) return std::nullopt;
  settings().xName = rest;
  settings().continuation = Continuation::XName;
  return 0;
}

Result version(std::string_view rest, uint32_t) {
  settings().version = rest.substr(0, kVersionLength);
  return 0;
}

// What the value means depends on the handler: option flags, graphics bits or output mode bits.
// Handlers that leave the parameter unnamed ignore it.
struct OptionForm {
  std::string_view keyword;  // compared without regard to case
  Result (*apply)(std::string_view rest, uint32_t value);
  uint32_t value;
};

// Row order has no effect, as no keyword occurs twice and two different keywords of equal length
// can't both match one text. "PC" sets both exception bits, 0x0020 and 0x0008; except() tests the
// inline one first.
constexpr OptionForm kForms[] = {
    {"A", flagOnly, 0x4000},
    {"BT", batchName, 0},
    {"BP=", bpValue, 0},
    {"B", flagOnly, 0x0001},
    {"CP", codePage, 0},
    {"CDC", graphicsOr, 0x0001},
    {"CMD", commandPair, 0},
    {"C", configuration, 0},
    {"DOC=", sourceDocument, 0},
    {"DT", keepIntermediate, 0},
    {"ERR", messageHandle, 0},
    {"E=", filterDirectory, 0},
    {"F", fText, 0},
    {"G1", firstGraphics, 0},
    {"GD", graphicsOr, 0x0002},
    {"GEX", graphicsExtents, 0},
    {"GER", graphicsOr, 0x0600},
    {"GS", graphicsSize, 0},
    {"GTF", gtfNumber, 0},
    {"GRR", graphicsOr, 0x0010},
    {"GRER", graphicsOr, 0x0040},
    {"GRE", graphicsOr, 0x0020},
    {"GRAP", graphicsPath, 0},
    {"GVX", graphicsOr, 0x0110},
    {"GVRH", graphicsOr, 0x0490},
    {"GVR", graphicsOr, 0x0090},
    {"GX", graphicsOr, 0x0004},
    {"GI=", giData, 0},
    {"IF", flagOnly, 0x2000},
    {"IN", inValue, 0},
    {"I", flagOnly, 0x0002},
    {"L", look, 0},
    {"MZ", mzText, 0},
    {"NR", rText, 0x0200},
    {"N", flagOnly, 0x0080},
    {"OO", outputLow, 1},
    {"ON", outputLow, 2},
    {"OP", outputLow, 4},
    {"OD", outputOr, 8},
    {"OU", ouValue, 0},
    {"P", flagAlone, 0x0040},
    {"PICTURE=", pictureLabel, 0},
    {"PC", flagOnly, 0x0028},
    {"PE", exceptionList, 0},
    {"PID=", pidValue, 0},
    {"Q", qValue, 0},
    {"RL=", referenceList, 0},
    {"RF", referenceFiles, 0},
    {"RUL", rulesFile, 0},
    {"R", rText, 0x0100},
    {"SET", defaultSettings, 0},
    {"S", sName, 0},
    {"T=", intermediateName, 0},
    {"TW", flagOnly, 0x1000},
    {"V", version, 0},
    {"W", displayOff, 0},
    {"X", xName, 0},
};

// The forms, longest keyword first.
const std::vector<const OptionForm*>& formsByLength() {
  // Built once, on the first call; the pointers stay valid because the table lives as long as the
  // program.
  static const std::vector<const OptionForm*> ordered = [] {
    std::vector<const OptionForm*> forms;
    for (const OptionForm& form : kForms) forms.push_back(&form);
    std::stable_sort(forms.begin(), forms.end(), [](const OptionForm* a, const OptionForm* b) {
      return a->keyword.size() > b->keyword.size();
    });
    return forms;
  }();
  return ordered;
}

// The build manager passes the read filter's document type as three digits.
bool isDocumentType(std::string_view text) {
  return text.size() == 3 && std::all_of(text.begin(), text.end(), isDigit);
}

bool isConfigurationOption(std::string_view text) {
  // The "=" is required because a document path may itself begin with "/C", as in "/Cust/a.doc".
  return text.size() >= 3 && (text[0] == '/' || text[0] == '-') && sameLetter(text[1], 'C') &&
         text[2] == '=';
}

void continueName(std::string_view text) {
  OptionSettings& o = settings();
  // Called only while a name is open, so anything but XName means SName. "/Sletter" followed by
  // "head" gives "letter head".
  std::string& name = o.continuation == Continuation::XName ? o.xName : o.sName;
  name += ' ';
  name += text;
}

}  // namespace

uint32_t CmdParseLine(std::string_view text) {
  text = skipSpaces(text);
  bool marked = !text.empty() && (text.front() == '/' || text.front() == '-');
  OptionSettings& o = settings();
  // While a name is open, unmarked text belongs to it, even if it looks like an option or a
  // document type. An empty entry adds nothing and leaves the name open.
  if (!marked && o.continuation != Continuation::None) {
    if (!text.empty()) continueName(text);
    return 0;
  }
  if (marked) {
    text.remove_prefix(1);
    // Must come before the forms are tried, since the "S" and "X" handlers open a new name
    // themselves.
    o.continuation = Continuation::None;
  }
  if (isDocumentType(text)) {
    o.readFilterNumber = number(text);
    return 0;
  }
  for (const OptionForm* form : formsByLength()) {
    if (!startsWithNoCase(text, form->keyword)) continue;
    // Tests whether there is a value, not whether it is nonzero: a handler that returns 0 has
    // taken the option and ends the search.
    if (Result flags = form->apply(text.substr(form->keyword.size()), form->value)) return *flags;
  }
  return 0;
}

int32_t options(int count, char** entries) {
  J7JInititialization();
  FilterSettings& kernel = kernelSettings();
  OptionSettings& o = settings();
  // Flags are only ever added below, so no later option can clear one. Apart from the flags and
  // the default settings, values from an earlier call stay unless an option or the names below
  // replace them.
  kernel.flags = 1;
  o.defSettings = {};
  if (!entries) return 0;
  // The caller must pass a pointer at least two entries into its array, because the base path and
  // the document name stand before entry 0; count covers only what follows.
  o.basePath = entries[-2] ? entries[-2] : "";
  o.documentName = entries[-1] ? entries[-1] : "";
  // A configuration file given in the document's place is read before the entries, so they can
  // override the values it sets.
  if (isConfigurationOption(o.documentName)) kernel.flags |= CmdParseLine(o.documentName);
  for (int i = 0; i < count; ++i) {
    if (entries[i]) kernel.flags |= CmdParseLine(entries[i]);
  }
  return 0;
}

}  // namespace qvx::filt
