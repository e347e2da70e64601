#pragma once

#include <string_view>

namespace quillon {

// Numbers are held as the texts the database delivered and read where they are used, the way
// C's atof and atoi read them: leading blanks skipped, then the longest leading number; a text
// that does not start with one (an empty text among them) reads as 0.
double ReadDouble(std::string_view text);
int ReadInt(std::string_view text);

// What a user may type as a number: an optional sign, digits with at most one decimal point, an
// optional exponent, and a finite value. Hexadecimal, "inf", "nan" and overflowing exponents are
// not numbers, nor is anything around the number.
bool IsFiniteDecimal(std::string_view text);

}  // namespace quillon
