// Internal: message texts and insert lists, shared by the message routes.
#pragma once
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "qvx/buildcmn/records.h"

namespace qvx::msg {

inline constexpr size_t kMaxText = 256;   // characters of a message text
inline constexpr size_t kMaxInserts = 10;

// The message number as the 16-bit signed value it stands for.
inline int16_t signedNumber(int number) { return static_cast<int16_t>(number); }

// Decimal text of a number, "-" first when negative.
std::string decimal(long long value);
// The inserts of a list (NUL-ended texts closed by an empty one), at most ten.
std::vector<std::string_view> splitInserts(const char* list);
// An insert list from a format of "%d" and "%s" items, at most `limit`
// bytes with its separators and closing NUL (0: no limit).
std::string buildInsertList(const char* format, va_list args, size_t limit);
// Places the inserts at the markers "%1".."%9", "%0" of text in one pass.
std::string substituteInserts(std::string_view text,
                              const std::vector<std::string_view>& inserts);
// The full text of a message: "QVX%04d%c " and the resource text with its
// inserts placed; at most 256 characters.
std::string messageText(int number, const char* inserts, BUILDINFO* build);

}  // namespace qvx::msg
