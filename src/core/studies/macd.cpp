/*
 * Turns a price history into aligned MACD lines and runs two trading rules over them.
 * SimpleMovingAverage is the only averaging step. BuildMacdSeries averages the closes over 12 and
 * 26 days, takes their difference, averages that over 9 days and cuts every vector to the shortest
 * length, so later functions read index k across all of them. SimulateStrategy and
 * HistogramBacktestReport both start from 100000 of money. On a buy they put all of it into
 * shares, on a sell they turn all shares back into money, and Return turns the final money into a
 * return.
 */
#include "core/studies/macd.h"

#include "core/base/format.h"

namespace quillon {
namespace {

constexpr double kStartMoney = 100000.0;

// Keeps the last length elements and drops the oldest; a vector of length elements or fewer is
// left alone.
template <typename T>
void DropFront(std::vector<T>& values, std::size_t length) {
  if (values.size() > length)
    values.erase(values.begin(), values.end() - static_cast<long>(length));
}

double Return(double money) { return (money - kStartMoney) * 0.00001; }

}  // namespace

bool SimpleMovingAverage(std::vector<double>& series, std::size_t n) {
  if (n == 0 || series.size() <= n) return false;
  std::vector<double> averages;
  averages.reserve(series.size() - n + 1);
  double sum = 0;
  // The window slides one value at a time: the sum adds series[i] and, once i reaches n, drops
  // series[i - n]. An average is pushed from the n-th value on, so five values with n = 3 give
  // three averages, ending on the 3rd, 4th and 5th values.
  for (std::size_t i = 0; i < series.size(); ++i) {
    sum += series[i];
    if (i >= n) sum -= series[i - n];
    if (i + 1 >= n) averages.push_back(sum / static_cast<double>(n));
  }
  series = std::move(averages);
  return true;
}

std::optional<MacdSeries> BuildMacdSeries(const PriceHistory& bars) {
  MacdSeries series;
  for (const PriceBar& bar : bars) {
    series.closes.push_back(bar.close);
    series.dates.push_back(bar.date);
  }
  series.shortAverage = series.closes;
  series.longAverage = series.closes;
  // With N closes the short line gets N - 11 values and the long one N - 25; both fail unless N
  // exceeds 26.
  if (!SimpleMovingAverage(series.shortAverage, 12) ||
      !SimpleMovingAverage(series.longAverage, 26)) {
    return std::nullopt;
  }
  // Trimming the short line to the long line's length makes both end on the last close, so k is
  // the same day in both.
  DropFront(series.shortAverage, series.longAverage.size());
  for (std::size_t k = 0; k < series.longAverage.size(); ++k) {
    series.dif.push_back(series.shortAverage[k] - series.longAverage[k]);
  }
  series.dea = series.dif;
  // The 9-day average needs more than 9 of dif's N - 25 values, hence at least 35 closes. With 35
  // closes dif has 10 values and dea 2, so the histogram covers only the last 2 days.
  if (!SimpleMovingAverage(series.dea, 9)) return std::nullopt;
  const std::size_t length = series.dea.size();
  DropFront(series.dif, length);
  for (std::size_t k = 0; k < length; ++k)
    series.histogram.push_back(series.dif[k] - series.dea[k]);
  DropFront(series.closes, length);
  DropFront(series.shortAverage, length);
  DropFront(series.longAverage, length);
  DropFront(series.dates, length);
  return series;
}

StrategyYear SimulateStrategy(const MacdSeries& series) {
  StrategyYear year;
  double money = kStartMoney;
  double shares = 0;
  // trough starts at 100 and peak at 0, so the first histogram below 100 or above 0 replaces them;
  // both return to these values after every sell.
  double trough = 100.0;
  double peak = 0.0;
  bool holding = false;
  bool dipped = false;  // the histogram fell to -1 % of the price
  bool rose = false;    // the histogram rose to 1 % of the price
  int buyKind = 0;
  const std::size_t days = series.histogram.size();
  for (std::size_t k = 0; k < days; ++k) {
    const double price = series.closes[k];
    const double h = series.histogram[k];
    // r is the histogram as a share of the close: 0.5 on a close of 50 is 0.01, enough to set
    // rose.
    const double r = h / price;
    if (r <= -0.01) dipped = true;
    if (r >= 0.01) rose = true;
    // The trough follows only while out of the market and the peak only while holding. The trough
    // is not reset on a buy, so sell3 compares with the low seen before the buy.
    if (!holding && h <= trough) trough = h;
    if (holding && h >= peak) peak = h;
    const bool buy1 = r > 0.003;
    // Example: after a trough of -2, a histogram of -0.9 is above -1 and buys; sell3 then needs
    // the histogram below -1.6.
    const bool buy2 = dipped && trough * 0.5 < h;
    const bool sell1 = h < 0 && buyKind == 1;
    const bool sell2 = rose && peak * 0.5 > h;
    const bool sell3 = trough * 0.8 > h && buyKind == 2;
    // Sells are checked before buys, so one day can close a position and open a new one at the
    // same price; when both buy rules hold, buyKind is 2.
    if (holding && (sell1 || sell2 || sell3)) {
      money = price * shares;
      holding = false;
      dipped = rose = false;
      peak = 0.0;
      trough = 100.0;
      buyKind = 0;
    }
    if (!holding && (buy1 || buy2)) {
      buyKind = buy2 ? 2 : 1;
      shares = money / price;
      money = 0;
      holding = true;
      ++year.trades;
      dipped = rose = false;
    }
    // An open position is valued at the last close.
    if (k + 1 == days && money < 1.0) money = price * shares;
  }
  // An empty histogram leaves holdReturn at 0 and money at its start, so strategyReturn is 0 too.
  if (days > 0) {
    year.holdReturn = (series.closes.back() - series.closes.front()) / series.closes.front();
  }
  year.strategyReturn = Return(money);
  return year;
}

std::string IndicatorReport(const std::string& code, const MacdSeries& series) {
  std::string text = code + "\n";
  for (std::size_t k = 0; k < series.histogram.size(); ++k) {
    text += Format("date:%d price:%0.2f lavg:%0.2f savg:%0.2f diff:%0.4f  buy\n", series.dates[k],
                   series.closes[k], series.longAverage[k], series.shortAverage[k], series.dif[k]);
  }
  const double first = series.closes.front();
  const double last = series.closes.back();
  text += Format("原收益：%0.2f-%0.2f:%0.2f, 现收益：%0.2f，交易次数:%d", first, last,
                 (last - first) / first, 0.0, 0);
  return text;
}

std::string HistogramBacktestReport(const std::string& code, const MacdSeries& series) {
  std::string text = code + "\n";
  double money = kStartMoney;
  double shares = 0;
  bool holding = false;
  int trades = 0;
  const std::size_t days = series.histogram.size();
  for (std::size_t k = 0; k < days; ++k) {
    const double price = series.closes[k];
    const double h = series.histogram[k];
    const char* action = "";
    // A histogram of exactly 0 neither buys nor sells; trades counts buys only, so a position
    // still open at the end counts as a trade.
    if (!holding && h > 0) {
      shares = money / price;
      money = 0;
      holding = true;
      ++trades;
      action = "  buy";
    } else if (holding && h < 0) {
      money = price * shares;
      holding = false;
      action = "  sell";
    }
    text += Format("%d  %0.2f  macd:%0.4f%s\n", series.dates[k], price, h, action);
    // money is 0 only while holding, so on the last day an open position is valued at that close
    // before Return.
    if (k + 1 == days && money < 1.0) money = price * shares;
  }
  text += Format("原收益：%0.2f, 现收益：%0.2f，交易次数:%d",
                 (series.closes.back() - series.closes.front()) / series.closes.front(),
                 Return(money), trades);
  return text;
}

}  // namespace quillon
