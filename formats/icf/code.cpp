// Packing of record codes into 16 bits: 5 bits each for the two letters,
// 6 bits for the third character, each an index into one alphabet.
#include <cstddef>

#include "qvx/icf/read.h"

namespace qvx::icf {
namespace {

constexpr char kAlphabet[] = " ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr int kAlphabetSize = sizeof kAlphabet - 1;  // 37
constexpr int kBuffers = 16;

bool isCapital(unsigned char c) { return c >= 'A' && c <= 'Z'; }
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// Index of a third code character in the alphabet, -1 when it has none.
int thirdIndex(unsigned char c) {
  if (c == ' ') return 0;
  if (isCapital(c)) return c - 0x40;
  if (isDigit(c)) return 27 + (c - '0');
  return -1;
}

char alphabetChar(int index) { return index < kAlphabetSize ? kAlphabet[index] : '?'; }

}  // namespace

int32_t StrToIcfCode(std::string_view text) {
  if (text.size() < 3) return -1;
  unsigned char first = static_cast<unsigned char>(text[0]);
  unsigned char second = static_cast<unsigned char>(text[1]);
  // A character outside the alphabet must not fold onto another valid code
  // (a lower-case "a" less 0x40 in five bits is "A"): the code is unknown.
  if (!isCapital(first) || !isCapital(second)) return -1;
  int third = thirdIndex(static_cast<unsigned char>(text[2]));
  if (third < 0) return -1;
  return (first - 0x40) | ((second - 0x40) << 5) | (third << 10);
}

const char* IcfCodeToStr(int32_t code) {
  static char buffers[kBuffers][4];
  static int next = 0;
  char* out = buffers[next];
  next = (next + 1) % kBuffers;
  uint32_t bits = static_cast<uint32_t>(code);
  out[0] = alphabetChar(bits & 0x1F);
  out[1] = alphabetChar((bits >> 5) & 0x1F);
  // Six bits reach past the 37 characters of the alphabet.
  out[2] = alphabetChar((bits >> 10) & 0x3F);
  out[3] = '\0';
  return out;
}

}  // namespace qvx::icf
