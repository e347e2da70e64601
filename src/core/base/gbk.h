#pragma once

#include <string>
#include <string_view>

namespace quillon {

// Every file of the program holds GBK text (code page 936); inside the program text is UTF-8;
// ODBC's wide calls take UTF-16. These are the only places that convert between them.

// Pure ASCII reads the same in both encodings: most texts (numbers, codes, dates) need no
// conversion. Branch-free so that it vectorises.
inline bool IsAscii(std::string_view text) {
  unsigned char seen = 0;
  for (const char c : text) seen |= static_cast<unsigned char>(c);
  return seen < 0x80;
}

// UTF-8 to GBK. A character GBK cannot hold becomes '?', as the system's converter does.
std::string ToGbk(std::string_view utf8);

// GBK to UTF-8. A byte sequence that is not GBK becomes U+FFFD; `lossy` says whether one did.
std::string FromGbk(std::string_view gbk);
std::string FromGbk(std::string_view gbk, bool& lossy);

// Whether every character of a UTF-8 text has a GBK form: a text written to a GBK file is
// refused before it would lose one.
bool FitsGbk(std::string_view utf8);

// UTF-16 bytes (without their byte order mark) to UTF-8; a unit that is not valid becomes
// U+FFFD.
std::string FromUtf16Bytes(std::string_view bytes, bool bigEndian);

// UTF-8 to UTF-16 and back, for the database driver's wide calls; a sequence that is not valid
// becomes U+FFFD.
std::u16string ToUtf16(std::string_view utf8);
std::string FromUtf16(std::u16string_view utf16);

// The width of a text as the program lays it out: its GBK byte count, which is also the
// number of columns a CJK font shows (a Chinese character is two).
std::size_t GbkWidth(std::string_view utf8);

// Pads a text with blanks on the right to a GBK width; a wider text is returned unchanged.
std::string PadRightGbk(std::string_view utf8, std::size_t width);

}  // namespace quillon
