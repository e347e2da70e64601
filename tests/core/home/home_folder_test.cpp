#include "core/home/home_folder.h"

#include <gtest/gtest.h>

#include "support/temp_home.h"

namespace quillon {
namespace {

// quillon.ini is read once, when the value is made; its folders and its database file are taken
// from the home folder unless they are absolute, in UTF-8 whatever the locale.
TEST(HomeFolderTest, ItsFilesAndFoldersComeFromItsQuillonIni) {
  test::TempHome home;
  home.writeFile(kQuillonIniFileName,
                 "[database]\nsqlite_file = 数据/server.db\n"
                 "[terminal]\nstudies_export = 终端/export\npositions_export = /abs/export\n");
  const HomeFolder folder(home.path());
  home.writeFile(kQuillonIniFileName, "[database]\nsqlite_file = other.db\n");  // read already
  EXPECT_EQ(folder.sqliteFile(), home.path() / std::filesystem::path(u8"数据/server.db"));
  EXPECT_EQ(folder.terminal().studiesExport, home.path() / std::filesystem::path(u8"终端/export"));
  EXPECT_EQ(folder.terminal().positionsExport, std::filesystem::path("/abs/export"));
  EXPECT_EQ(folder.dataFile("stock.dat"), home.path() / "data" / "stock.dat");
  EXPECT_EQ(folder.exportFolder(), home.path() / "export");
  EXPECT_EQ(HomeFolder(home.path()).sqliteFile(), home.path() / "other.db");
}

}  // namespace
}  // namespace quillon
