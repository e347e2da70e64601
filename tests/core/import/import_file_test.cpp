// Several files at once, as the import dialog gives them: their kinds from their names, the
// kinds' order, and a cancel between files.

#include "core/import/import_file.h"

#include <gtest/gtest.h>

#include "core/db/database_opener.h"
#include "support/cancel_at.h"
#include "support/temp_home.h"

namespace quillon {
namespace {

TEST(ImportFileKindTest, AFileNameNamesItsKind) {
  const struct {
    const char* file;
    const char* kind;  // empty: none
  } cases[] = {{"stocks.csv", "stocks"},      {"/x/STOCKS.CSV", "stocks"},
               {"年度数据2025.csv", "years"}, {"my-prices.txt", "prices"},
               {"fqprice.csv", "fqprice"},    {"holders.csv", "holders"},
               {"stocks+years.csv", ""},      {"export.csv", ""}};
  for (const auto& c : cases) {
    const ImportFileKind* kind = KindOfFileName(c.file);
    EXPECT_EQ(kind ? std::string(kind->name) : "", c.kind) << c.file;
  }
}

using test::CancelAt;

TEST(ImportFilesTest, TheStocksComeFirstAndACancelStopsBetweenFiles) {
  test::TempHome home;
  home.writeFile("quillon.ini", "[database]\nbackend = sqlite\n");
  home.writeFile("years.csv", "代码,年份,ROE\n600000,2024,12\n");
  home.writeFile("stocks.csv", "代码,证券名称\n600000,浦发银行\n");
  home.writeFile("bad.csv", "代码,证券名称\n60000,x\n");
  home.writeFile("fhs.csv", "代码,持股增幅\n600000,3\n");
  AppDatabase database;
  database.open(OpenHomeDatabase(HomeFolder(home.path()), "", MissingDatabase::Create));
  const std::vector<ImportJob> jobs = {{home.path() / "years.csv", FindImportFileKind("years")},
                                       {home.path() / "fhs.csv", FindImportFileKind("fhs")},
                                       {home.path() / "bad.csv", FindImportFileKind("stocks")},
                                       {home.path() / "stocks.csv", FindImportFileKind("stocks")}};
  SilentProgress silent;
  const ImportBatch all = ImportFiles(jobs, {}, HomeFolder(home.path()), &database, silent);
  ASSERT_EQ(all.done.size(), 4u);
  EXPECT_EQ(all.done[0].job.file.filename(), "bad.csv");  // refused; the others go on
  EXPECT_FALSE(all.done[0].report.written);
  EXPECT_EQ(all.done[1].job.file.filename(), "stocks.csv");
  EXPECT_EQ(all.done[2].job.file.filename(), "years.csv");
  EXPECT_EQ(all.done[3].job.file.filename(), "fhs.csv");
  EXPECT_TRUE(all.databaseWritten);
  EXPECT_FALSE(all.industriesWritten);
  EXPECT_FALSE(all.cancelled);
  const std::string text = all.text();
  EXPECT_NE(text.find("bad.csv (股票资料): 没有写入任何数据"), std::string::npos) << text;
  EXPECT_NE(text.find("years.csv (年度数据): 写入 1 行"), std::string::npos) << text;

  CancelAt cancel(1);
  const ImportBatch stopped =
      ImportFiles({jobs[1], jobs[3]}, {}, HomeFolder(home.path()), &database, cancel);
  ASSERT_EQ(stopped.done.size(), 1u);
  EXPECT_TRUE(stopped.cancelled);
  EXPECT_NE(stopped.text().find("已取消"), std::string::npos);
}

}  // namespace
}  // namespace quillon
