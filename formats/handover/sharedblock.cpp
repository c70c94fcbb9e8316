// Field access to the shared block: little-endian integers and bounded texts.
#include "qvx/handover/sharedblock.h"

#include <atomic>
#include <cstring>
#include "qvx/bytes.h"

namespace qvx::handover {

int32_t SharedBlock::get(size_t offset) const {
  const unsigned char* at = base_ + offset;
  return static_cast<int32_t>(qvx::getLe32(at));
}

void SharedBlock::put(size_t offset, int32_t value) {
  qvx::putLe32(base_ + offset, static_cast<uint32_t>(value));
}

// The polled fields lie on 4-byte boundaries; a whole-word atomic access
// keeps a reader from seeing half of a change. The word is converted from
// little-endian like every other field.
int32_t SharedBlock::load(size_t offset) const {
  uint32_t word = std::atomic_ref<uint32_t>(*reinterpret_cast<uint32_t*>(base_ + offset))
                      .load(std::memory_order_acquire);
  unsigned char bytes[4];
  std::memcpy(bytes, &word, 4);
  return SharedBlock(bytes).get(0);
}

void SharedBlock::store(size_t offset, int32_t value) {
  unsigned char bytes[4];
  SharedBlock(bytes).put(0, value);
  uint32_t word;
  std::memcpy(&word, bytes, 4);
  std::atomic_ref<uint32_t>(*reinterpret_cast<uint32_t*>(base_ + offset))
      .store(word, std::memory_order_release);
}

bool SharedBlock::putText(size_t offset, size_t size, std::string_view text) {
  if (text.size() >= size || text.find('\0') != std::string_view::npos) return false;
  std::memcpy(base_ + offset, text.data(), text.size());
  std::memset(base_ + offset + text.size(), 0, size - text.size());
  return true;
}

std::string SharedBlock::text(size_t offset, size_t size) const {
  const char* at = reinterpret_cast<const char*>(base_ + offset);
  return std::string(at, strnlen(at, size));
}

std::string SharedBlock::option(size_t slot) const {
  if (slot >= kOptionSlots) return {};
  return text(kOptions + slot * kOptionSize, kOptionSize);
}

bool SharedBlock::putOption(size_t slot, std::string_view option) {
  if (slot >= kMaxOptions) return false;
  return putText(kOptions + slot * kOptionSize, kOptionSize, option);
}

}  // namespace qvx::handover
