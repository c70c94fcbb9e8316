// Fuzz target: arbitrary bytes through the layout and character readers
// (tab records, the ruler, the indent look-ahead, characters by code page),
// arbitrary date pictures through the date formatter and arbitrary fonts
// and texts through the character widths. The first byte
// picks the reader, the second its settings; the rest is its input.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "qvx/filt/byteio.h"
#include "qvx/filt/datefmt.h"
#include "qvx/filt/fmtread.h"
#include "qvx/filt/fontwidth.h"
#include "qvx/filt/icfread.h"
#include "qvx/filt/xchars.h"

namespace {

using namespace qvx::filt;

struct Input {
  const uint8_t* data = nullptr;
  size_t size = 0, at = 0;
};
Input& input() {
  static Input in;
  return in;
}
int NextByte() {
  Input& in = input();
  return in.at < in.size ? in.data[in.at++] : -1;
}
std::string Rest() {
  std::string rest;
  for (int c = b_getc(); c != -1; c = b_getc()) rest += static_cast<char>(c);
  return rest;
}

void Require(bool holds) {
  if (!holds) std::abort();
}

const int32_t kPages[] = {437, 850, 819, 8591, 8592, 852, 1250, 9997, 9998, 9999, 1252, 0};
constexpr size_t kPageCount = sizeof kPages / sizeof kPages[0];
const char* const kTabCodes[] = {"NTB", "STB", "TBT"};
const char* const kLookAheadCodes[] = {"STM", "IPS", "LRT", "LMR", "RMI", "ETM", "TAB", nullptr};

void CheckTabs(const TabTable& tabs) { Require(tabs.count >= 0 && tabs.count <= kMaxTwipsTabStops); }

// Whatever the look-ahead leaves is what it found, less bytes it dropped.
bool IsSubsequence(const std::string& part, const uint8_t* whole, size_t size) {
  size_t at = 0;
  for (size_t i = 0; i < size && at < part.size(); ++i)
    if (static_cast<unsigned char>(part[at]) == whole[i]) ++at;
  return at == part.size();
}

void Dates(uint8_t knob, const uint8_t* data, size_t size) {
  ClockRecord date{};
  if (size >= 6) {
    date = ClockRecord{data[0], data[1], data[2], data[3], data[4], data[5], 0, 0};
    data += 6;
    size -= 6;
  }
  const std::string format(reinterpret_cast<const char*>(data), size);
  // Exactly the room asked for, so that a write past it is caught.
  const size_t max = knob % 40;
  std::unique_ptr<char[]> out(new char[max == 0 ? 1 : max]);
  const int32_t language = (knob & 0x40) != 0 ? 1036 : 1033;
  const int32_t page = kPages[(knob >> 3) % kPageCount];
  size_t length = LocalizedComputeCurDTFCallersClock(format.c_str(), out.get(), max, date, language, page);
  Require(max == 0 ? length == 0 : length < max && std::strlen(out.get()) == length);
}

// A font of any name and size (four bytes, any 32-bit number), then the
// widths of the rest as text.
void Widths(uint8_t knob, const uint8_t* data, size_t size) {
  int32_t points = 12;
  if (size >= 4) {
    uint32_t bits = uint32_t{data[0]} << 24 | uint32_t{data[1]} << 16 | uint32_t{data[2]} << 8 | data[3];
    std::memcpy(&points, &bits, sizeof points);
    data += 4;
    size -= 4;
  }
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string_view name = text.substr(0, knob % 16);
  Require(SetFont(name, points, knob >> 6) == 0);
  for (unsigned char c : text) Require(CharWidth(c) >= 0);
  Require(StrWidth(text) >= 0);
  ResetFontWidths();
}

void Readers(uint8_t pick, uint8_t knob, const uint8_t* data, size_t size) {
  switch (pick) {
    case 0: {
      TabTable tabs;
      LoadNTB(StrToIcfCode(kTabCodes[knob % 3]), tabs, (knob & 4) != 0);
      CheckTabs(tabs);
      break;
    }
    case 1: {
      TabTable tabs;
      int32_t value = 0;
      int32_t count = LoadRUL(value, tabs);
      Require(count >= 0 && count <= kMaxTwipsTabStops);
      CheckTabs(tabs);
      break;
    }
    case 2: {
      const char* code = kLookAheadCodes[knob % 8];
      IndentMeasures measures;
      int32_t indent = (knob >> 3) * 144;
      StyleMode mode = (knob & 0x80) != 0 ? StyleMode::kPassOverStyles : StyleMode::kActOnAll;
      LoadSTMTwipsMode(indent, measures, code != nullptr ? StrToIcfCode(code) : 0, mode);
      Require(IsSubsequence(Rest(), data, size));
      break;
    }
    default: {
      int32_t target = kPages[knob % kPageCount];
      int32_t ch = LoadXCS(target);
      Require(ch >= -1 && ch <= 255);
      for (int32_t from : kPages) {
        int32_t mapped = TranCodePage(from, target, knob);
        Require(mapped >= -1 && mapped <= 255);
      }
      break;
    }
  }
  Rest();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint8_t pick = data[0] % 6, knob = data[1];
  data += 2;
  size -= 2;
  if (pick == 4) {
    Dates(knob, data, size);
    return 0;
  }
  if (pick == 5) {
    Widths(knob, data, size);
    return 0;
  }
  ResetByteIo();
  input() = Input{data, size, 0};
  RedirectInput(&NextByte);
  Readers(pick, knob, data, size);
  RedirectInputClose();
  ResetByteIo();
  return 0;
}
