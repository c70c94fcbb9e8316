// Characters given by number (UCS, HEX, XCS), dates (DTX, DTF), the font
// table and font changes (FDT, SPF), and the characters of the symbol fonts.
#include <algorithm>
#include <cstdint>
#include <cctype>
#include <string>

#include "qvx/filt/datefmt.h"
#include "qvx/filt/fontwidth.h"
#include "qvx/filt/icfread.h"
#include "qvx/filt/xchars.h"
#include "state/output.h"
#include "stream/input/handlers.h"
#include "stream/input/records.h"
#include "tags/tags.h"

namespace qvx::bifw {

using namespace qvx::filt;

namespace {

// Turns characters given by number into text bytes or symbol elements, and keeps the font state
// that decides between the two. The UCS, HEX and XCS handlers bring a number into the target code
// page and pass it to WriteSpecial, which looks at the active special font. That font is set by
// tt_SPF from the face names tt_FDT loaded, so the font table must come before the font changes.
// Dates take their own ways: DTX marks the text it encloses as deleted, and DTF puts a computed
// date into the text.
constexpr size_t kMaxFaceName = 31;
constexpr int kMaxDateFormat = 30;
constexpr size_t kMaxDateText = 100;
// The byte the book's code pages draw as a middle dot; the converter reads
// byte 7 as its bullet.
constexpr int32_t kMiddleDot = 250;
constexpr int32_t kBulletByte = 7;

// The value for no special font must stay 0, since ActiveSpecialFont tests the stored number for
// truth.
enum SpecialFontKind : uint8_t { kNoSpecialFont = 0, kSymbolFont = 1, kZapfDingbats = 2, kWingDings = 3 };

// A pending special font wins, and a pending 0 falls back to the current one. Going back to a
// normal face therefore works only because tt_SPF sets both.
uint8_t ActiveSpecialFont(const StateType& state) {
  return state.PendingCharacterAttribute.SpecialFont ? state.PendingCharacterAttribute.SpecialFont
                                                     : state.CharacterAttribute.SpecialFont;
}

bool SameNoCase(std::string_view a, std::string_view b) {
  // The sizes are compared first because std::equal reads as many characters from b as a has. The
  // casts keep bytes above 127 from reaching tolower as negative numbers.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

uint8_t SpecialFontOfFace(std::string_view face) {
  if (SameNoCase(face, "Symbol")) return kSymbolFont;
  if (SameNoCase(face, "WingDings")) return kWingDings;
  if (SameNoCase(face, "ZapfDingbats")) return kZapfDingbats;
  return kNoSpecialFont;
}

int32_t SymbolFontCharacter(int32_t byte, bool& isSymbol) {
  struct Row {
    // Two bytes of the font may share one result; a byte with no partner is entered twice. Both
    // 172 and 220 give 8592.
    int32_t bytes[2];
    int32_t result;
  };
  static constexpr Row kRows[] = {
      {{183, 183}, 8226}, {{211, 227}, 169},  {{212, 228}, 8482}, {{210, 226}, 174},
      {{172, 220}, 8592}, {{173, 221}, 8593}, {{174, 222}, 8594}, {{175, 223}, 8595},
      {{98, 98}, 946},    {{109, 109}, 956},  {{177, 177}, 177},  {{163, 163}, 8804},
      {{179, 179}, 8805}, {{180, 180}, 215},  {{184, 184}, 247},  {{178, 178}, 34},
  };
  isSymbol = true;
  for (const Row& row : kRows)
    if (row.bytes[0] == byte || row.bytes[1] == byte) return row.result;
  // A byte without a row still shows as a bullet rather than vanishing.
  return 8226;
}

int32_t DingbatCharacter(int32_t byte, bool& isSymbol) {
  isSymbol = true;
  if (byte == 125 || byte == 126) {
    isSymbol = false;
    return '"';
  }
  // Two runs of ten give the digits: 130 and 141 both become '2'. Byte 138 between them belongs to
  // neither and ends as the bullet.
  if (byte >= 128 && byte <= 137) return '0' + (byte - 128);
  if (byte >= 139 && byte <= 148) return '0' + (byte - 139);
  static constexpr int32_t kArrows[4][7] = {{195, 197, 215, 219, 223, 231, 239},
                                            {196, 198, 216, 220, 224, 232, 240},
                                            {199, 200, 217, 221, 225, 233, 241},
                                            {201, 202, 218, 222, 226, 234, 242}};
  static constexpr int32_t kArrowResults[4] = {8592, 8594, 8593, 8595};
  // The row that holds the byte picks the result at the same index: 200 is in row 2 and gives
  // 8593.
  for (int i = 0; i < 4; ++i)
    if (std::find(std::begin(kArrows[i]), std::end(kArrows[i]), byte) != std::end(kArrows[i]))
      return kArrowResults[i];
  return 8226;
}

// The symbol element a character of code page 819 stands for, or 0.
int32_t Cp819Symbol(int32_t codePage, int32_t code) {
  if (codePage != 819) return 0;
  switch (code) {
    case 153: return 8482;
    case 169: return 169;
    case 174: return 174;
    default: return 0;
  }
}

void WriteAsText(WriterState& w, int32_t c) {
  if (c == kMiddleDot) c = kBulletByte;
  PutParsedCharacter(w, c);
}

}  // namespace

int32_t TranSpecialFontCharacter(int32_t byte, uint8_t font, bool& isSymbol) {
  isSymbol = false;
  if (font == kNoSpecialFont) return 0;
  // Without this test a blank in a special font would find no row and come out as a bullet.
  if (byte == ' ') return ' ';
  return font == kSymbolFont ? SymbolFontCharacter(byte, isSymbol) : DingbatCharacter(byte, isSymbol);
}

void WriteSpecial(WriterState& w, int32_t codePage, int32_t code, int32_t translated) {
  StateType* state = CurrentState(w);
  if (!state) return;
  // A number past a byte is no character of any code page.
  if (translated > 255) return;
  uint8_t font = ActiveSpecialFont(*state);
  // A character the book's code page has no form for is left out: a NUL or
  // a stray byte in the text would damage the BIF.
  if (font == kNoSpecialFont && translated <= 0) {
    // The test uses the original code, not the translated one, so code 169 of page 819 survives
    // even when the target page has no form for it.
    if (int32_t symbol = Cp819Symbol(codePage, code)) WriteTag_SYM(w, symbol);
    return;
  }
  if (font == kNoSpecialFont && translated < 128) {
    PutParsedCharacter(w, translated);
    return;
  }
  bool isSymbol = false;
  int32_t special = TranSpecialFontCharacter(translated, font, isSymbol);
  // A special font never translates to 0, so only characters 128 to 255 of a normal font come
  // here.
  if (font == kNoSpecialFont || special == 0) {
    if (int32_t symbol = Cp819Symbol(codePage, code))
      WriteTag_SYM(w, symbol);
    else
      WriteAsText(w, translated);
    return;
  }
  if (isSymbol) {
    NoteParsedCharacter(w, special);
    WriteTag_SYM(w, special);
  } else {
    PutParsedCharacter(w, special);
  }
}

int32_t LocalLoadXCS(WriterState& w, int32_t& codePage, int32_t& code, int32_t target) {
  // The fields must be read in this order: code page in decimal, then the code in hex.
  codePage = get_dec();
  code = get_hex();
  StateType* state = CurrentState(w);
  // A number past a byte is no character: the fallback after it stands in.
  bool isByte = code >= 0 && code <= 255;
  // Under a special font the byte is a position in that font, so it must go on untranslated
  // whatever its code page.
  if (isByte && (codePage == target || (state && ActiveSpecialFont(*state) != kNoSpecialFont))) {
    x_icf();
    TrashAfterXCS();
    return code;
  }
  // The code can go back unmapped: all three symbol codes are above 127, so WriteSpecial gets as
  // far as its own symbol test and writes the element.
  if (Cp819Symbol(codePage, code)) {
    x_icf();
    TrashAfterXCS();
    return code;
  }
  int32_t result = MapXCS(code, codePage, target);
  // The sharp s is 223 in code page 819 and 225 in 850; this replaces whatever MapXCS returned,
  // even -1.
  if (codePage == 819 && code == 223 && target == 850) result = 225;
  return result;
}

int tt_XCS(WriterState& w) {
  int32_t codePage = 0, code = 0;
  int32_t translated = LocalLoadXCS(w, codePage, code, w.TargetCodePage);
  if (translated == -1) return -1;
  WriteSpecial(w, codePage, code, translated);
  return 0;
}

int tt_UCS(WriterState& w) {
  // One record may carry many numbers, read as code page 437 until get_hex gives -1; tt_HEX takes
  // just one.
  for (int32_t c = get_hex(); c != -1; c = get_hex())
    WriteSpecial(w, 437, c, TranCodePage(437, w.TargetCodePage, c));
  x_icf();
  return 0;
}

int tt_HEX(WriterState& w) {
  int32_t c = get_hex();
  if (c != -1) WriteSpecial(w, 437, c, TranCodePage(437, w.TargetCodePage, c));
  x_icf();
  return 0;
}

// ---- fonts ----------------------------------------------------------------------------

int tt_FDT(WriterState& w) {
  w.FontTable.clear();
  w.FontTable.reserve(kMaxFonts);
  // A missing or negative count becomes 0. FontCount keeps the record's number even above
  // kMaxFonts, so lookups must go by the size of FontTable.
  w.FontCount = std::max<int32_t>(get_dec(), 0);
  get_dec();
  get_dec();
  for (int32_t i = 0; i < std::min<int32_t>(w.FontCount, kMaxFonts); ++i) {
    int32_t id = get_dec();
    if (id == -1) break;  // the record ended
    std::string face = ReadJ7JString(w, kMaxFaceName, 850);
    // Each entry ends with a number that isn't kept; it has to be read or the next id would be
    // taken from the wrong field.
    get_dec();
    w.FontTable.push_back({id, face});
  }
  x_icf();
  return 0;
}

// Gives the place in the table, not the id. If an id occurs twice, the first entry wins.
int GetFontPosition(const WriterState& w, int32_t font) {
  for (size_t i = 0; i < w.FontTable.size(); ++i)
    if (w.FontTable[i].Id == font) return static_cast<int>(i);
  return -1;
}

void Read_SPF(int32_t& pitch, int32_t& font, int32_t& size) {
  get_dec();
  get_dec();
  pitch = get_dec();
  if (pitch <= 0) pitch = 12;
  font = get_dec();
  size = get_dec();
  // A missing size is derived from the pitch: 12 gives 240. The 64-bit product is capped so that a
  // huge pitch can't overflow.
  if (size <= 0) size = static_cast<int32_t>(std::min<int64_t>(int64_t{pitch} * 20, INT32_MAX));
  x_icf();
}

int tt_SPF(WriterState& w) {
  if (w.FontTable.empty()) {
    x_icf();
    return 0;
  }
  int32_t pitch = 0, font = 0, size = 0;
  Read_SPF(pitch, font, size);
  int index = GetFontPosition(w, font);
  StateType* state = CurrentState(w);
  if (index < 0 || !state) return 0;
  CharacterAttributeType& pending = state->PendingCharacterAttribute;
  CharacterAttributeType& current = state->CharacterAttribute;
  // The comparison is with the font the next character would get, which is the pending one if
  // there is any.
  int32_t nowFont = state->HavePendingCharacterAttribute ? pending.FontId : current.FontId;
  int32_t nowSize = state->HavePendingCharacterAttribute ? pending.FontSize : current.FontSize;
  if (nowFont == font && nowSize == size) return 0;
  pending.FontId = current.FontId = font;
  pending.FontSize = current.FontSize = size;
  state->HavePendingCharacterAttribute = 1;
  const std::string& face = w.FontTable[static_cast<size_t>(index)].Face;
  // 240 gives (240 + 20) / 20 = 13, and 230 gives 12, as the division drops the rest.
  SetFont(face, static_cast<int32_t>((int64_t{size} + 20) / 20), 0);
  pending.SpecialFont = current.SpecialFont = SpecialFontOfFace(face);
  return 0;
}

// ---- dates ----------------------------------------------------------------------------

int tt_DTX(WriterState& w) {
  StateType* state = CurrentState(w);
  if (!state) return 0;
  static const int32_t kDtx = StrToIcfCode("DTX");
  // The handler runs twice for a record. The first call turns deletion on and leaves the record's
  // text in the input to be read as text; the separator or record end then makes tran907t call it
  // again, and that call turns deletion off.
  if (state->WaitingForThisICFToTerminate != kDtx) {
    state->PendingCharacterAttribute.HighlightFlags |= kDeletedText;
    state->HavePendingCharacterAttribute = 1;
    state->WaitingForThisICFToTerminate = kDtx;
    return 0;
  }
  state->PendingCharacterAttribute.HighlightFlags &= ~kDeletedText;
  state->HavePendingCharacterAttribute = 1;
  state->WaitingForThisICFToTerminate = 0;
  if (state->LastCharRead == ICF_US) x_icf();
  return 0;
}

int tt_DTF(WriterState& w) {
  std::string format;
  for (int i = 0; i < kMaxDateFormat; ++i) {
    int32_t c = get_hex();
    // A zero ends the format as well as a missing number, so no NUL gets into the string. Fields
    // past the limit of 30 are skipped by x_icf.
    if (c <= 0) break;
    format.push_back(static_cast<char>(c));
  }
  x_icf();
  StateType* state = CurrentState(w);
  if (!state) return 0;
  char text[kMaxDateText + 1];
  LocalizedComputeCurDTF(format.c_str(), text, sizeof text, state->LanguageCode, w.TargetCodePage);
  int32_t processing = state->ProcessingAnICF;
  // The date has to pass as ordinary text, not as part of a record, so the mark is lifted for the
  // loop and then put back.
  state->ProcessingAnICF = 0;
  for (const char* p = text; *p; ++p) PutParsedCharacter(w, static_cast<unsigned char>(*p));
  state->ProcessingAnICF = processing;
  return 0;
}

}  // namespace qvx::bifw
