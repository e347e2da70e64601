#include "core/home/app_path.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace quillon {
namespace {

TEST(AppPath, AnInstalledProgramKeepsItsHomeInTheUsersDataFolder) {
  const struct {
    const char* program;
    const char* xdgDataHome;
    const char* userHome;
    const char* home;  // none: the program has no home to take
  } cases[] = {
      {"/usr/bin", "", "/home/ann", "/home/ann/.local/share/quillon"},
      {"/usr/bin/", "/data/ann", "/home/ann", "/data/ann/quillon"},
      {"/usr/bin", "relative/share", "/home/ann", "/home/ann/.local/share/quillon"},
      {"/usr/bin", "", "", nullptr},  // never the install prefix
      {"/usr/bin", "", "relative", nullptr},
      // A build tree or a portable copy keeps its own folder.
      {"/work/quillon/build/src/gui", "/data/ann", "/home/ann", "/work/quillon/build/src/gui"},
      {"/tmp/unpacked/usr/bin", "", "/home/ann", "/tmp/unpacked/usr/bin"},
  };
  for (const auto& c : cases) {
    const auto expected = c.home ? std::optional<std::filesystem::path>(c.home) : std::nullopt;
    EXPECT_EQ(DefaultHome(c.program, "/usr/bin", c.xdgDataHome, c.userHome), expected)
        << c.program << " " << c.xdgDataHome << " " << c.userHome;
  }
  // A program built without an install folder never counts as installed.
  EXPECT_EQ(DefaultHome("/usr/bin", "", "", "/home/ann"), std::filesystem::path("/usr/bin"));
}

TEST(AppPath, WithoutHomeTheUsersHomeComesFromThePasswordDatabase) {
  const char* saved = std::getenv("HOME");
  const std::string kept = saved != nullptr ? saved : "";
  setenv("HOME", "/somewhere/else", 1);
  EXPECT_EQ(UserHome(), "/somewhere/else");
  const passwd* entry = getpwuid(getuid());
  ASSERT_NE(entry, nullptr);
  const std::string fromDatabase = entry->pw_dir;
  setenv("HOME", "relative/home", 1);
  EXPECT_EQ(UserHome(), fromDatabase);
  unsetenv("HOME");
  EXPECT_EQ(UserHome(), fromDatabase);
  if (saved != nullptr) setenv("HOME", kept.c_str(), 1);
}

}  // namespace
}  // namespace quillon
