// Message texts: the resource text of a number with its inserts placed.
#include "msgtext.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "qvx/buildcmn/messages.h"
#include "qvx/msghead.h"
#include "qvx/oemtext.h"
#include "qvx/buildcmn/oswrap.h"
#include "qvx/buildcmn/paths.h"
#include "qvx/msgnumbers.h"

namespace qvx::msg {
namespace {

constexpr unsigned kFallbackText = msgno::kNoTextIsAvailableForThisMessage;  // "no text for this number"
constexpr int kTimeOfDayMessage = msgno::kTime;
constexpr char kNoResourceText[] =
    "The Resource DLL for error messages is not accessable. \n";

void* resourceModule(BUILDINFO* build) {
  if (build != nullptr && build->pModuleInfo != nullptr &&
      build->pModuleInfo->hmodResDLL != nullptr)
    return build->pModuleInfo->hmodResDLL;
  void* module = nullptr;
  if (QvxQueryModuleHandle("QVXRES", &module) != 0) return nullptr;
  return module;
}

// The resource text of number, else of the fallback number; false when
// neither exists or there is no resource library.
bool resourceText(void* module, unsigned number, std::string& text) {
  if (module == nullptr) return false;
  char buffer[kMaxText];
  for (unsigned id : {number, kFallbackText}) {
    int length = QvxLoadString(nullptr, module, id, sizeof buffer, buffer);
    if (length > 0) {
      text.assign(buffer, strnlen(buffer, sizeof buffer));
      return true;
    }
  }
  return false;
}

bool isMarker(std::string_view text, size_t i) {
  return text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9';
}

// Insert index (0-based) a marker digit stands for: "%1" the first, "%0" the tenth.
size_t insertIndex(char digit) { return digit == '0' ? 9 : static_cast<size_t>(digit - '1'); }

enum class Role { Insert, Blanks, Literal };

}  // namespace

std::string decimal(long long value) {
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "%lld", value);
  return buffer;
}

std::vector<std::string_view> splitInserts(const char* list) {
  std::vector<std::string_view> inserts;
  if (list == nullptr) return inserts;
  while (*list != '\0' && inserts.size() < kMaxInserts) {
    std::string_view insert(list);
    inserts.push_back(insert);
    list += insert.size() + 1;
  }
  return inserts;
}

std::string buildInsertList(const char* format, va_list args, size_t limit) {
  std::string list;
  bool full = false;
  for (const char* p = format; p != nullptr && *p != '\0' && !full; ++p) {
    if (p[0] != '%' || (p[1] != 'd' && p[1] != 's')) continue;
    std::string insert;
    if (p[1] == 'd') {
      insert = decimal(va_arg(args, int));
    } else {
      const char* s = va_arg(args, const char*);
      if (s == nullptr) {
        ++p;
        continue;
      }
      insert = s;
    }
    ++p;
    if (limit != 0) {
      // Room for the insert, its NUL and the closing NUL.
      size_t room = limit > list.size() + 2 ? limit - list.size() - 2 : 0;
      if (insert.size() > room) {
        insert.resize(room);
        full = true;
      }
      if (insert.empty() && full) break;
    }
    list += insert;
    list += '\0';
  }
  list += '\0';
  return list;
}

// An insert cut to `room` characters in its middle, with "..." there, so
// that its beginning and its end (the root and the file name of a path)
// stay readable.
std::string shortenInMiddle(std::string_view insert, size_t room) {
  constexpr std::string_view kEllipsis = "...";
  if (insert.size() <= room) return std::string(insert);
  if (room <= kEllipsis.size()) return std::string(insert.substr(0, room));
  size_t head = (room - kEllipsis.size() + 1) / 2;
  size_t tail = room - kEllipsis.size() - head;
  std::string out(insert.substr(0, head));
  out += kEllipsis;
  out += insert.substr(insert.size() - tail);
  return out;
}

// The longest an insert may stay so that the placed inserts, none longer,
// fit the `room` the text leaves: the longest inserts give way first, so
// numbers and short names stay whole.
size_t insertCap(const std::vector<size_t>& lengths, size_t room) {
  auto total = [&](size_t cap) {
    size_t sum = 0;
    for (size_t n : lengths) sum += n < cap ? n : cap;
    return sum;
  };
  size_t low = 0, high = 0;
  for (size_t n : lengths) high = n > high ? n : high;
  if (total(high) <= room) return high;
  while (low + 1 < high) {  // total(low) fits, total(high) does not
    size_t mid = low + (high - low) / 2;
    (total(mid) <= room ? low : high) = mid;
  }
  return low;
}

// The markers keep their visible rules: each marker's first occurrence takes
// its insert; the next occurrence, and the first one of a marker without an
// insert, become two blanks; any further occurrence stays as it is, as does
// every other "%". When the inserts would take the text past 256
// characters, the longest of them are shortened in their middle, never the
// text around them or a short insert such as a number. The text is read
// once, left to right, into a new buffer: inserted text is never searched
// again, so a "%" or any other byte in an insert comes out as it went in.
std::string substituteInserts(std::string_view text,
                              const std::vector<std::string_view>& inserts) {
  std::array<int, 10> seen{};
  std::vector<Role> roles;
  std::array<bool, kMaxInserts> placed{};
  for (size_t i = 0; i < text.size(); ++i) {
    if (!isMarker(text, i)) continue;
    size_t k = insertIndex(text[i + 1]);
    bool given = k < inserts.size();
    int occurrence = seen[k]++;
    Role role = Role::Literal;
    if (occurrence == 0) {
      role = given ? Role::Insert : Role::Blanks;
      placed[k] = given;
    } else if (occurrence == 1 && given) {
      role = Role::Blanks;
    }
    roles.push_back(role);
    ++i;
  }

  // The room the text leaves for the placed inserts (their markers counted
  // as text, so the result stays a little within 256 characters), and how
  // long each insert may stay.
  std::vector<size_t> lengths;
  for (size_t k = 0; k < inserts.size(); ++k)
    if (placed[k]) lengths.push_back(inserts[k].size());
  size_t cap = insertCap(lengths, kMaxText > text.size() ? kMaxText - text.size() : 0);

  std::string out;
  out.reserve(kMaxText);
  size_t marker = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (!isMarker(text, i)) {
      out += text[i];
      continue;
    }
    size_t k = insertIndex(text[i + 1]);
    switch (roles[marker++]) {
      case Role::Insert: out += shortenInMiddle(inserts[k], cap); break;
      case Role::Blanks: out += "  "; break;
      case Role::Literal: out.append(text.substr(i, 2)); break;
    }
    ++i;
  }
  return out;
}

std::string messageText(int number, const char* inserts, BUILDINFO* build) {
  int16_t value = signedNumber(number);
  unsigned shown = static_cast<unsigned>(value < 0 ? -value : value);

  std::string timeList;
  if (shown == kTimeOfDayMessage) {
    plat::TimeOfDay now = plat::timeOfDay();
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%2.2d:%2.2d:%2.2d", now.hours, now.minutes,
                  now.seconds);
    timeList.assign(buffer);
    timeList += '\0';
    timeList += '\0';
    inserts = timeList.data();
  }

  std::string body;
  if (!resourceText(resourceModule(build), shown, body)) {
    body = kNoResourceText;
    inserts = nullptr;
  }
  std::string text = qvx::messageHead(value) + ' ' + body;
  if (text.size() > kMaxText) text.resize(kMaxText);
  return substituteInserts(text, splitInserts(inserts));
}

}  // namespace qvx::msg

using namespace qvx::msg;

uint16_t compileErrMsg(int number, const char* inserts, char* text, BUILDINFO* build) {
  if (text == nullptr) return 0;
  qvx::copyField(text, QVX_MSG_TEXT_SIZE, messageText(number, inserts, build));
  return 0;
}

uint16_t SubMsgStr(int number, char* text, ...) {
  if (text == nullptr) return 0;
  std::string list;
  va_list args;
  va_start(args, text);
  for (const char* insert = va_arg(args, const char*); insert != nullptr;
       insert = va_arg(args, const char*)) {
    if (*insert == '\0') break;  // an empty insert would end the list
    list += insert;
    list += '\0';
  }
  va_end(args);
  list += '\0';

  int16_t value = signedNumber(number);
  std::string formed = qvx::messageNumberText(value) + ' ';
  formed.append(text, strnlen(text, kMaxText));
  if (formed.size() > kMaxText) formed.resize(kMaxText);
  qvx::copyField(text, QVX_MSG_TEXT_SIZE, substituteInserts(formed, splitInserts(list.data())));
  return 0;
}

uint16_t CreateErrorMsg(BUILDINFO* build, char* text, int number, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string list = buildInsertList(format, args, 0);
  va_end(args);
  return compileErrMsg(number, list.data(), text, build);
}
