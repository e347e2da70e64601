#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace quillon {

// The home folder holds "config.ini", "quillon.ini", "user", "ip.txt" and the data folder.
// Chosen in this order: the --home option, the QUILLON_HOME variable, then the default home:
// for a program installed in its install prefix the user's data folder (created on first
// start), anywhere else (a build tree, a portable copy) the program's own folder. An installed
// program never keeps its home in its install prefix: without a user home ($HOME, else the
// password database's) it throws HomeNotFound.
std::filesystem::path ResolveHome(const std::optional<std::filesystem::path>& homeOption);

class HomeNotFound : public std::runtime_error {
 public:
  HomeNotFound()
      : std::runtime_error(
            "no home folder: the user has no home directory; give --home or set QUILLON_HOME") {}
};

// How every front end describes its --home option.
inline constexpr const char* kHomeOptionHelp =
    "home folder (default: $QUILLON_HOME, else for an installed program the user's data folder, "
    "else the program's folder)";

// The default home of a program running from programFolder. installedFolder is where the
// installation puts the programs; the data folder is $XDG_DATA_HOME/quillon, where
// XDG_DATA_HOME defaults to $HOME/.local/share (an unset or relative value counts as unset).
// None for an installed program without either.
std::optional<std::filesystem::path> DefaultHome(const std::filesystem::path& programFolder,
                                                 const std::filesystem::path& installedFolder,
                                                 const std::string& xdgDataHome,
                                                 const std::string& userHome);

std::filesystem::path ExecutableFolder();

// The user's home directory: $HOME when it is an absolute path, else the password database's
// entry; empty without either.
std::string UserHome();

}  // namespace quillon
