// The current date and time written by a picture string, with English or
// French names, for the date fields of documents.
#pragma once
#include <cstddef>
#include <cstdint>

#include "qvx/filt/oslayer.h"

namespace qvx::filt {

// Writes `n` in decimal without leading zeros (at most five digits, the
// lowest kept); answers the digit count. `out` needs room for five.
int addnum(char* out, int32_t n);

// Formats `date` by `format` into `out` (room for `max` bytes, the
// terminating NUL included): "$" and "%" pad the next number with a space
// or "0" and cut the next name to three letters; "0" am/pm, "1" day, "2"
// month, "3" month name, "4" year, "5" two-digit year, "6" day name, "7"
// hour (0 as 12), "8" hour of the 12-hour clock, "9" minute. Other
// characters of 32 and above are copied. French names for the French
// language ids, their letters converted from code page 819 to `page`.
// Answers the length written.
size_t LocalizedComputeCurDTFCallersClock(const char* format, char* out, size_t max,
                                          const ClockRecord& date, int32_t language, int32_t page);
size_t ComputeCurDTFCallersClock(const char* format, char* out, size_t max, const ClockRecord& date);
// The same for the clock's current date and time.
size_t LocalizedComputeCurDTF(const char* format, char* out, size_t max, int32_t language,
                              int32_t page);
size_t ComputeCurDTF(const char* format, char* out, size_t max);

// The clock the date fields read (getclk unless a test fixed another);
// nullptr restores getclk.
using ClockFn = void (*)(ClockRecord&);
void SetDateClock(ClockFn clock);

}  // namespace qvx::filt
