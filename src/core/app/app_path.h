#pragma once

#include <filesystem>
#include <optional>

namespace quillon {

// The home folder holds "config.ini", "quillon.ini", "user", "ip.txt" and the data folder.
// Chosen in this order: the --home option, the QUILLON_HOME variable, the program's own folder.
std::filesystem::path ResolveHome(const std::optional<std::filesystem::path>& homeOption);

std::filesystem::path ExecutableFolder();

}  // namespace quillon
