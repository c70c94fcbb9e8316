// The shared block of a hand-over: 14708 bytes, little-endian 32-bit fields
// at fixed offsets, texts NUL-ended. Both sides read and write it field by
// field through the functions here, never as a struct.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qvx::handover {

inline constexpr size_t kBlockSize = 14708;
inline constexpr size_t kStructVersion = 0;
inline constexpr size_t kMode = 4;
inline constexpr size_t kSourceName = 8;
inline constexpr size_t kTargetName = 2056;
inline constexpr size_t kNameSize = 2048;
inline constexpr size_t kVersion = 4104;
inline constexpr size_t kVersionSize = 100;
inline constexpr size_t kOptions = 4204;
inline constexpr size_t kOptionSize = 250;
inline constexpr size_t kOptionSlots = 25;
inline constexpr size_t kMaxOptions = 24;  // the last slot stays empty: the list's end
inline constexpr size_t kFileTable = 10456;
inline constexpr size_t kPrimaryEventName = 10496;
inline constexpr size_t kSubordinateEventName = 10546;
inline constexpr size_t kEventNameSize = 50;
inline constexpr size_t kTransferBlock = 10596;
inline constexpr size_t kTransferSize = 4096;
inline constexpr size_t kTransferLen = 14692;
inline constexpr size_t kResult = 14696;
inline constexpr size_t kPercentComplete = 14700;
inline constexpr size_t kDone = 14704;

// Requests in Mode.
enum Request : int32_t {
  kFromWhole = 0,
  kFromStart = 1,
  kFromNext = 2,
  kFromStop = 3,
  kToWhole = 100,
  kToStart = 101,
  kToNext = 102,
  kToStop = 103
};
inline constexpr int32_t kNotAttached = -1;  // Result until the helper has attached

// A view of the block in a mapping of at least kBlockSize bytes.
class SharedBlock {
 public:
  explicit SharedBlock(unsigned char* base) : base_(base) {}
  unsigned char* base() const { return base_; }

  int32_t get(size_t offset) const;
  void put(size_t offset, int32_t value);
  // Fields that one side polls while the other writes them (Result, Done).
  int32_t load(size_t offset) const;
  void store(size_t offset, int32_t value);

  // A NUL-ended text of a field of `size` bytes; false (and nothing written)
  // when the text does not fit.
  bool putText(size_t offset, size_t size, std::string_view text);
  std::string text(size_t offset, size_t size) const;

  std::string option(size_t slot) const;
  bool putOption(size_t slot, std::string_view text);

 private:
  unsigned char* base_;
};

}  // namespace qvx::handover
