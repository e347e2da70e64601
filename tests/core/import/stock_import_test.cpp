#include "core/import/stock_import.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/base/format.h"
#include "core/base/numbers.h"
#include "core/import/market_import.h"
#include "core/import/price_import.h"
#include "support/test_databases.h"

namespace quillon {
namespace {

class ImportTest : public test::SchemaTest {
 protected:
  std::string scalar(const std::string& sql) {
    Recordset rows = database_.query(sql);
    const std::string value = rows.isEOF() ? "" : rows.text(0);
    rows.close();
    return value;
  }
  double number(const std::string& sql) { return ReadDouble(scalar(sql)); }

  ImportReport stocks(const std::string& text, ImportOptions options = {}) {
    return ImportStocks(database_, ParseCsv(text), options);
  }
  ImportReport years(const std::string& text, ImportOptions options = {}) {
    SilentProgress silent;
    return ImportYears(database_, ParseCsv(text), options, silent);
  }

  // Every row of the tables an import writes, as text.
  std::string everything() {
    std::string text;
    for (const char* sql :
         {"select * from stockinfo order by code", "select * from yearfigures order by code,year",
          "select * from baseinfo order by code", "select * from zxb order by code",
          "select * from importcomputed order by code,field", "select curyear from inuse"}) {
      Recordset rows = database_.query(sql);
      for (; !rows.isEOF(); rows.moveNext()) {
        for (int c = 0; c < rows.columnCount(); ++c) text += rows.text(c) + "|";
        text += "\n";
      }
    }
    return text;
  }

  const std::string stocks_ =
      "代码,证券名称,行业,总股本,上市日期,PE\n"
      "600000,浦发银行,银行,293.52,1999-11-10,\n"
      "002001,新和成,医药生物,30.9,2004-06-25,33.3\n";
  const std::string years_ =
      "code,year,revenue,net_profit,equity,eps,bvps,price,debt_ratio\n"
      "600000,2023,17343,3670,70000,1.25,22.0,6.8,91.5\n"
      "600000,2024,17078,4526,72000,1.54,23.0,9.2,91.3\n"
      "002001,2024,2160,588,3100,1.91,10.1,20.6,30.1\n";
};

// The yearly rows fill what they lack from each other, move the data year to the newest year
// most stocks have, and the stocks' missing derived fields follow them; the given PE stays.
TEST_P(ImportTest, YearsAndStocksComputeWhatTheFilesLeaveOut) {
  ASSERT_TRUE(stocks(stocks_).written);
  const ImportReport report = years(years_);
  ASSERT_TRUE(report.written) << report.error;
  EXPECT_EQ(report.dataYear, 2024);
  EXPECT_EQ(scalar("select curyear from inuse"), "2024");

  const std::string row = "from yearfigures where code='600000' and year=2024";
  EXPECT_DOUBLE_EQ(number("select revenuegrowth " + row), -1.53);  // (17078 − 17343) / 17343
  EXPECT_DOUBLE_EQ(number("select profitgrowth " + row), 23.32);
  EXPECT_DOUBLE_EQ(number("select roe " + row), 6.29);  // 4526 / 72000
  EXPECT_DOUBLE_EQ(number("select pe " + row), 5.97);   // 9.2 / 1.54
  EXPECT_EQ(scalar("select revenuegrowth from yearfigures where code='600000' and year=2023"), "");
  EXPECT_DOUBLE_EQ(number("select pb from [2024] where code='600000'"), 0.4);

  const std::string stock = " from stockinfo where code='600000'";
  EXPECT_DOUBLE_EQ(number("select price" + stock), 9.2);
  EXPECT_DOUBLE_EQ(number("select marketvalue" + stock), 2700.38);  // 9.2 元 × 293.52 亿股
  EXPECT_DOUBLE_EQ(number("select avgroe" + stock), 2.31);  // (5.24 + 6.29) × 0.2, as the detail
  EXPECT_DOUBLE_EQ(number("select debtratio" + stock), 91.3);
  EXPECT_DOUBLE_EQ(number("select pe from stockinfo where code='002001'"), 33.3);  // given
  EXPECT_EQ(scalar("select date from baseinfo where code='600000'"), "1999-11-10");
  EXPECT_EQ(scalar("select count(*) from zxb"), "1");

  // The same files again change nothing; a newer year moves the computed fields with it.
  const std::string before = everything();
  ASSERT_TRUE(stocks(stocks_).written);
  ASSERT_TRUE(years(years_).written);
  EXPECT_EQ(everything(), before);
  ASSERT_TRUE(years("code,year,price,eps\n600000,2025,12.0,2.0\n002001,2025,30,3\n").written);
  EXPECT_DOUBLE_EQ(number("select price" + stock), 12.0);
  EXPECT_DOUBLE_EQ(number("select pe" + stock), 6.0);
  EXPECT_DOUBLE_EQ(number("select pe from stockinfo where code='002001'"), 33.3);
  EXPECT_EQ(scalar("select curyear from inuse"), "2025");
}

// A file with a bad row changes nothing; with the bad rows skipped exactly the good rows go in.
TEST_P(ImportTest, ABadFileChangesNothingAndSkippingWritesTheGoodRows) {
  ASSERT_TRUE(years(years_).written);
  const std::string before = everything();
  const std::string bad =
      "code,year,price\n"
      "600000,2024,10.5\n"
      "600000,2024,10.6\n"  // the key again
      "60000X,2024,1\n"     // no code
      "600001,2024,abc\n";  // no number
  const ImportReport refused = years(bad);
  EXPECT_FALSE(refused.written);
  EXPECT_EQ(refused.bad.size(), 3u);
  EXPECT_NE(ImportReportText(refused, "years.csv").find("第 3 行: 与第 2 行重复"),
            std::string::npos);
  EXPECT_EQ(everything(), before);
  EXPECT_FALSE(years("code,year,价格\n600000,2024,1\n").written);  // an unknown column
  EXPECT_EQ(everything(), before);

  ImportOptions skip;
  skip.skipBad = true;
  const ImportReport written = years(bad, skip);
  ASSERT_TRUE(written.written);
  EXPECT_EQ(written.rowsWritten, 1);
  EXPECT_DOUBLE_EQ(number("select price from yearfigures where code='600000' and year=2024"), 10.5);
  EXPECT_EQ(scalar("select count(*) from yearfigures"), "3");
}

TEST_P(ImportTest, MarketFiguresFillTheCurrentAndTheAverage) {
  const ImportOptions none;
  EXPECT_FALSE(ImportMarket(database_, ParseCsv("指数,年份,PE\n沪深300,2012,1\n"), none).written);
  SetDatabaseDataYear(database_, 2012);  // the market tables are laid out by the data year
  const ImportReport report =
      ImportMarket(database_,
                   ParseCsv("指数,年份,PE,PB,ROE\n沪深300,2012,12,1.5,12\n沪深300,2011,10,1.3,\n"
                            "沪深300,平均,20,,\n上证A股,2005,15,2,10\n上证Ａ股,现在,9,,\n"),
                   none);
  ASSERT_TRUE(report.written) << report.error;
  EXPECT_EQ(scalar("select hs300pe from market"), "12.00");
  EXPECT_EQ(scalar("select hs300avgpe from market"), "20.00");  // given
  EXPECT_EQ(scalar("select hs300avgpb from market"), "1.40");   // the mean of 2012 and 2011
  EXPECT_EQ(scalar("select hs3002011roe from market"), "");
  EXPECT_EQ(scalar("select shanga2005pe from market2"), "15.00");
  EXPECT_EQ(scalar("select count(*) from market"), "1");
  EXPECT_FALSE(ImportMarket(database_, ParseCsv("指数,年份,PE\n沪深300,2002,1\n"), none).written);
  // hs300 is 沪深300: the same key twice.
  EXPECT_FALSE(
      ImportMarket(database_, ParseCsv("指数,年份,PE\n沪深300,2012,1\nhs300,2012,2\n"), none)
          .written);
  // A file of one index leaves the others' figures, their current values included.
  ASSERT_TRUE(ImportMarket(database_, ParseCsv("指数,年份,PB\nhs300,2012,3\n"), none).written);
  EXPECT_EQ(scalar("select shangape from market"), "9.00");
  EXPECT_EQ(scalar("select hs300avgpe from market"), "11.00");  // its years' mean, anew
}

// A day the file gives replaces the stored day of its code and date; every other stored day
// stays, even between the file's first and last day (one mistyped year loses nothing). The
// whole range is replaced only when asked, and the report counts what that deleted.
TEST_P(ImportTest, PricesReplaceTheirDaysAndKeepEveryOther) {
  SilentProgress silent;
  const auto prices = [&](const std::string& text, PriceReplace replace) {
    ImportOptions options;
    options.priceReplace = replace;
    return ImportPrices(database_, ParseCsv(text), options, silent);
  };
  const auto close = [&](const char* code, const char* date) {
    return scalar(std::string("select today from stockdata where stockcode='") + code +
                  "' and date='" + date + "'");
  };
  ASSERT_TRUE(prices("代码,日期,收盘,成交量\n600000,2013-06-03,9.1,100\n600000,2013-06-04,9.2,"
                     "110\n600000,2013-06-05,9.3,120\n000001,2013-06-03,11,5\n",
                     PriceReplace::GivenDays)
                  .written);
  // 2003 for 2013: a day of its own, and the stored days between stay.
  const ImportReport mistyped = prices(
      "code,date,close,volume\n600000,20030604,9.9,1\n"
      "600000,2013-06-05,9.8,2\n",
      PriceReplace::GivenDays);
  ASSERT_TRUE(mistyped.written) << mistyped.error;
  EXPECT_TRUE(mistyped.notes.empty());
  EXPECT_EQ(scalar("select count(*) from stockdata"), "5");
  EXPECT_DOUBLE_EQ(ReadDouble(close("600000", "2013-06-04")), 9.2);
  EXPECT_DOUBLE_EQ(ReadDouble(close("600000", "2013-06-05")), 9.8);
  EXPECT_DOUBLE_EQ(ReadDouble(close("600000", "2003-06-04")), 9.9);

  // An adjusted series again, over its whole range: the stored days it lacks go, and are counted.
  const ImportReport range = prices(
      "code,date,close,volume\n600000,2003-06-04,5,1\n"
      "600000,2013-06-04,6,1\n",
      PriceReplace::WholeRange);
  ASSERT_TRUE(range.written) << range.error;
  ASSERT_EQ(range.notes.size(), 1u);
  // 2013-06-03 went; 2013-06-05, after the range, stays.
  EXPECT_NE(range.notes[0].find("删除了 1 个文件没有的已存日期"), std::string::npos)
      << range.notes[0];
  EXPECT_EQ(scalar("select count(*) from stockdata where stockcode='600000'"), "3");
  EXPECT_EQ(close("600000", "2013-06-03"), "");
  EXPECT_EQ(scalar("select count(*) from stockdata where stockcode='000001'"), "1");
}

// The data year follows the stocks of the database: one stock's early report does not move it,
// half of them do, and the report says why. The market's current values and averages are then
// those of the new ten years.
TEST_P(ImportTest, TheDataYearMovesWithHalfTheDatabasesStocks) {
  ASSERT_TRUE(years("code,year,price\n600000,2012,1\n600001,2012,1\n600002,2012,1\n"
                    "600003,2012,1\n")
                  .written);
  EXPECT_EQ(scalar("select curyear from inuse"), "2012");
  ASSERT_TRUE(ImportMarket(database_,
                           ParseCsv("指数,年份,PE\n沪深300,2012,12\n沪深300,2011,10\n"
                                    "沪深300,2003,7\n沪深300,平均,20\n"),
                           {})
                  .written);
  EXPECT_EQ(scalar("select hs300pe from market"), "12.00");

  const ImportReport early = years("code,year,price\n600000,2013,1\n");
  ASSERT_TRUE(early.written);
  EXPECT_FALSE(early.dataYear);
  EXPECT_EQ(scalar("select curyear from inuse"), "2012");
  EXPECT_EQ(scalar("select hs300avgpe from market"), "20.00");

  const ImportReport half = years("code,year,price\n600001,2013,1\n");
  ASSERT_TRUE(half.written);
  EXPECT_EQ(half.dataYear, 2013);
  EXPECT_EQ(scalar("select curyear from inuse"), "2013");
  const std::string notes = ImportReportText(half, "years.csv");
  EXPECT_NE(
      notes.find("数据年份从 2012 改为 2013: 数据库里有年度数据的 4 只股票中 2 只有 2013 年的数据"),
      std::string::npos)
      << notes;
  EXPECT_NE(notes.find("市场估值的现在值和平均值已按 2004 到 2013 年重新计算"), std::string::npos)
      << notes;
  EXPECT_EQ(scalar("select hs300pe from market"), "");          // 2013 has no figure yet
  EXPECT_EQ(scalar("select hs300avgpe from market"), "11.00");  // 2011 and 2012, no longer 20
  EXPECT_EQ(scalar("select hs3002003pe from market"), "7.00");  // kept, for a move back
}

// A file that writes no row is a failure and leaves the update time where it was: every
// logged-in user's next start would otherwise rebuild their caches for nothing.
TEST_P(ImportTest, NothingWrittenLeavesTheUpdateTime) {
  ASSERT_TRUE(years(years_).written);
  database_.execute("update inuse set updatetime=?", {std::string("2000-01-01 00:00:00")});
  ImportOptions skip;
  skip.skipBad = true;
  SilentProgress silent;
  const struct {
    const char* name;
    std::function<ImportReport()> import;
    const char* error;
  } cases[] = {
      {"a header alone", [&] { return years("code,year,price\n"); }, "文件没有数据行"},
      {"every row bad, skipped", [&] { return years("code,year,price\n60000,2024,1\n", skip); },
       "没有一行是正确的"},
      {"prices, every row bad",
       [&] {
         return ImportPrices(database_, ParseCsv("代码,日期,收盘,成交量\n600000,2024-01-02,0,1\n"),
                             skip, silent);
       },
       "没有一行是正确的"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ImportReport report = c.import();
    EXPECT_FALSE(report.written);
    EXPECT_EQ(report.error, c.error);
    EXPECT_EQ(scalar("select updatetime from inuse"), "2000-01-01 00:00:00");
  }
}

// Rows in any order write the same: prices by stock, by day (a market's days one after another),
// newest first or shuffled; years backwards fill the same figures. A repeat is named by its
// earlier line whatever the order, and a range replaced from a shuffled file loses only the days
// it lacks.
TEST_P(ImportTest, AFileInAnyOrderWritesTheSame) {
  SilentProgress silent;
  const char* header = "code,date,close,volume\n";
  std::vector<std::string> byStock;
  for (const char* code : {"000001", "600000", "600001"}) {
    for (const char* day : {"2024-01-02", "2024-01-03", "2024-01-04", "2024-01-05"}) {
      byStock.push_back(std::string(code) + "," + day + "," + std::to_string(code[5] - '0' + 2) +
                        "." + day[9] + ",7\n");
    }
  }
  const auto file = [&](const std::vector<std::size_t>& order) {
    std::string text = header;
    for (const std::size_t i : order) text += byStock[i];
    return text;
  };
  const auto stored = [&] {
    std::string text;
    Recordset rows =
        database_.query("select stockcode,date,today,count from stockdata order by stockcode,date");
    for (; !rows.isEOF(); rows.moveNext()) {
      text += rows.text(0) + rows.text(1) + rows.text(2) + rows.text(3) + "\n";
    }
    return text;
  };
  const std::vector<std::vector<std::size_t>> orders = {
      {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},   // by stock
      {0, 4, 8, 1, 5, 9, 2, 6, 10, 3, 7, 11},   // by day
      {3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8},   // newest first
      {5, 0, 11, 3, 8, 1, 10, 6, 2, 9, 4, 7}};  // shuffled
  std::string first;
  for (const auto& order : orders) {
    database_.execute("delete from stockdata");
    const ImportReport report = ImportPrices(database_, ParseCsv(file(order)), {}, silent);
    ASSERT_TRUE(report.written) << report.error;
    EXPECT_EQ(report.rowsWritten, 12);
    if (first.empty()) first = stored();
    EXPECT_EQ(stored(), first);
  }
  // A repeat, shuffled: line 8 gives line 2's code and day again.
  std::string repeated = file(orders[3]);
  repeated += byStock[5];
  const ImportReport refused = ImportPrices(database_, ParseCsv(repeated), {}, silent);
  EXPECT_FALSE(refused.written);
  ASSERT_EQ(refused.bad.size(), 1u);
  EXPECT_EQ(refused.bad[0].line, 14);
  EXPECT_EQ(refused.bad[0].reason, "与第 2 行重复");

  // The whole range of a shuffled file: 600000's 2024-01-03 and 01-04 go, 01-02 and 01-05 are
  // given again, 000001 keeps its days outside nothing.
  ImportOptions range;
  range.priceReplace = PriceReplace::WholeRange;
  const ImportReport replaced =
      ImportPrices(database_,
                   ParseCsv(std::string(header) + "600000,2024-01-05,9,1\n000001,2024-01-03,8,1\n" +
                            "600000,2024-01-02,9,1\n"),
                   range, silent);
  ASSERT_TRUE(replaced.written) << replaced.error;
  ASSERT_EQ(replaced.notes.size(), 1u);
  EXPECT_NE(replaced.notes[0].find("删除了 2 个文件没有的已存日期"), std::string::npos)
      << replaced.notes[0];
  EXPECT_EQ(scalar("select count(*) from stockdata where stockcode='600000'"), "2");
  EXPECT_EQ(scalar("select count(*) from stockdata where stockcode='000001'"), "4");

  // Years backwards: the same growth rates from the year before, which comes after.
  ASSERT_TRUE(years(years_).written);
  const std::string forwards = everything();
  database_.execute("delete from yearfigures");
  ASSERT_TRUE(years("code,year,revenue,net_profit,equity,eps,bvps,price,debt_ratio\n"
                    "002001,2024,2160,588,3100,1.91,10.1,20.6,30.1\n"
                    "600000,2024,17078,4526,72000,1.54,23.0,9.2,91.3\n"
                    "600000,2023,17343,3670,70000,1.25,22.0,6.8,91.5\n")
                  .written);
  EXPECT_EQ(everything(), forwards);
}

// A file refused at its last row leaves every table as it was, though its first rows were
// written before that row was read; so does one out of order.
TEST_P(ImportTest, AFileRefusedAtItsEndLeavesEveryTable) {
  SilentProgress silent;
  ASSERT_TRUE(ImportPrices(database_, ParseCsv("代码,日期,收盘,成交量\n600000,2013-06-03,9,1\n"),
                           {}, silent)
                  .written);
  ASSERT_TRUE(years(years_).written);
  const std::string before = everything() + scalar("select count(*) from stockdata") +
                             scalar("select updatetime from inuse");
  for (const bool shuffled : {false, true}) {
    SCOPED_TRACE(shuffled ? "out of order" : "in order");
    std::vector<std::string> rows;
    for (int s = 0; s < 20; ++s) {
      for (int m = 1; m <= 12; ++m) {
        for (int d = 1; d <= 28; ++d) {
          rows.push_back(Format("%06d,2014-%02d-%02d,%d,1\n", 600000 + s, m, d, d));
        }
      }
    }
    std::string text = "代码,日期,收盘,成交量\n";
    for (std::size_t i = 0; i < rows.size(); ++i) {
      text += rows[shuffled ? i * 7919 % rows.size() : i];  // 7919 is prime: every row once
    }
    text += "600000,2015-01-02,-1,1\n";  // a close below zero
    const ImportReport report = ImportPrices(database_, ParseCsv(text), {}, silent);
    EXPECT_FALSE(report.written);
    EXPECT_EQ(report.badCount, 1);
    EXPECT_EQ(everything() + scalar("select count(*) from stockdata") +
                  scalar("select updatetime from inuse"),
              before);
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, ImportTest, ::testing::ValuesIn(test::TestDatabases()),
                         [](const auto& backend) { return backend.param.name; });

}  // namespace
}  // namespace quillon
