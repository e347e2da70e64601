#pragma once

#include <string_view>

namespace quillon {

// Numbers are held as the texts the database delivered and read where they are used, the way
// C's atof and atoi read them: leading blanks skipped, then the longest leading number; a text
// that does not start with one (an empty text among them) reads as 0.
double ReadDouble(std::string_view text);
int ReadInt(std::string_view text);

}  // namespace quillon
