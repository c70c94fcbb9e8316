// Date and time fields: a picture string filled from a clock record, with
// English or French month and day names.
#include "qvx/filt/datefmt.h"

#include <cstring>
#include <string_view>

#include "core.h"
#include "qvx/filt/xchars.h"

namespace qvx::filt {
namespace {

constexpr const char* kEnglishMonths[12] = {"January", "February", "March",     "April",
                                            "May",     "June",     "July",      "August",
                                            "September", "October", "November", "December"};
// The order matters: dayOfWeek picks the name directly, with 0 for Sunday, and the French table
// follows the same order.
constexpr const char* kEnglishDays[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                         "Thursday", "Friday", "Saturday"};
// In code page 819.
constexpr const char* kFrenchMonths[12] = {"janvier", "f\xE9vrier", "mars",      "avril",
                                           "mai",     "juin",       "juillet",   "ao\xFBt",
                                           "septembre", "octobre",  "novembre",  "d\351cembre"};
constexpr const char* kFrenchDays[7] = {"dimanche", "lundi",    "mardi", "mercredi",
                                        "jeudi",    "vendredi", "samedi"};
// A code writes at most this many bytes (the longest name).
constexpr size_t kLongestCode = 9;

// Any other language identifier gets the English names.
bool IsFrench(int32_t language) {
  return language == 1036 || language == 2060 || language == 3084 || language == 4108;
}

// The output with its bound: nothing is written past `max - 1`, the NUL's place.
class Out {
 public:
  Out(char* out, size_t max) : out_(out), max_(max) {}
  // The strict comparison keeps one byte back for the NUL: with max 10 and nothing written, 9
  // bytes fit and 10 do not.
  bool roomFor(size_t n) const { return max_ > 0 && length_ + n < max_; }
  void put(char c) {
    if (roomFor(1)) out_[length_++] = c;
  }
  // With max 0 nothing is written, not even the NUL, and the length returned is 0. The length
  // never counts the NUL.
  size_t finish() {
    if (max_ > 0) out_[length_] = '\0';
    return length_;
  }

 private:
  char* out_;
  size_t max_;
  size_t length_ = 0;
};

// A pad of 0 means no padding. Otherwise a single digit gets one pad character in front, so 7 with
// '0' gives "07", while 12 stays as it is.
void PutNumber(Out& out, int32_t n, char pad) {
  char digits[6];
  int count = addnum(digits, n);
  if (pad && count < 2) out.put(pad);
  for (int i = 0; i < count; ++i) out.put(digits[i]);
}

void PutName(Out& out, std::string_view name, bool cut, int32_t page) {
  if (cut) name = name.substr(0, 3);
  for (unsigned char c : name) {
    // The names are held in code page 819, so only bytes above 127 may differ in the target page.
    // A byte without a positive conversion goes out unchanged.
    int32_t put = c;
    if (c > 127 && page != 819) {
      int32_t converted = TranCodePage(819, page, c);
      if (converted > 0) put = converted;
    }
    out.put(static_cast<char>(put));
  }
}

int32_t Hour12(int32_t hour) {
  if (hour == 0) return 12;
  return hour > 12 ? hour - 12 : hour;
}

}  // namespace

// Writes one to five digits and no NUL, so the caller needs room for five and must use the count.
// Negative numbers become 0, and only the last five digits are kept: 123456 gives "23456".
int addnum(char* out, int32_t n) {
  if (n < 0) n = 0;
  n %= 100000;
  char digits[5];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0);
  // The digits were gathered lowest first, so they are copied out in reverse.
  for (int i = 0; i < count; ++i) out[i] = digits[count - 1 - i];
  return count;
}

// Example: "%2/%1/%5" for month 3, day 7 and year 44 gives "03/07/24". A null format gives an
// empty string.
size_t LocalizedComputeCurDTFCallersClock(const char* format, char* out, size_t max,
                                          const ClockRecord& date, int32_t language, int32_t page) {
  Out o(out, max);
  bool french = IsFrench(language);
  const char* const* months = french ? kFrenchMonths : kEnglishMonths;
  const char* const* days = french ? kFrenchDays : kEnglishDays;
  // A month outside 1 to 12 falls back to the first name, which keeps the table index in range.
  int month = date.month >= 1 && date.month <= 12 ? date.month - 1 : 0;
  int day = date.dayOfWeek % 7;
  char pad = 0;
  for (const char* p = format; p && *p; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    bool code = c == '$' || c == '%' || (c >= '0' && c <= '9');
    if (!code) {
      // Control characters are dropped. Other literal text passes through without code page
      // conversion, and a pending pad survives it.
      if (c >= 32) o.put(static_cast<char>(c));
      continue;
    }
    // Every code, even a pad mark or a one-digit number, needs room for the longest name;
    // otherwise the output ends here. So no name or number is cut off halfway, and a buffer under
    // 10 bytes takes no codes.
    if (!o.roomFor(kLongestCode)) break;
    switch (c) {
      // The continue skips the reset below, so the pad lasts until the next field code.
      case '$': pad = ' '; continue;
      case '%': pad = '0'; continue;
      case '0': PutName(o, date.hour < 12 ? "am" : "pm", false, page); break;
      case '1': PutNumber(o, date.day, pad); break;
      case '2': PutNumber(o, date.month, pad); break;
      // For names a pad mark of either kind means the three-letter form: "%3" gives "Jan" where
      // "3" gives "January".
      case '3': PutName(o, months[month], pad != 0, page); break;
      // The record counts years from 1980, so 44 gives 2024.
      case '4': PutNumber(o, 1980 + date.year, 0); break;
      case '5': PutNumber(o, (1980 + date.year) % 100, pad); break;
      case '6': PutName(o, days[day], pad != 0, page); break;
      case '7': PutNumber(o, date.hour == 0 ? 12 : date.hour, pad); break;
      case '8': PutNumber(o, Hour12(date.hour), pad); break;
      case '9': PutNumber(o, date.minute, '0'); break;
    }
    pad = 0;
  }
  return o.finish();
}

size_t ComputeCurDTFCallersClock(const char* format, char* out, size_t max, const ClockRecord& date) {
  return LocalizedComputeCurDTFCallersClock(format, out, max, date, 1033, 819);
}

size_t LocalizedComputeCurDTF(const char* format, char* out, size_t max, int32_t language,
                              int32_t page) {
  ClockRecord now{};
  // A clock set through SetDateClock takes the place of the system clock; passing it null brings
  // getclk back.
  ClockFn clock = Core().loading.dateClock;
  (clock ? clock : getclk)(now);
  return LocalizedComputeCurDTFCallersClock(format, out, max, now, language, page);
}

size_t ComputeCurDTF(const char* format, char* out, size_t max) {
  return LocalizedComputeCurDTF(format, out, max, 1033, 819);
}

void SetDateClock(ClockFn clock) { Core().loading.dateClock = clock; }

}  // namespace qvx::filt
