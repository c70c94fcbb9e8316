// How a message number is shown at the head of its text ("QVX0552E"), one
// spelling for the error writer, the message library and the tools.
#pragma once
#include <cstdio>
#include <string>

namespace qvx {

// "QVX" and the number's absolute value in at least four digits.
inline std::string messageNumberText(int number) {
  const long long shown = number < 0 ? -static_cast<long long>(number) : number;
  char text[32];
  std::snprintf(text, sizeof text, "QVX%04lld", shown);
  return text;
}

// The same with "E" for an error (a negative number) and "W" otherwise.
inline std::string messageHead(int number) { return messageNumberText(number) + (number < 0 ? 'E' : 'W'); }

}  // namespace qvx
