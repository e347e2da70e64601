// quillon-cli import on temporary homes: the demo's own files into an empty database, and bad
// files.

#include <gtest/gtest.h>

#include "core/base/gbk.h"
#include "support/run_cli.h"
#include "support/temp_home.h"

namespace quillon {
namespace {

class ImportCommandsTest : public ::testing::Test {
 protected:
  test::CliResult run(const std::string& home, std::vector<std::string> args) {
    args.insert(args.begin(), {"--home", (folder_.path() / home).string(), "--yes"});
    return test::RunCli(args, folder_.path());
  }
  std::string path(const std::string& name) { return (folder_.path() / name).string(); }

  void emptyHome(const std::string& home) {
    folder_.writeFile(home + "/quillon.ini", "[database]\nbackend = sqlite\n");
  }

  test::TempHome folder_;
};

// The files a demo imported, imported into an empty database, give the same caches, screens and
// study outputs as the demo itself.
TEST_F(ImportCommandsTest, TheDemosFilesGiveTheDemoAgain) {
  const auto demo = run("demo", {"demo", "--stocks", "60", "--price-stocks", "4",
                                 "--stockdata-stocks", "4", "--import-files", path("files")});
  ASSERT_EQ(demo.exitCode, 0) << demo.err;
  emptyHome("mine");
  for (const char* kind : {"stocks", "years", "market", "holdings", "holders", "sectors",
                           "turnover", "fqprice", "industries", "fhs", "prices"}) {
    const auto imported = run("mine", {"import", kind, path("files/") + kind + ".csv"});
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    EXPECT_NE(imported.err.find("写入"), std::string::npos) << imported.err;
  }
  ASSERT_EQ(run("mine", {"refresh"}).exitCode, 0);
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"settings"},
        {"table", "stock"},
        {"table", "market"},
        {"screen", "--bank", "7=1", "--bank", "11=2", "--check", "C"},
        {"detail", "600000"},
        {"breakout", "--today", "2013-06-28"},
        {"table", "industry"},
        {"holdings"},
        {"top-holdings"},
        {"shareholders", "600000"},
        {"turnover", "600000"},
        {"sectors", "--group", "industry", "--ranking", "2"},
        {"sectors", "--group", "block"},
        {"fhs", "--fhs", "0", "--price", "100", "--history"}}) {
    const auto mine = run("mine", command);
    const auto theirs = run("demo", command);
    EXPECT_EQ(mine.exitCode, theirs.exitCode) << command[0];
    EXPECT_FALSE(theirs.out.empty()) << command[0];
    if (command[0] == "settings") {  // the stamps differ
      EXPECT_EQ(mine.out.substr(0, mine.out.find("dataDate")),
                theirs.out.substr(0, theirs.out.find("dataDate")));
      EXPECT_NE(mine.out.find("marketRowCount=9\n"), std::string::npos);
      EXPECT_NE(mine.out.find("dataYear=2012"), std::string::npos);
    } else {
      EXPECT_EQ(mine.out, theirs.out) << command[0];
    }
  }
}

// The terminal's day files of the codes asked for, from a day on: each record a row of
// stockdata, the close in yuan and the volume in 手.
TEST_F(ImportCommandsTest, DayFilesGoIntoStockdata) {
  ASSERT_EQ(run("demo", {"demo", "--stocks", "20", "--price-stocks", "2"}).exitCode, 0);
  const auto days = folder_.path() / "demo/terminal/kx_rt_zq/vipdoc";
  folder_.writeFile("mine/quillon.ini", "[database]\nbackend = sqlite\n[terminal]\nsh_day = " +
                                            (days / "sh/lday").string() +
                                            "\nsz_day = " + (days / "sz/lday").string() + "\n");
  // Into a new database, every day file.
  const auto everyFile = run("mine", {"import", "prices", "--since", "2013-06-28"});
  ASSERT_EQ(everyFile.exitCode, 0) << everyFile.err;
  EXPECT_NE(everyFile.err.find("写入 3 行"), std::string::npos) << everyFile.err;
  const auto imported =
      run("mine", {"import", "prices", "--codes", "999999", "--since", "2013-06-01"});
  ASSERT_EQ(imported.exitCode, 0) << imported.err;
  // June 2013 up to the 28th: twenty trading days (the Dragon Boat closure is not kept).
  EXPECT_NE(imported.err.find("写入 20 行"), std::string::npos) << imported.err;
  const auto all = run("mine", {"import", "prices"});
  ASSERT_EQ(all.exitCode, 0) << all.err;
  EXPECT_EQ(run("mine", {"import", "prices", "--codes", "600001"}).exitCode, 1);  // no day file
}

TEST_F(ImportCommandsTest, ABadFileIsRefusedWithItsLinesAndAGbkFileIsRead) {
  emptyHome("mine");
  folder_.writeFile("bad.csv", "代码,年份,股价\n600000,2024,1.5\n60000,2024,1\n600001,2024,x\n");
  const auto refused = run("mine", {"import", "years", path("bad.csv")});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.err.find("没有写入任何数据"), std::string::npos) << refused.err;
  EXPECT_NE(refused.err.find("第 3 行: 代码 \"60000\" 不是六位数字"), std::string::npos);
  EXPECT_NE(refused.err.find("第 4 行: 股价 \"x\" 不是数字"), std::string::npos);
  const auto skipped = run("mine", {"import", "years", path("bad.csv"), "--skip-bad"});
  EXPECT_EQ(skipped.exitCode, 0) << skipped.err;
  EXPECT_NE(skipped.err.find("写入 1 行, 跳过 2 行, 数据年份 2024"), std::string::npos)
      << skipped.err;

  folder_.writeFile("gbk.csv", ToGbk("代码,证券名称\r\n600000,浦发银行\r\n"));
  for (const char* encoding : {"gbk", ""}) {
    std::vector<std::string> args = {"import", "stocks", path("gbk.csv")};
    if (*encoding) args.insert(args.end(), {"--encoding", encoding});
    ASSERT_EQ(run("mine", args).exitCode, 0);
  }
  ASSERT_EQ(run("mine", {"refresh"}).exitCode, 1);  // no market figures yet
  EXPECT_NE(run("mine", {"table", "stock"}).out.find("浦发银行"), std::string::npos);
  EXPECT_EQ(run("mine", {"import", "stocks", path("none.csv")}).exitCode, 2);
}

}  // namespace
}  // namespace quillon
