// The industry averages and the FHS figures: files of the home, merged by their key.

#include "core/import/local_file_import.h"

#include <gtest/gtest.h>

#include "core/data/cache_files.h"
#include "core/data/industry_years.h"
#include "core/fundamentals/fhs_select.h"
#include "core/home/app_settings.h"
#include "support/temp_home.h"

namespace quillon {
namespace {

class LocalFileImportTest : public ::testing::Test {
 protected:
  ImportReport importIndustries(const std::string& file) {
    return ImportIndustries(HomeFolder(home_.path()), ParseCsv(file), {}, years_);
  }
  Table industries() const {
    Table table;
    ReadTableFile(home_.path() / "data" / kIndustryFile, ReadAppSettings(home_.path()).tradeCount,
                  table);
    return table;
  }

  test::TempHome home_;
  const DataYears years_{2025};
};

TEST_F(LocalFileImportTest, IndustriesReplaceTheirRowsAndNewOnesFollow) {
  const NamedColumns named = IndustryImportColumns(years_);  // the columns view its names
  const auto& columns = named.columns;
  ASSERT_EQ(columns.size(), kIndustryRowSize);
  EXPECT_EQ(columns[6].names.front(), "ROE21");  // four years before the data year
  EXPECT_EQ(columns[6].names[1], "roe_2021");
  EXPECT_EQ(columns[6].names[2], "ROE2021");  // the year in four digits
  EXPECT_EQ(columns[35].names.front(), "毛利率16");

  ASSERT_TRUE(importIndustries("行业,平均ROE\n银行,12.3\n钢铁,-1.25\n").written);
  // Only some columns, by their English names, in another order.
  const ImportReport report =
      importIndustries("avg_roa,industry,roe_2016\n0.5,钢铁,7.125\n1,煤炭,\n");
  ASSERT_TRUE(report.written) << ImportReportText(report, "");
  EXPECT_EQ(report.rowsWritten, 2);

  const Table table = industries();
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(ReadAppSettings(home_.path()).tradeCount, 3);
  EXPECT_EQ(table[0][0], "银行");
  EXPECT_EQ(table[0][1], "12.30");
  EXPECT_EQ(table[1][0], "钢铁");
  EXPECT_EQ(table[1][1], "");  // the whole row is replaced
  EXPECT_EQ(table[1][2], "0.50");
  EXPECT_EQ(table[1][11], "7.125");
  EXPECT_EQ(table[2][0], "煤炭");
  EXPECT_EQ(table[2].size(), kIndustryRowSize);
}

// The industry figures keep the data year they were written for: after the year moves, a
// stored figure moves to its own year's column (or out of the six), and the same file imports
// the same way in any data year, its columns of other years named and left out.
TEST_F(LocalFileImportTest, IndustryFiguresStayUnderTheirOwnYears) {
  const HomeFolder home(home_.path());
  const auto import = [&](const std::string& file, int year) {
    return ImportIndustries(home, ParseCsv(file), {}, DataYears(year));
  };
  const std::string file = "行业,ROE08,ROE2003,roe_2004\n银行,8,3,4\n";
  ASSERT_TRUE(import(file, 2012).written);
  EXPECT_EQ(ReadIndustryYear(home_.path() / "data"), 2012);
  Table table = industries();
  ASSERT_EQ(table.size(), 1u);
  EXPECT_EQ(table[0][6], "8.00");   // ROE08, the newest of D = 2012
  EXPECT_EQ(table[0][11], "3.00");  // ROE03, the oldest

  // Shown under D = 2013: 2008 one column older, 2003 gone, 2009 empty.
  Table shown = table;
  AlignIndustryYears(shown, 2012, 2013);
  EXPECT_EQ(shown[0][6], "");
  EXPECT_EQ(shown[0][7], "8.00");
  EXPECT_EQ(shown[0][11], "4.00");
  AlignIndustryYears(shown, 0, 2013);  // an unknown year leaves the rows as they are
  EXPECT_EQ(shown[0][7], "8.00");

  // A new industry under D = 2013 moves the stored row's figures with it.
  ASSERT_TRUE(import("行业,ROE09\n钢铁,9\n", 2013).written);
  EXPECT_EQ(ReadIndustryYear(home_.path() / "data"), 2013);
  table = industries();
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[0][6], "");
  EXPECT_EQ(table[0][7], "8.00");
  EXPECT_EQ(table[0][11], "4.00");
  EXPECT_EQ(table[1][6], "9.00");

  // The first file again: its 2003 column is named and left out.
  const ImportReport report = import(file, 2013);
  ASSERT_TRUE(report.written) << report.error;
  ASSERT_FALSE(report.notes.empty());
  EXPECT_EQ(report.notes[0], "不在行业列表的 2004 到 2009 年之间, 没有导入的列: ROE2003");
  EXPECT_EQ(industries()[0][7], "8.00");

  // A file of none of the six years would empty every row it names: refused.
  const ImportReport none = import("行业,ROE2013\n银行,1\n", 2013);
  EXPECT_FALSE(none.written);
  EXPECT_EQ(none.error,
            "文件没有 2004 到 2009 年的列, 也没有平均值: 行业列表的年份跟着数据年份 2013");
  EXPECT_EQ(industries()[0][7], "8.00");
}

// A count behind the file (a write stopped between the two) loses no stored row.
TEST_F(LocalFileImportTest, EveryStoredRowIsKeptAndKeysAreComparedAsStored) {
  ASSERT_TRUE(importIndustries("行业,平均ROE\n银行,1\n钢铁,2\n€煤炭,3\n").written);
  AppSettings settings = ReadAppSettings(home_.path());
  settings.tradeCount = 0;
  std::error_code error;
  ASSERT_TRUE(WriteAppSettings(home_.path(), settings, error));
  ASSERT_TRUE(importIndustries("行业,平均ROE\n€煤炭,4\n").written);
  const Table table = industries();
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(table[2][1], "4.00");
}

TEST_F(LocalFileImportTest, ABadFileLeavesTheFilesAsTheyWere) {
  ASSERT_TRUE(importIndustries("行业,平均ROE\n银行,12.3\n").written);
  const std::string before = home_.readFile("data/trade.dat");
  const ImportReport refused = importIndustries("行业,平均ROE\n钢铁,x\n银行,1\n银行,2\n");
  EXPECT_FALSE(refused.written);
  ASSERT_EQ(refused.bad.size(), 2u);
  EXPECT_EQ(refused.bad[0].line, 2);
  EXPECT_EQ(refused.bad[1].line, 4);  // the industry again
  EXPECT_EQ(home_.readFile("data/trade.dat"), before);
  EXPECT_EQ(ReadAppSettings(home_.path()).tradeCount, 1);

  const std::string damagedBytes("\x10\x00\x00", 3);  // a section longer than the file
  home_.writeFile("data/fhsselstock.dat", damagedBytes);
  const ImportReport tooLarge =
      ImportFhs(HomeFolder(home_.path()), ParseCsv("代码,持股增幅\n600000,1e39\n"), {});
  ASSERT_EQ(tooLarge.bad.size(), 1u);
  EXPECT_EQ(tooLarge.bad[0].line, 2);
  const ImportReport damaged =
      ImportFhs(HomeFolder(home_.path()), ParseCsv("代码,持股增幅\n600000,5\n"), {});
  EXPECT_FALSE(damaged.written);
  EXPECT_NE(damaged.error.find("已损坏"), std::string::npos) << damaged.error;
  EXPECT_EQ(home_.readFile("data/fhsselstock.dat"), damagedBytes);
}

TEST_F(LocalFileImportTest, FhsFiguresAreMergedByCodeAndReadByTheSelection) {
  const HomeFolder home(home_.path());
  home_.writeFile("data/fhsselstock.dat", "");  // an empty file holds nothing yet
  ASSERT_TRUE(ImportFhs(home,
                        ParseCsv("代码,持股增幅,历史持股增幅,现在持股增幅,股价涨幅,历史股价涨幅,"
                                 "现在股价涨幅\n600000,30,20,10,5,4,3\n000001,1,2,3,4,5,6\n"),
                        {})
                  .written);
  ASSERT_TRUE(ImportFhs(home, ParseCsv("code,price_rise_now\n000001,0.1\n300001,7\n"), {}).written);
  std::string error;
  const auto figures = ReadFhsFigures(home.dataFile(kFhsFile), error);
  ASSERT_TRUE(figures) << error;
  EXPECT_EQ(figures->codes, Row({"600000", "000001", "300001"}));
  EXPECT_EQ(figures->holdingRise, (std::vector<float>{30, 20, 10, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(figures->priceRise, (std::vector<float>{5, 4, 3, 0, 0, 0.1f, 0, 0, 7}));
  EXPECT_EQ(FhsSelect(*figures, {10, 10, false, false}, {"600000", "000001"}),
            std::vector<std::string>{"600000"});
}

TEST(CacheNumberTextTest, TwoDecimalsOrAsManyAsTheValueNeeds) {
  const struct {
    double value;
    const char* text;
  } cases[] = {{12.3, "12.30"},
               {5, "5.00"},
               {-0.125, "-0.125"},
               {1e-7, "1e-07"},
               {123456.789, "123456.789"},
               {1e-70, "1e-70"},
               {-2.5e300, "-2.5e+300"}};
  for (const auto& c : cases) EXPECT_EQ(CacheNumberText(c.value), c.text) << c.value;
}

}  // namespace
}  // namespace quillon
