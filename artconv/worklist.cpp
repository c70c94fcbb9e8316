// The work lists of converted pictures: count line, entries, sorting.
#include "worklist.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "qvx/os.h"

namespace qvx::artconv {

namespace {
// Writes, reads and sorts the lists that tie a picture's ordinal to its result letter and member.
// Reading and writing go on from the stream's current position, so the count line has to be
// handled before the entries. The readers check the number of digits before they convert, which
// keeps values within 32 bits. Sorting holds the counted lines in memory and starts to overwrite
// the stream only after all of them have been accepted.
constexpr size_t kCountDigits = 9;
// Longest entry line: the ordinal field, the letter and the longest member.
constexpr size_t kMaxEntryLine = kOrdinalWidth + 1 + kMaxMemberName;

bool allDigits(std::string_view text) {
  // The parameter is unsigned because isdigit must not be given the negative value a plain char
  // can have.
  return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) {
    return std::isdigit(c) != 0;
  });
}

// Takes digits only, at most nine of them: 999999999 fits in 32 bits, while ten digits may not.
uint32_t decimal(std::string_view digits) {
  uint32_t value = 0;
  for (unsigned char c : digits) value = value * 10 + (c - '0');
  return value;
}
}  // namespace

bool writeCountLine(FILE* list, uint32_t count) {
  // A count above 999999999 prints ten digits, so the length differs and the result is false
  // although the line went out.
  return std::fprintf(list, "%09u\n", count) == static_cast<int>(kCountDigits) + 1;
}

bool readCountLine(FILE* list, uint32_t& count) {
  std::string line;
  if (!readLine(list, line) || line.size() != kCountDigits || !allDigits(line)) return false;
  count = decimal(line);
  return true;
}

bool writeListEntry(FILE* list, uint32_t ordinal, char letter, std::string_view memberName) {
  // The explicit length is needed because a string_view does not have to end in a zero byte.
  return std::fprintf(list, "%-8u%c%.*s\n", ordinal, letter, static_cast<int>(memberName.size()),
                      memberName.data()) > 0;
}

bool validMemberName(std::string_view name) {
  return !name.empty() && name.size() <= kMaxMemberName &&
         std::all_of(name.begin(), name.end(),
                     [](unsigned char c) { return std::isalnum(c) != 0; });
}

// Fills the entry as it goes along, so after Bad the ordinal and letter may come from the refused
// line.
EntryRead readListEntry(FILE* list, ListEntry& entry) {
  std::string line;
  if (!readLine(list, line)) return EntryRead::End;
  std::string_view rest(line);
  size_t digits = 0;
  while (digits < rest.size() && std::isdigit(static_cast<unsigned char>(rest[digits]))) ++digits;
  if (digits == 0 || digits > kOrdinalWidth) return EntryRead::Bad;
  entry.ordinal = decimal(rest.substr(0, digits));
  rest.remove_prefix(digits);
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  if (rest.empty()) return EntryRead::Bad;
  entry.letter = rest.front();
  rest.remove_prefix(1);
  if (!validMemberName(rest)) return EntryRead::Bad;
  entry.member.assign(rest);
  return EntryRead::Ok;
}

int qvxCompareOrdinal(std::string_view a, std::string_view b) {
  for (size_t i = 0; i < kOrdinalWidth; ++i) {
    // Past its end a line counts as zero bytes, so "1" sorts before "10".
    int ca = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
    int cb = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == 0) return 0;
  }
  return 0;
}

int qvxSortPictureList(const bldginit&, FILE* list) {
  std::rewind(list);
  uint32_t count = 0;
  if (!readCountLine(list, count)) return kMsgFailed;
  std::vector<std::string> lines;
  std::string line;
  while (lines.size() < count && readLine(list, line)) {
    if (line.size() > kMaxEntryLine) return kMsgFailed;
    lines.push_back(line);
  }
  if (lines.size() != count) return kMsgFailed;
  // A stable sort keeps entries with the same ordinal in the order they had in the list.
  std::stable_sort(lines.begin(), lines.end(), [](const std::string& a, const std::string& b) {
    return qvxCompareOrdinal(a, b) < 0;
  });
  // C also requires a repositioning like this between reading a stream and writing to it.
  std::rewind(list);
  if (!writeCountLine(list, count)) return kMsgFailed;
  for (const std::string& sorted : lines)
    if (std::fprintf(list, "%s\n", sorted.c_str()) < 0) return kMsgFailed;
  // Buffered output may fail only when flushed, so the flush decides the result.
  return qvx::os::flushStream(list) == 0 ? 0 : kMsgFailed;
}

}  // namespace qvx::artconv
