#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillon::fuzz {

// The fuzzer's bytes as a text, and a way to take a few leading bytes as choices.
class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size)
      : bytes_(reinterpret_cast<const char*>(data), size) {}

  std::string_view rest() const { return bytes_; }
  std::uint8_t takeByte() {
    if (bytes_.empty()) return 0;
    const auto byte = static_cast<std::uint8_t>(bytes_.front());
    bytes_.remove_prefix(1);
    return byte;
  }
  std::int32_t takeInt32() {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(takeByte()) << (8 * i);
    return static_cast<std::int32_t>(value);
  }

 private:
  std::string_view bytes_;
};

// A property that must hold: a finding when it does not.
inline void Require(bool holds) {
  if (!holds) __builtin_trap();
}

}  // namespace quillon::fuzz
