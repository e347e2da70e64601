// The screen backtest on hand-made yearly rows and price histories.

#include "core/backtest/screen_backtest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/data/stock_fields.h"
#include "support/recording_prompter.h"

namespace quillon {
namespace {

int Field(const char* name) {
  int f = 0;
  while (kYearlyFieldNames[static_cast<std::size_t>(f)] != name) ++f;
  return f;
}

// A stock whose every year from `first` to `last` has ROE = year - 2000, 收入增长率 = 10, 股价 =
// 10, 每股收益 = 1 and PE = 10.
YearlyHistory::Stock Stock(const std::string& code, const std::string& listed, int first,
                           int last) {
  YearlyHistory::Stock stock;
  stock.fixed = Row({code, "股" + code, "", "银行", "2", "1", "", "", listed});
  for (int year = first; year <= last; ++year) {
    YearlyHistory::Figures figures;
    figures.fill(std::numeric_limits<double>::quiet_NaN());
    figures[static_cast<std::size_t>(Field("ROE"))] = year - 2000;
    figures[static_cast<std::size_t>(Field("收入增长率"))] = 10;
    figures[static_cast<std::size_t>(Field("股价"))] = 10;
    figures[static_cast<std::size_t>(Field("PE"))] = 10;
    stock.years[year] = figures;
  }
  return stock;
}

YearlyHistory History() {
  YearlyHistory history;
  history.stocks = {Stock("600001", "2001-03-01", 2005, 2012),
                    Stock("600002", "2010-06-01", 2010, 2012), Stock("600003", "", 2005, 2012)};
  history.years = {2005, 2006, 2007, 2008, 2009, 2010, 2011, 2012};
  history.oldestYear = 2005;
  history.newestYear = 2012;
  return history;
}

std::string Cell(const Row& row, const char* scalar) {
  const auto at = std::find(kScalarFieldNames.begin(), kScalarFieldNames.end(), scalar);
  return std::string(row[static_cast<std::size_t>(at - kScalarFieldNames.begin())]);
}

TEST(AsOfTableTest, SlotsShiftAndTheFieldsAreThoseOfTheYear) {
  const Table table = AsOfStockTable(History(), 2008);
  ASSERT_EQ(table.size(), 2u);  // 600002 was listed in 2010
  const Row& row = table[0];
  ASSERT_EQ(row.size(), static_cast<std::size_t>(YearlyIndex(kYearlyFieldCount, 0)));
  EXPECT_EQ(Cell(row, "代码"), "600001");
  EXPECT_EQ(Cell(row, "ROE"), "8");
  EXPECT_EQ(Cell(row, "股价"), "10");
  EXPECT_EQ(Cell(row, "市值"), "20");  // today's share count
  EXPECT_EQ(Cell(row, "*"), "*");
  // Slot 9 holds 2008, slot 6 holds 2005, slot 5 (2004) is before the oldest year: empty.
  const auto roe = static_cast<std::size_t>(YearlyIndex(Field("ROE"), 0));
  EXPECT_EQ(row[roe + 9], "8");
  EXPECT_EQ(row[roe + 6], "5");
  EXPECT_EQ(row[roe + 5], "");
  // The averages over 2004 … 2008: 收(均) the mean of the years that have it, ROE(均) the capped
  // sum × 0.2 with 2004 counting 0.
  EXPECT_EQ(Cell(row, "收(均)"), "10");
  EXPECT_EQ(Cell(row, "ROE(均)"), "5.2");  // (5 + 6 + 7 + 8) × 0.2
  EXPECT_EQ(AsOfStockTable(History(), 2010).size(), 3u);
}

// A price history of the given days, each with the close.
PriceHistory Days(std::initializer_list<std::pair<std::int32_t, double>> days) {
  PriceHistory history;
  for (const auto& [day, close] : days) history.push_back({day, close, 0});
  return history;
}

TEST(HoldingDaysTest, AfterTheMayClosureToTheLastDayOfApril) {
  // 2012: 1 May a holiday (the 2nd and 3rd too); 30 April 2013 a Tuesday, but the index's last
  // April day is the 26th (the 29th and 30th closed).
  const PriceHistory index =
      Days({{20120427, 1}, {20120502, 0}, {20120504, 2}, {20130426, 3}, {20130502, 4}});
  const auto days = HoldingDaysOf(index, 2011);
  ASSERT_TRUE(days);
  EXPECT_EQ(days->buy, 20120504);  // a close of 0 is no trading day
  EXPECT_EQ(days->sell, 20130426);
  // The history must cover the whole holding: to the last weekday of April of Y + 2 (Friday 29
  // April 2016), from before 1 May of Y + 1, without a gap at either end.
  const struct {
    PriceHistory index;
    int year;
    bool whole;
  } cases[] = {
      {Days({{20120427, 1}, {20120504, 2}, {20130426, 3}}), 2011, false},  // stops a day early
      {Days({{20120427, 1}, {20120504, 2}, {20130430, 3}}), 2011, true},
      {Days({{20150430, 1}, {20150504, 2}, {20160429, 3}}), 2014, true},
      {Days({{20120801, 1}, {20130430, 3}}), 2011, false},                 // starts in August
      {Days({{20120427, 1}, {20120604, 2}, {20130430, 3}}), 2011, false},  // nothing in May
      {Days({{20120427, 1}, {20120504, 2}, {20130301, 3}, {20130502, 4}}), 2011, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HoldingDaysOf(c.index, c.year).has_value(), c.whole) << c.index.back().date;
  }
}

TEST(HoldingDaysTest, APickWithoutAPriceOnEitherDay) {
  const HoldingDays days{20120504, 20130426};
  const auto whole = ReturnOver(Days({{20120504, 10}, {20130426, 12}}), days);
  ASSERT_TRUE(whole);
  EXPECT_DOUBLE_EQ(whole->value, 0.2);
  EXPECT_FALSE(whole->soldEarlier);
  EXPECT_FALSE(ReturnOver(Days({{20120507, 10}, {20130426, 12}}), days));  // bought later: out
  const auto suspended = ReturnOver(Days({{20120504, 10}, {20121228, 5}, {20130426, 0}}), days);
  ASSERT_TRUE(suspended);  // valued at its last close
  EXPECT_DOUBLE_EQ(suspended->value, -0.5);
  EXPECT_TRUE(suspended->soldEarlier);
}

TEST(ScreenBacktestTest, YearsScreenedSkippedAndEmpty) {
  const YearlyHistory history = History();
  std::map<std::string, PriceHistory> prices = {
      {"999999", Days({{20090430, 100},
                       {20090504, 100},
                       {20100430, 110},
                       {20100504, 110},
                       {20110429, 99},
                       {20110504, 99},
                       {20120427, 99},
                       {20120504, 99}})},
      {"600001", Days({{20090504, 10}, {20100430, 15}, {20100504, 15}, {20110429, 12}})},
      {"600003", Days({{20090504, 20}, {20100430, 20}})}};
  const HistorySource source = [&](const std::string& code) -> const PriceHistory* {
    const auto found = prices.find(code);
    return found == prices.end() ? nullptr : &found->second;
  };
  const MarketPeOfYear marketPe = [](int) { return 20.0; };
  test::RecordingPrompter prompter;
  SilentProgress silent;
  const auto run = [&](const BacktestOptions& options) {
    return RunScreenBacktest(history, options, source, marketPe, prompter, silent).years;
  };

  BacktestOptions averages;
  averages.criteria.banks[6] = 0;  // ROE(均)>10 reads 2004 … 2008; the database starts in 2005
  averages.from = averages.to = 2008;
  EXPECT_NE(run(averages).front().skipped.find("2004 到 2008"), std::string::npos);

  BacktestOptions roe;
  roe.criteria.banks[8] = 0;  // ROE>10
  roe.from = 2008;
  roe.to = 2011;
  const auto years = run(roe);
  ASSERT_EQ(years.size(), 4u);
  // 2008: ROE 8, nothing passes; the index and all stocks are still measured.
  EXPECT_EQ(years[0].skipped, "");
  EXPECT_EQ(years[0].picked, 0);
  EXPECT_EQ(years[0].days.buy, 20090504);
  EXPECT_EQ(years[0].days.sell, 20100430);
  EXPECT_NEAR(years[0].index, 0.1, 1e-12);
  EXPECT_EQ(years[0].allStocksWithPrices, 2);  // 600001 +50 %, 600003 0 %
  EXPECT_NEAR(years[0].allStocks, 0.25, 1e-12);
  // 2010: ROE 10 passes for all three (600002 listed in 2010); none has a buy-day close.
  EXPECT_EQ(years[2].picks, (std::vector<std::string>{"600001", "600002", "600003"}));
  EXPECT_EQ(years[2].pickedWithPrices, 0);
  EXPECT_EQ(years[2].withoutBuyPrice, 3);
  // 2011: held to 30 April 2013, past the index's last day.
  EXPECT_NE(years[3].skipped.find("没有覆盖 2012-05-01 到 2013-04-30"), std::string::npos)
      << years[3].skipped;

  BacktestOptions pe;
  pe.criteria.banks[10] = 0;  // PE<60: PE 10 of every year passes
  pe.from = pe.to = 2009;
  const BacktestYear y2009 = run(pe).front();
  EXPECT_EQ(y2009.picks, (std::vector<std::string>{"600001", "600003"}));  // 600002 not yet listed
  EXPECT_EQ(y2009.pickedWithPrices, 1);
  EXPECT_EQ(y2009.withoutBuyPrice, 1);
  EXPECT_NEAR(y2009.screen, -0.2, 1e-12);
  EXPECT_NEAR(y2009.excess(), -0.2 - (-0.1), 1e-12);
  pe.industry = "保险";
  EXPECT_TRUE(run(pe).front().picks.empty());
}

TEST(ScreenBacktestTest, TheSummaryChainsTheYears) {
  std::vector<BacktestYear> years(4);
  const double screen[] = {0.5, -0.4, 0.1, 0};
  const double index[] = {0.1, -0.5, 0.2, 0};
  for (std::size_t i = 0; i < years.size(); ++i) {
    years[i].year = 2008 + static_cast<int>(i);
    years[i].screen = screen[i];
    years[i].index = index[i];
  }
  years[3].skipped = "数据库里没有 2011 年的年度数据";
  const BacktestSummary s = SummarizeBacktest(years);
  EXPECT_EQ(s.years, 3);
  EXPECT_NEAR(s.compound, 1.5 * 0.6 * 1.1 - 1, 1e-12);
  EXPECT_NEAR(s.yearly, std::pow(1.5 * 0.6 * 1.1, 1.0 / 3) - 1, 1e-12);
  EXPECT_EQ(s.worstYear, 2009);
  EXPECT_NEAR(s.largestFall, 0.4, 1e-12);
  EXPECT_EQ(s.beatIndex, 2);
  const auto lines = BacktestSummaryLines(s);
  EXPECT_NE(lines.back().find("幸存者偏差"), std::string::npos);
  EXPECT_EQ(lines.front().find("注意"), std::string::npos);  // no picks: nothing to warn of

  // Most picks without a price to buy at: said first.
  years[0].picked = 10;
  years[0].withoutBuyPrice = 9;
  years[0].days = {20090504, 20100430};
  EXPECT_EQ(BacktestSummaryLines(SummarizeBacktest(years)).front(),
            "注意: 选出的 10 只中 9 只 (90%) 在买入日没有价格, 不计入收益: 结果只代表少数股票");
  years[1].days = {20100504, 20110429};
  years[2].days = {20110503, 20120427};
  EXPECT_EQ(HoldingPeriodsTitle("收益", {&years[0], &years[1], &years[2]}),
            "收益 (2008 年的筛选持有于 2009-05 至 2010-04, …, 2010 年的 2011-05 至 2012-04)");
  EXPECT_EQ(HoldingPeriodsTitle("收益", {&years[3]}), "收益");  // no holding days

  BacktestOptions options;
  options.criteria.banks[0] = 1;   // 收(均) of 10 or more
  options.criteria.checks[2] = 1;  // C
  options.search = "银行";
  options.from = 2005;
  options.to = 2011;
  EXPECT_EQ(BacktestCriteriaText(options),
            "条件: 收(均) ≥ 10; 收入上升; 代码或名称含 \"银行\" (2005 到 2011 年)");
  const Table rows = BacktestRows(years);
  EXPECT_EQ(rows[3][9], "数据库里没有 2011 年的年度数据");
  EXPECT_EQ(rows[1][3], "-40.00");
}

}  // namespace
}  // namespace quillon
