#pragma once

#include <cstddef>
#include <cstdint>

namespace quillon {

// Little-endian integers at a byte position, as every binary layout of the program stores them.
// The caller checks that the bytes are there.
inline std::uint16_t GetUInt16LE(const char* bytes) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[0]) |
                                    static_cast<std::uint8_t>(bytes[1]) << 8);
}

inline std::uint32_t GetUInt32LE(const char* bytes) {
  std::uint32_t value = 0;
  for (std::size_t i = 4; i-- > 0;) value = value << 8 | static_cast<std::uint8_t>(bytes[i]);
  return value;
}

inline void PutUInt16LE(char* bytes, std::uint16_t value) {
  bytes[0] = static_cast<char>(value & 0xFF);
  bytes[1] = static_cast<char>(value >> 8);
}

inline void PutUInt32LE(char* bytes, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace quillon
