#include "core/studies/macd.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/studies/macd_studies.h"
#include "support/export_files.h"
#include "support/recording_prompter.h"
#include "support/temp_home.h"

namespace quillon {
namespace {

PriceHistory Closes(const std::vector<double>& closes) {
  PriceHistory bars;
  for (std::size_t i = 0; i < closes.size(); ++i) {
    bars.push_back({20120101 + static_cast<std::int32_t>(i), closes[i], 0});
  }
  return bars;
}

// A series whose histogram is the given values: closes chosen so that, with the averages
// replaced, only the histogram and the closes matter to the simulations.
MacdSeries Series(const std::vector<double>& closes, const std::vector<double>& histogram) {
  MacdSeries series;
  series.closes = closes;
  series.histogram = histogram;
  for (std::size_t k = 0; k < closes.size(); ++k) {
    series.dates.push_back(20120101 + static_cast<std::int32_t>(k));
    series.shortAverage.push_back(0);
    series.longAverage.push_back(0);
    series.dif.push_back(0);
    series.dea.push_back(0);
  }
  return series;
}

TEST(Macd, SimpleMovingAverageNeedsMoreValuesThanDays) {
  std::vector<double> values;
  for (int i = 1; i <= 27; ++i) values.push_back(i);
  std::vector<double> twentySix(values.begin(), values.end() - 1);
  EXPECT_FALSE(SimpleMovingAverage(twentySix, 26));
  EXPECT_EQ(twentySix.size(), 26u);  // unchanged
  ASSERT_TRUE(SimpleMovingAverage(values, 26));
  EXPECT_EQ(values, (std::vector<double>{13.5, 14.5}));
}

TEST(Macd, SeriesAreAlignedOnTheSameLastDays) {
  std::vector<double> closes;
  for (int i = 0; i < 40; ++i) closes.push_back(10 + std::sin(i * 0.3) + i * 0.05);
  EXPECT_FALSE(BuildMacdSeries(Closes(std::vector<double>(closes.begin(), closes.begin() + 34))));
  const auto series = BuildMacdSeries(Closes(closes));
  ASSERT_TRUE(series);
  ASSERT_EQ(series->histogram.size(), 7u);  // 40 - 33
  for (auto* values :
       {&series->closes, &series->shortAverage, &series->longAverage, &series->dif, &series->dea}) {
    EXPECT_EQ(values->size(), 7u);
  }
  EXPECT_EQ(series->dates.front(), 20120101 + 33);
  EXPECT_EQ(series->closes.back(), closes.back());
  // The last day's averages are the means of the last 12 and 26 closes.
  double shortSum = 0, longSum = 0;
  for (int i = 0; i < 26; ++i) {
    longSum += closes[static_cast<std::size_t>(39 - i)];
    if (i < 12) shortSum += closes[static_cast<std::size_t>(39 - i)];
  }
  EXPECT_NEAR(series->shortAverage.back(), shortSum / 12, 1e-9);
  EXPECT_NEAR(series->longAverage.back(), longSum / 26, 1e-9);
  EXPECT_NEAR(series->histogram.back(), series->dif.back() - series->dea.back(), 1e-12);
}

TEST(Macd, StrategyCases) {
  struct Case {
    const char* name;
    std::vector<double> closes;
    std::vector<double> histogram;
    int trades;
    double strategy;
  };
  const Case cases[] = {
      // Never over 0.3 % of the price and never a dip: no trade, no return.
      {"never buys", {10, 10, 10}, {0.01, 0.02, 0.0}, 0, 0.0},
      // Buy 1 at 10 (0.05 / 10 = 0.5 %), still open at the end: valued at the last close.
      {"open position valued at the last close", {10, 11, 12}, {0.05, 0.06, 0.07}, 1, 0.2},
      // Buy 1 at 10, sold when the histogram turns negative at 12.
      {"buy 1 then negative", {10, 12, 8}, {0.05, -0.01, -0.02}, 1, 0.2},
      // A dip under -1 % arms buy 2, bought at 9 when the histogram is back above half the
      // trough; a fall under 0.8 of the trough then sells 3 (only after buy 2) at 8.1.
      {"sell 3 after buy 2", {10, 9, 8.1, 8}, {-0.2, -0.05, -0.3, -0.3}, 1, -0.1},
      // The same fall under 0.8 of the trough does not sell a position of buy 1.
      {"no sell 3 after buy 1", {10, 11}, {0.05, 0.01}, 1, 0.1},
  };
  for (const Case& c : cases) {
    const StrategyYear year = SimulateStrategy(Series(c.closes, c.histogram));
    EXPECT_EQ(year.trades, c.trades) << c.name;
    EXPECT_NEAR(year.strategyReturn, c.strategy, 1e-9) << c.name;
    EXPECT_NEAR(year.holdReturn, (c.closes.back() - c.closes.front()) / c.closes.front(), 1e-12)
        << c.name;
  }
}

TEST(Macd, IndicatorReportLines) {
  MacdSeries series = Series({10, 12.5}, {0, 0});
  series.longAverage = {9.5, 9.75};
  series.shortAverage = {9.9, 10.2};
  series.dif = {0.4, 0.45};
  EXPECT_EQ(IndicatorReport("600000", series),
            "600000\n"
            "date:20120101 price:10.00 lavg:9.50 savg:9.90 diff:0.4000  buy\n"
            "date:20120102 price:12.50 lavg:9.75 savg:10.20 diff:0.4500  buy\n"
            "原收益：10.00-12.50:0.25, 现收益：0.00，交易次数:0");
}

TEST(Macd, HistogramBacktestBuysAboveAndSellsBelowZeroOnly) {
  const std::string report =
      HistogramBacktestReport("600000", Series({10, 10, 11, 12, 9}, {0.0, 0.1, 0.0, -0.1, 0.2}));
  EXPECT_EQ(report,
            "600000\n"
            "20120101  10.00  macd:0.0000\n"
            "20120102  10.00  macd:0.1000  buy\n"
            "20120103  11.00  macd:0.0000\n"
            "20120104  12.00  macd:-0.1000  sell\n"
            "20120105  9.00  macd:0.2000  buy\n"
            "原收益：-0.10, 现收益：0.20，交易次数:2");
}

// The chart's years and the reports' dates follow the data year.
TEST(Macd, TheChartAndTheReportsFollowTheDataYear) {
  for (const int dataYear : {2012, 2025}) {
    SCOPED_TRACE(dataYear);
    test::TempHome home;
    const std::filesystem::path exports = home.path() / "export";
    PriceHistory bars;
    for (int year = dataYear - 9; year <= dataYear; ++year) {
      for (int day = 0; day < 240; ++day) {
        const int month = 1 + day / 20;
        bars.push_back({year * 10000 + month * 100 + 1 + day % 20, 10 + std::sin(day / 7.0), 0});
      }
    }
    test::WriteExport(home, exports, "999999", bars);
    PriceStore store(test::StoreFile(home), test::StudiesFolders(home, "export"));
    test::RecordingPrompter prompter;
    ExportReader reader(store, prompter);
    const DataYears years(dataYear);
    const auto rows = StrategyChartRows("999999", reader, years);
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows.front().label.substr(0, 5), std::to_string(dataYear - 7) + "-");
    EXPECT_EQ(rows.back().label.substr(0, 5), std::to_string(dataYear) + "-");
    const auto report =
        WriteMacdReport(MacdReport::Indicator, "999999", reader, home.path(), prompter, years);
    ASSERT_TRUE(report.has_value());
    EXPECT_NE(home.readFile("999999.txt").find(std::to_string(dataYear * 10000 + 1201)),
              std::string::npos);  // a December day of the data year
  }
}

}  // namespace
}  // namespace quillon
