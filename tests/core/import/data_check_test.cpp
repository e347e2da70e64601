// The data check over a small stock table and hand-made histories.

#include "core/import/data_check.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/data/stock_fields.h"
#include "core/db/schema.h"
#include "core/db/sqlite_backend.h"
#include "support/export_files.h"
#include "support/temp_home.h"

namespace quillon {
namespace {

TEST(PriceLimitTest, TheBoardsAndTheirDates) {
  const struct {
    const char* code;
    const char* name;
    std::int32_t day;
    double limit;
  } cases[] = {
      {"600000", "浦发银行", 20250102, 10}, {"600000", "浦发银行", 19961213, 0},
      {"000001", "*ST平安", 20250102, 5},   {"300001", "特锐德", 20200821, 10},
      {"300001", "特锐德", 20200824, 20},   {"300001", "ST特锐", 20200821, 5},
      {"300001", "ST特锐", 20200824, 20},   {"688001", "华兴源创", 20250102, 20},
      {"830799", "艾融软件", 20250102, 30}, {"920001", "纬达光电", 20250102, 30},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PriceLimitPercent(c.code, c.name, c.day), c.limit) << c.code << ' ' << c.day;
  }
}

Row Stock(const std::string& code, const std::string& name, const std::string& listed) {
  Row row(static_cast<std::size_t>(YearlyIndex(kYearlyFieldCount, 0)));
  row.set(0, code);
  row.set(1, name);
  row.set(8, listed);
  return row;
}

void SetYearly(Row& row, const char* field, int slot, const std::string& value) {
  int f = 0;
  while (kYearlyFieldNames[static_cast<std::size_t>(f)] != field) ++f;
  row.set(static_cast<std::size_t>(YearlyIndex(f, slot)), value);
}

// Consecutive days from 2 January 2025 (the calendar is the sources' own days).
std::vector<std::int32_t> Days(int count) {
  std::vector<std::int32_t> days;
  for (int i = 0; days.size() < static_cast<std::size_t>(count); ++i) {
    const int day = 2 + i;
    days.push_back(20250100 + day + (day > 31 ? 100 - 31 : 0));
  }
  return days;
}

CheckedHistory Series(const std::string& code, const std::vector<std::int32_t>& days,
                      double close = 10) {
  return {code, days, std::vector<double>(days.size(), close), {}};
}

TEST(DataCheckTest, EachFaultOnceAndACleanStockWithout) {
  const DataYears years(2025);
  Table stocks = {Stock("600004", "好股", "2000-01-01"), Stock("600003", "断档", "2000-01-01"),
                  Stock("600002", "早停", "2000-01-01"), Stock("600001", "除权", "2000-01-01"),
                  Stock("600005", "无价", "2020-05-01")};
  for (Row& stock : stocks) {
    for (int slot = 0; slot < kYearSlots; ++slot) SetYearly(stock, "ROE", slot, "10");
  }
  // Listed in 2020: 2016 … 2019 may be empty, 2020 and later may not.
  for (int slot = 0; slot <= 4; ++slot) SetYearly(stocks[4], "ROE", slot, "");
  SetYearly(stocks[4], "ROE", 7, "");
  SetYearly(stocks[0], "股东权益", 9, "12");
  SetYearly(stocks[1], "股东权益", 8, "-5");
  SetYearly(stocks[2], "ROE", 3, "-101");
  SetYearly(stocks[3], "PE", 2, "-3");
  SetYearly(stocks[3], "净利润", 2, "8");
  SetYearly(stocks[0], "PE", 2, "-3");  // with a loss: fine
  SetYearly(stocks[0], "净利润", 2, "-8");

  const std::vector<std::int32_t> days = Days(40);
  CheckedSource exports{"导出", {}, days};
  exports.histories.push_back(Series("600004", days));
  std::vector<std::int32_t> gap(days.begin(), days.begin() + 10);
  gap.insert(gap.end(), days.begin() + 21, days.end());  // eleven days missing
  exports.histories.push_back(Series("600003", gap));
  exports.histories.push_back(Series("600002", {days.begin(), days.begin() + 19}));  // 21 early
  CheckedHistory drop = Series("600001", days);
  for (std::size_t i = 30; i < drop.closes.size(); ++i) drop.closes[i] = 5;
  drop.closes[2] = 20;  // within the first days: not checked
  exports.histories.push_back(drop);
  CheckedSource stockdata{"stockdata",
                          {Series("600004", {days.begin(), days.begin() + 20})},
                          {days.begin(), days.begin() + 20}};

  SilentProgress silent;
  const auto findings = CheckData(stocks, years, {exports, stockdata}, silent);
  std::vector<std::string> got;
  for (const DataFinding& f : findings) {
    got.push_back(f.code + " " + f.check + " " + f.source + " " + f.when);
  }
  EXPECT_EQ(got, (std::vector<std::string>{
                     "600001 涨跌幅超限 导出 2025-02-01",
                     "600001 PE为负而利润为正 股票数据 2018",
                     "600002 历史过早结束 导出 2025-01-20",
                     "600002 ROE超出范围 股票数据 2019",
                     "600003 缺口 导出 2025-01-11",
                     "600003 股东权益为负 股票数据 2024",
                     "600005 没有价格  ",
                     "600005 缺少年份 股票数据 2020",
                     "600005 缺少年份 股票数据 2023",
                 }));
  EXPECT_NE(findings[0].detail.find("-50.0%"), std::string::npos) << findings[0].detail;
  EXPECT_NE(findings[0].detail.find("除权"), std::string::npos);
  EXPECT_NE(findings[4].detail.find("缺 11 个交易日"), std::string::npos) << findings[4].detail;
  EXPECT_EQ(DataFindingsText({}), "代码\t名称\t检查\t来源\t日期\t详情\n");
}

// Stored days no trading day can have (written before the import refused them) are listed
// with their values; a stock whose every day is such has no price.
TEST(DataCheckTest, StoredNonPositiveClosesAndNegativeVolumesAreListed) {
  const test::TempHome home;
  AppDatabase database;
  database.open(std::make_unique<SqliteBackend>(home.path() / "server.db"));
  CreateSchema(database, DataYears(2025));
  const struct {
    const char* code;
    const char* date;
    double close, volume;
  } days[] = {{"600001", "2025-01-02", 10, 100},
              {"600001", "2025-01-03", 0, 100},
              {"600001", "2025-01-06", 10.1, -100},
              {"600001", "2025-01-07", 10.2, 0},
              {"600002", "2025-01-02", -5, 100}};
  for (const auto& day : days) {
    database.execute(
        "insert into stockdata(date,stockcode,stockname,today,count) values(?,?,?,?,?)",
        {std::string(day.date), std::string(day.code), std::string(), day.close, day.volume});
  }
  SilentProgress silent;
  PriceStore store(home.path() / "data" / kPriceStoreFileName, TerminalFolders{});
  ASSERT_EQ(store.update(&database, silent).database, "");
  const std::vector<CheckedSource> stockdata = ReadStoreHistories(store, silent);
  const Table stocks = {Stock("600001", "甲", "2000-01-01"), Stock("600002", "乙", "2000-01-01")};
  std::vector<std::string> got;
  for (const DataFinding& f : CheckData(stocks, DataYears(2025), stockdata, silent)) {
    if (f.source != "股票数据")
      got.push_back(f.code + " " + f.check + " " + f.when + " " + f.detail);
  }
  EXPECT_EQ(got, (std::vector<std::string>{"600001 收盘价不是正数 2025-01-03 收盘 0",
                                           "600001 成交量为负 2025-01-06 成交量 -100",
                                           "600002 收盘价不是正数 2025-01-02 收盘 -5",
                                           "600002 没有价格  stockdata 里都没有这只股票的价格"}));
}

// Where a code's sources disagree: a shorter history that won says why, a differing close is
// counted and its first day given.
TEST(DataCheck, SourcesThatDisagreeAreNamed) {
  struct Case {
    const char* name;
    PriceHistory studies, positions;
    std::vector<std::string> expected;  // check, source, detail
  };
  const PriceHistory longer = {{20250102, 10, 1}, {20250103, 10, 1}, {20250106, 10, 1}};
  const Case cases[] = {
      {"the same days and closes", longer, longer, {}},
      {"a tie on the last day, fewer days",
       {{20250106, 10, 1}},
       longer,
       {"较短的历史胜出 positions export 的 1 天与之同一天结束, 按来源的顺序胜出, positions 有 3 "
        "天"}},
      {"the shorter one ends later",
       {{20250106, 10, 1}, {20250107, 10, 1}},
       {{20250101, 10, 1}, {20250102, 10, 1}, {20250103, 10, 1}},
       {"较短的历史胜出 positions export 的 2 天结束得更晚而胜出, positions 有 3 天"}},
      {"two closes differ",
       longer,
       {{20250102, 10, 1}, {20250103, 11, 1}, {20250106, 12, 1}},
       {"来源收盘价不同 positions 2 天不同; 第一天 2025-01-03 export 收盘 10.00, positions 11.00"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempHome home;
    test::WriteExport(home, "export", "600000", c.studies);
    test::WriteExport(home, "positions", "600000", c.positions);
    TerminalFolders folders = test::StudiesFolders(home, "export");
    folders.positionsExport = home.path() / "positions";
    PriceStore store(test::StoreFile(home), folders);
    SilentProgress silent;
    store.update(nullptr, silent);
    std::vector<std::string> got;
    for (const DataFinding& f : CompareSources(store, nullptr, silent)) {
      got.push_back(f.check + " " + f.source + " " + f.detail);
    }
    EXPECT_EQ(got, c.expected);
  }
}

}  // namespace
}  // namespace quillon
