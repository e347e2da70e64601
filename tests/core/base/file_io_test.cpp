#include "base/file_io.h"

#include <gtest/gtest.h>

#include "support/temp_home.h"

namespace quillon {
namespace {

TEST(FileIo, ReplacesWholeAndCreatesTheFolder) {
  test::TempHome home;
  const auto path = home.path() / "new" / "folder" / "file.dat";
  std::error_code error;
  ASSERT_TRUE(WriteFileAtomically(path, "a longer first content", error)) << error.message();
  ASSERT_TRUE(WriteFileAtomically(path, "short", error)) << error.message();
  EXPECT_EQ(ReadWholeFile(path), "short");
  // Nothing but the file itself is left in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path.parent_path()), {}), 1);
}

TEST(FileIo, FailureLeavesTheOldFileAlone) {
  test::TempHome home;
  home.writeFile("blocker", "not a folder");
  std::error_code error;
  EXPECT_FALSE(WriteFileAtomically(home.path() / "blocker" / "file.dat", "x", error));
  EXPECT_TRUE(error);
  EXPECT_EQ(home.readFile("blocker"), "not a folder");
  EXPECT_FALSE(ReadWholeFile(home.path() / "missing.dat"));
}

}  // namespace
}  // namespace quillon
