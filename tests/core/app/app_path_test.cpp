#include "core/app/app_path.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

TEST(AppPath, AnInstalledProgramKeepsItsHomeInTheUsersDataFolder) {
  const struct {
    const char* program;
    const char* xdgDataHome;
    const char* userHome;
    const char* home;
  } cases[] = {
      {"/usr/bin", "", "/home/ann", "/home/ann/.local/share/quillon"},
      {"/usr/bin/", "/data/ann", "/home/ann", "/data/ann/quillon"},
      {"/usr/bin", "relative/share", "/home/ann", "/home/ann/.local/share/quillon"},
      {"/usr/bin", "", "", "/usr/bin"},  // nowhere else to go
      // A build tree or a portable copy keeps its own folder.
      {"/work/quillon/build/src/gui", "/data/ann", "/home/ann", "/work/quillon/build/src/gui"},
      {"/tmp/unpacked/usr/bin", "", "/home/ann", "/tmp/unpacked/usr/bin"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DefaultHome(c.program, "/usr/bin", c.xdgDataHome, c.userHome),
              std::filesystem::path(c.home))
        << c.program << " " << c.xdgDataHome;
  }
  // A program built without an install folder never counts as installed.
  EXPECT_EQ(DefaultHome("/usr/bin", "", "", "/home/ann"), std::filesystem::path("/usr/bin"));
}

}  // namespace
}  // namespace quillon
