#include "core/base/file_io.h"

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

// Several files together: a rename that fails half-way gives the earlier files their old
// content back (or removes them when they were new), and leaves no stray file behind.
TEST(FileIo, SeveralFilesAreReplacedAllOrNone) {
  test::TempHome home;
  home.writeFile("data/rows.dat", "old rows");
  std::filesystem::create_directories(home.path() / "data" / "count.dat" / "x");  // cannot be
  std::error_code error;
  EXPECT_FALSE(WriteFilesAtomically({{home.path() / "data" / "new.dat", "new"},
                                     {home.path() / "data" / "rows.dat", "new rows"},
                                     {home.path() / "data" / "count.dat", "2"}},
                                    error));
  EXPECT_TRUE(error);
  EXPECT_EQ(home.readFile("data/rows.dat"), "old rows");
  EXPECT_FALSE(std::filesystem::exists(home.path() / "data" / "new.dat"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home.path() / "data"), {}), 2);

  std::filesystem::remove_all(home.path() / "data" / "count.dat");
  ASSERT_TRUE(WriteFilesAtomically(
      {{home.path() / "data" / "rows.dat", "new rows"}, {home.path() / "data" / "count.dat", "2"}},
      error))
      << error.message();
  EXPECT_EQ(home.readFile("data/rows.dat"), "new rows");
  EXPECT_EQ(home.readFile("data/count.dat"), "2");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home.path() / "data"), {}), 2);
}

// A crashed writer may have left files under the names the next writer picks for its own
// temporaries (the same process id after a restart): the old content is still put back when a
// later rename fails, never deleted.
TEST(FileIo, NamesLeftByACrashedWriterDoNotCostTheOldFile) {
  test::TempHome home;
  const auto data = home.path() / "data";
  home.writeFile("data/rows.dat", "old rows");
  // Learn the counter of this process's temporary names from a write stopped at "keep old".
  SetFileReplaceStepHook([](std::string_view step) {
    if (step == "keep old") throw std::runtime_error("stopped");
  });
  std::error_code error;
  EXPECT_THROW(WriteFileAtomically(data / "rows.dat", "x", error), std::runtime_error);
  SetFileReplaceStepHook({});
  std::string leftover;
  for (const auto& entry : std::filesystem::directory_iterator(data)) {
    if (entry.path().filename() != "rows.dat") leftover = entry.path().filename().string();
  }
  ASSERT_NE(leftover, "");
  const std::string prefix = leftover.substr(0, leftover.rfind('.') + 1);  // "rows.dat.tmpPID."
  const unsigned next = static_cast<unsigned>(std::stoul(leftover.substr(prefix.size()))) + 2;
  for (unsigned counter = next; counter < next + 20; ++counter) {
    home.writeFile("data/" + prefix + std::to_string(counter), "left by a crash");
  }
  std::filesystem::create_directories(data / "count.dat" / "x");  // its rename fails
  EXPECT_FALSE(
      WriteFilesAtomically({{data / "rows.dat", "new rows"}, {data / "count.dat", "2"}}, error));
  EXPECT_EQ(home.readFile("data/rows.dat"), "old rows");
}

}  // namespace
}  // namespace quillon
