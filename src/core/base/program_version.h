#pragma once

#include <string>

namespace quillon {

// The program's file version, compiled in from the project version ("1, 0, 3, 3").
std::string ProgramFileVersion();
// The same as the front ends print it for --version: "1.0.3.3".
std::string ProgramVersion();
// The day this version was released, "YYYY-MM-DD": its changelog entry's date.
std::string ProgramReleaseDate();

// "1, 0, 3, 3" read as the number 1033: the first three "," and then the first three " " are
// deleted and the rest read as a decimal integer. A text shorter than six characters gives -1.
int VersionNumber(std::string fileVersion);

}  // namespace quillon
