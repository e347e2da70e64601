#pragma once

#include <iosfwd>

namespace quillon {

// quillon-cli: exit 0 on success, 1 when a command fails (its message on standard error), 2 on a
// usage error.
int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace quillon
