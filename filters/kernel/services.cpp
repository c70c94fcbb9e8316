// Small services of the filter OS layer: clock, names, byte order, far
// memory and text functions.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "core.h"

namespace qvx::filt {
namespace {

// Keeps no state of its own apart from the allocator the caller may have given, which FarMalloc
// reads from the conversion's kernel state. Far blocks work as a pair: FarMalloc writes the
// block's real start in front of it and FarFree reads it back, so neither can be mixed with plain
// malloc or free. The name functions share one rule for where the folder ends, and both copy
// functions share one bounded copy. Null text is accepted throughout the text functions.
constexpr uint32_t kGlobalMemFlags = 0x2000;
// Room in front of a far block for its handle; keeps the block 16-aligned.
constexpr size_t kFarHeader = 16;
constexpr int kDefaultCodePage = 437;

bool isSeparator(char c) { return c == '\\' || c == '/' || c == ':'; }

// Answers the index just behind the last separator, or 0 when there is none, so the whole path
// then counts as the name. A colon separates too: "C:a.txt" gives 2.
size_t nameStart(std::string_view path) {
  for (size_t i = path.size(); i > 0; --i)
    if (isSeparator(path[i - 1])) return i;
  return 0;
}

// A null source counts as an empty text, and a longer one is cut to leave room for the end mark:
// "abcdef" into 4 bytes gives "abc". With a size of 0 nothing is written, not even the end mark.
void boundedCopy(const char* source, char* target, size_t size) {
  if (!target || size == 0) return;
  size_t length = source ? std::strlen(source) : 0;
  if (length >= size) length = size - 1;
  if (length) std::memcpy(target, source, length);
  target[length] = '\0';
}

}  // namespace

// malloc(0) may answer null, so one byte is asked for instead and null can only mean failure.
void* OSDirectMalloc(size_t size) { return std::malloc(size ? size : 1); }
void OSDirectFree(void* block) { std::free(block); }

void getclk(ClockRecord& record) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  record.dayOfWeek = static_cast<uint8_t>(local.tm_wday);
  // tm_year counts from 1900, so 2024 arrives as 124 and is stored as 44.
  record.year = static_cast<uint8_t>(local.tm_year + 1900 - 1980);
  record.month = static_cast<uint8_t>(local.tm_mon + 1);
  record.day = static_cast<uint8_t>(local.tm_mday);
  record.hour = static_cast<uint8_t>(local.tm_hour);
  record.minute = static_cast<uint8_t>(local.tm_min);
  record.second = static_cast<uint8_t>(local.tm_sec);
  // Only the low eight bits fit the record: 999 ms is stored as 231.
  record.millisLow = static_cast<uint8_t>((now.tv_nsec / 1000000) & 0xFF);
}

// This system has no keyboard code page of its own.
int GetCurrentCodePage() { return kDefaultCodePage; }

// Names are held in strings of any length; this is the longest path the file
// system takes.
int GetMaxFilenmLen() { return PATH_MAX; }

// For "C:\docs\a.b.txt" part 0 gives "a", part 1 "C:\docs\" and part 2 "txt". Any other part
// empties the target and still answers 0.
int GetFileName(std::string& target, std::string_view path, int part) {
  size_t start = nameStart(path);
  std::string_view name = path.substr(start);
  switch (part) {
    case 0:
      target = std::string(name.substr(0, name.find('.')));
      break;
    case 1:
      target = std::string(path.substr(0, start));
      break;
    case 2: {
      size_t dot = name.rfind('.');
      target = dot == std::string_view::npos ? std::string() : std::string(name.substr(dot + 1));
      break;
    }
    default:
      target.clear();
      break;
  }
  return 0;
}

void BuildFileName(std::string_view folder, std::string_view name, std::string_view ext,
                   std::string& target) {
  // Adds no separator, so the folder must bring its own, as part 1 of GetFileName does.
  target.append(folder);
  target.append(name);
  if (!ext.empty()) {
    target += '.';
    target.append(ext);
  }
}

char* j7j_strrev(char* text) {
  if (!text) return text;
  size_t length = std::strlen(text);
  // j stands one behind the character to swap, so an empty text (j = 0) ends the loop at once
  // without an index below zero.
  for (size_t i = 0, j = length; i + 1 < j; ++i, --j) std::swap(text[i], text[j - 1]);
  return text;
}

uint16_t irev(uint16_t value, int swap) {
  // Swaps only when swap is exactly 1: 0x1234 becomes 0x3412. The cast drops the bits that the
  // shift leaves above 16.
  return swap == 1 ? static_cast<uint16_t>((value >> 8) | (value << 8)) : value;
}

uint32_t lrev(uint32_t value, int swap) {
  if (swap != 1) return value;
  return (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24);
}

void* FarMalloc(size_t size) {
  J7JMemFn allocator = Core().kernel.memRoutine;
  // The allocator takes a 32-bit size, so a size whose total with the header would not fit is
  // refused before the addition.
  if (size > UINT32_MAX - kFarHeader) return nullptr;
  size_t total = size + kFarHeader;
  void* handle = allocator
                     ? reinterpret_cast<void*>(allocator(kGlobalMemFlags,
                                                         static_cast<uint32_t>(total)))
                     : std::malloc(total);
  if (!handle) return nullptr;
  // The header holds the address of the allocation itself, because the caller gets a pointer 16
  // bytes further on.
  std::memcpy(handle, &handle, sizeof handle);
  return static_cast<unsigned char*>(handle) + kFarHeader;
}

void FarFree(void* block) {
  if (!block) return;
  void* handle = nullptr;
  std::memcpy(&handle, static_cast<unsigned char*>(block) - kFarHeader, sizeof handle);
  // Right for both sources, since the caller's allocator must also take its blocks from the C
  // heap.
  std::free(handle);
}

void NearFarCopy(const char* source, char* target, size_t size) {
  boundedCopy(source, target, size);
}
void FarNearCopy(const char* source, char* target, size_t size) {
  boundedCopy(source, target, size);
}

int fnstrcmp(const char* a, const char* b) {
  // Two null texts are equal; a null and a real text, even an empty one, are not.
  if (!a || !b) return a == b ? 0 : 1;
  return std::strcmp(a, b) == 0 ? 0 : 1;
}

size_t fstrlen(const char* text) { return text ? std::strlen(text) : 0; }

void ErrorMesg() {}

bool ParseAddress(std::string_view text, uint64_t& address) {
  // The largest 64-bit value has 20 digits, so a longer text is refused, even one padded with
  // zeros. The digit check below is needed because strtoull would accept blanks and signs.
  if (text.empty() || text.size() > 20) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  std::string digits(text);
  // strtoull sets errno only on an error, so an old value must be cleared first. A 20-digit number
  // can still be too large, and ERANGE catches it; address is left untouched on failure.
  errno = 0;
  unsigned long long value = std::strtoull(digits.c_str(), nullptr, 10);
  if (errno == ERANGE) return false;
  address = value;
  return true;
}

}  // namespace qvx::filt
