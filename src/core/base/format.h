#pragma once

#include <string>
#include <string_view>

namespace quillon {

// printf-style formatting into a string, for the program's own formats ("%0.2f", "数量:%d").
// Arguments that are texts are passed as const char*.
#if defined(__GNUC__)
#define QUILLON_PRINTF(format_index, first_arg) [[gnu::format(printf, format_index, first_arg)]]
#else
#define QUILLON_PRINTF(format_index, first_arg)
#endif

QUILLON_PRINTF(1, 2) std::string Format(const char* format, ...);

// The text without the blanks, tabs and line breaks around it, as a typed field is taken.
std::string Trim(std::string_view text);

// The text with its ASCII letters in lower case; other bytes (GBK, UTF-8) stay as they are.
std::string AsciiLower(std::string_view text);

}  // namespace quillon
