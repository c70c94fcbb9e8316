// Extended characters: the XCS record and its fallbacks, and code-page
// translation over the generated extended-character table.
#include "qvx/filt/xchars.h"

#include "qvx/codepage/codepage.h"
#include "qvx/filt/byteio.h"
#include "qvx/filt/icfread.h"

namespace qvx::filt {
namespace {

constexpr int32_t kColumnPages[codepage::kExtendedCharColumns] = {437,  9999, 850,  819, 8591,
                                                                  9998, 8592, 9997, 852, 1250};

bool IsSymbolLayout(int32_t page) { return page == 9997 || page == 9998; }

namespace xchars { int32_t Code(const char* text) { return StrToIcfCode(text); } }

// A code-page character is a byte: a number a record gives past one is no
// character (-1), whatever the page.
int32_t AsCharacter(int32_t ch) { return ch >= 0 && ch <= 255 ? ch : -1; }

// Takes the five head bytes (ESC, GS, code) of the record tst_icf found.
void TakeHead() {
  for (int i = 0; i < 5; ++i) b_getc();
}

}  // namespace

int CodePageIndex(int32_t page) {
  for (int i = 0; i < codepage::kExtendedCharColumns; ++i)
    if (kColumnPages[i] == page) return i;
  return -1;
}

int32_t TranCodePage(int32_t from, int32_t to, int32_t ch) {
  if (AsCharacter(ch) < 0) return -1;
  if (from == to) return ch;
  if (ch >= 32 && ch <= 127 && !IsSymbolLayout(from) && !IsSymbolLayout(to)) return ch;
  int fromColumn = CodePageIndex(from);
  int toColumn = CodePageIndex(to);
  if (fromColumn < 0 || toColumn < 0) return -1;
  for (int i = 0; i < codepage::kExtendedCharCount; ++i) {
    const codepage::ExtendedCharRow& row = codepage::kExtendedChars[i];
    if (row.code[fromColumn] == ch && (row.mask & (1u << fromColumn))) return row.code[toColumn];
  }
  return -1;
}

void TrashAfterXCS() {
  if (tst_icf(xchars::Code("UCS")) == 0) {
    throwawy(xchars::Code("UCS"));
    return;
  }
  if (tst_icf(xchars::Code("HEX")) == 0) {
    throwawy(xchars::Code("HEX"));
    return;
  }
  int c = b_getc();
  if (c != -1 && c < 32) b_unget(c);  // a control byte belongs to the stream
}

int32_t MapXCS(int32_t ch, int32_t from, int32_t target) {
  int32_t result = -1;
  if (CodePageIndex(from) >= 0)
    result = from != target && (ch >= 128 || from == 9997) ? TranCodePage(from, target, ch)
                                                           : AsCharacter(ch);
  x_icf();
  if (result > 0) {
    TrashAfterXCS();
    return result;
  }
  if (tst_icf(xchars::Code("UCS")) == 0) {
    TakeHead();
    int32_t given = AsCharacter(get_hex());
    if (given > 0 && target != 437) given = TranCodePage(437, target, given);
    x_icf();
    return given;
  }
  int c = b_getc();
  if (c == -1) return -1;
  if (c < 32) {
    b_unget(c);
    return -1;
  }
  return c;
}

int32_t LoadXCS(int32_t target) {
  int32_t page = get_dec();
  int32_t ch = get_hex();
  if (page == target && AsCharacter(ch) >= 0) {
    x_icf();
    TrashAfterXCS();
    return ch;
  }
  return MapXCS(ch, page, target);
}

}  // namespace qvx::filt
