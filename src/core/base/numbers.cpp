#include "core/base/numbers.h"

#include <fast_float/fast_float.h>

#include <charconv>
#include <cmath>
#include <limits>

namespace quillon {
namespace {

bool IsCSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Skips leading blanks and a '+' sign (which from_chars does not take). Returns false when the
// text cannot start a number: a '+' followed by another sign.
bool SkipToNumber(std::string_view& text) {
  std::size_t at = 0;
  while (at < text.size() && IsCSpace(text[at])) ++at;
  if (at < text.size() && text[at] == '+') {
    ++at;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) return false;
  }
  text.remove_prefix(at);
  return true;
}

}  // namespace

double ReadDouble(std::string_view text) {
  if (!SkipToNumber(text)) return 0.0;
  // fast_float rounds as strtod does: an overflow gives infinity, an underflow zero.
  double value = 0.0;
  const auto result = fast_float::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc() ? value : 0.0;
}

int ReadInt(std::string_view text) {
  if (!SkipToNumber(text)) return 0;
  long long value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    return !text.empty() && text.front() == '-' ? std::numeric_limits<int>::min()
                                                : std::numeric_limits<int>::max();
  }
  if (result.ec != std::errc()) return 0;
  if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

bool IsFiniteDecimal(std::string_view text) {
  std::size_t at = 0;
  const auto isDigit = [&](std::size_t i) {
    return i < text.size() && text[i] >= '0' && text[i] <= '9';
  };
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  std::size_t digits = 0;
  while (isDigit(at)) ++at, ++digits;
  if (at < text.size() && text[at] == '.') {
    ++at;
    while (isDigit(at)) ++at, ++digits;
  }
  if (digits == 0) return false;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    if (!isDigit(at)) return false;
    while (isDigit(at)) ++at;
  }
  return at == text.size() && std::isfinite(ReadDouble(text));
}

}  // namespace quillon
