// Big- and little-endian integers in bytes: the one reader and writer of the
// fixed-size fields of every stored format.
#pragma once
#include <cstdint>

namespace qvx {

// Readers take the field's first byte; bytes are read unsigned, whatever the
// caller's byte type.
template <typename Byte>
constexpr uint16_t getBe16(const Byte* p) {
  return static_cast<uint16_t>(static_cast<uint8_t>(p[0]) << 8 | static_cast<uint8_t>(p[1]));
}
template <typename Byte>
constexpr uint32_t getBe24(const Byte* p) {
  return uint32_t{static_cast<uint8_t>(p[0])} << 16 | uint32_t{getBe16(p + 1)};
}
template <typename Byte>
constexpr uint32_t getBe32(const Byte* p) {
  return uint32_t{getBe16(p)} << 16 | getBe16(p + 2);
}
template <typename Byte>
constexpr uint16_t getLe16(const Byte* p) {
  return static_cast<uint16_t>(static_cast<uint8_t>(p[0]) | static_cast<uint8_t>(p[1]) << 8);
}
template <typename Byte>
constexpr uint32_t getLe32(const Byte* p) {
  return uint32_t{getLe16(p)} | uint32_t{getLe16(p + 2)} << 16;
}

// Writers fill the field in place.
template <typename Byte>
constexpr void putBe16(Byte* p, uint16_t v) {
  p[0] = static_cast<Byte>(v >> 8);
  p[1] = static_cast<Byte>(v);
}
template <typename Byte>
constexpr void putBe24(Byte* p, uint32_t v) {
  p[0] = static_cast<Byte>(v >> 16);
  putBe16(p + 1, static_cast<uint16_t>(v));
}
template <typename Byte>
constexpr void putBe32(Byte* p, uint32_t v) {
  putBe16(p, static_cast<uint16_t>(v >> 16));
  putBe16(p + 2, static_cast<uint16_t>(v));
}
template <typename Byte>
constexpr void putLe16(Byte* p, uint16_t v) {
  p[0] = static_cast<Byte>(v);
  p[1] = static_cast<Byte>(v >> 8);
}
template <typename Byte>
constexpr void putLe32(Byte* p, uint32_t v) {
  putLe16(p, static_cast<uint16_t>(v));
  putLe16(p + 2, static_cast<uint16_t>(v >> 16));
}

// Appenders add the field at the end of a byte container (std::vector,
// std::string).
template <typename Bytes>
void appendBe16(Bytes& out, uint16_t v) {
  using Byte = typename Bytes::value_type;
  out.push_back(static_cast<Byte>(v >> 8));
  out.push_back(static_cast<Byte>(v));
}
template <typename Bytes>
void appendBe24(Bytes& out, uint32_t v) {
  out.push_back(static_cast<typename Bytes::value_type>(v >> 16));
  appendBe16(out, static_cast<uint16_t>(v));
}
template <typename Bytes>
void appendBe32(Bytes& out, uint32_t v) {
  appendBe16(out, static_cast<uint16_t>(v >> 16));
  appendBe16(out, static_cast<uint16_t>(v));
}
template <typename Bytes>
void appendLe16(Bytes& out, uint16_t v) {
  using Byte = typename Bytes::value_type;
  out.push_back(static_cast<Byte>(v));
  out.push_back(static_cast<Byte>(v >> 8));
}
template <typename Bytes>
void appendLe32(Bytes& out, uint32_t v) {
  appendLe16(out, static_cast<uint16_t>(v));
  appendLe16(out, static_cast<uint16_t>(v >> 16));
}

}  // namespace qvx
