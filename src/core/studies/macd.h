#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/history/price_bar.h"

namespace quillon {

// Replaces the series by its n-day simple averages, one per day from the n-th value on (a
// running sum divided by n); false, the series unchanged, when it has n values or fewer.
bool SimpleMovingAverage(std::vector<double>& series, std::size_t n);

// The 12/26-day difference line, its 9-day average and the histogram, with the closes, the two
// averages and the dates, all cut to the same last days: index k is one trading day everywhere.
struct MacdSeries {
  std::vector<double> closes;
  std::vector<double> shortAverage;  // 12 days
  std::vector<double> longAverage;   // 26 days
  std::vector<double> dif;
  std::vector<double> dea;
  std::vector<double> histogram;
  std::vector<std::int32_t> dates;  // yyyymmdd
};

// Nothing when an average fails: fewer than 35 closes.
std::optional<MacdSeries> BuildMacdSeries(const PriceHistory& bars);

// One year of the histogram strategy against holding the stock.
struct StrategyYear {
  int trades = 0;
  double holdReturn = 0;      // (last close - first close) / first close
  double strategyReturn = 0;  // (money - 100000) * 0.00001
};

// The histogram strategy: buy when the histogram is over 0.3 % of the price (buy 1) or has come
// back above half its trough after a dip under -1 % (buy 2); sell when it turns negative after
// buy 1, falls below half its peak after a rise over 1 %, or under 0.8 of the trough after buy 2.
StrategyYear SimulateStrategy(const MacdSeries& series);

// The indicator report of a series: the code, a line per day and the closing line.
std::string IndicatorReport(const std::string& code, const MacdSeries& series);

// The histogram sign backtest: buy when the histogram turns positive, sell when negative; the
// code, a line per day and the result line.
std::string HistogramBacktestReport(const std::string& code, const MacdSeries& series);

}  // namespace quillon
