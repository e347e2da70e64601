#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "demo/demo_random.h"

namespace quillon {

inline constexpr int kDemoDataYear = 2012;
inline constexpr int kDemoFirstYear = kDemoDataYear - 9;  // the ten yearly slots: 2003 to 2012
inline constexpr int kDemoPriceFromYear = 2003;
// The histories run half a year past the data year, so that studies can value the data year's
// last positions and read a close of the year after.
inline constexpr int kDemoPriceToYear = kDemoDataYear + 1;
inline constexpr unsigned kDemoPriceToMonth = 6;
inline constexpr unsigned kDemoPriceToDay = 28;

// One stock's published figures of one year, in the order of the stock table's yearly fields.
// Amounts in 10,000 yuan, ratios and growth in percent, per-share values in yuan. Years before
// the stock's first report are absent; price, PE and PB are absent before its listing.
struct DemoYear {
  std::optional<double> revenueGrowth, profitGrowth, equityGrowth, roe, pe, pb, netProfit,
      grossMargin, debtRatio, totalAssets, equity, eps, bvps, revenue, sellingExpense, adminExpense,
      financeExpense, operatingProfit, nonOperating, cashReceived, operatingCashFlow,
      investingCashFlow, financingCashFlow, price;

  std::array<std::optional<double>, 24> fields() const;
};

// One trading day of a stock or index, as a trading terminal exports it.
struct DemoBar {
  std::chrono::sys_days day;
  double open = 0, high = 0, low = 0, close = 0;
  double volume = 0;  // shares
  double amount = 0;  // yuan
};

struct DemoStock {
  std::string code, name, legalRep, industry, website, listDate;
  double totalShares = 0;  // 10,000 shares
  double floatShares = 0;
  std::array<DemoYear, 10> years;  // kDemoFirstYear + slot
  // The stock's day-to-day figures: the last close, its averages and the latest ratios.
  double price = 0, pe = 0, roe = 0, pb = 0, ps = 0, marketValue = 0, debtRatio = 0,
         grossMargin = 0, avgRoe = 0, avgRevenueGrowth = 0, avgProfitGrowth = 0,
         avgEquityGrowth = 0;
  std::uint64_t priceSeed = 0;
  double startPrice = 0;  // the close before its first bar
  double beta = 1, pbLevel = 2, volatility = 0.025, turnover = 0.02;
};

// A market of synthetic but self-consistent stocks: ROE is profit over equity, PE the year-end
// close over earnings per share, PB that close over book value per share.
struct DemoUniverse {
  std::vector<DemoStock> stocks;                   // in code order
  std::vector<std::string> industries;             // about thirty
  std::vector<std::chrono::sys_days> tradingDays;  // 2003-01-06 to 2013-06-28
  std::vector<double> marketReturns;               // the market's daily log return, per trading day
};

DemoUniverse MakeDemoUniverse(int stockCount, std::uint64_t seed);

// A company name not in `used`, which takes it. The word lists make 13,568 names with their "Ａ"
// forms; a larger market numbers the names it cannot draw ("深圳科技2"), so it always ends.
std::string MakeDemoName(DemoRandom& random, std::set<std::string>& used);

// A stock's daily bars from 2003 (or its listing) to 2013-06-28; the same every time for the
// same universe.
std::vector<DemoBar> DemoPriceBars(const DemoUniverse& universe, const DemoStock& stock);

// The Shanghai composite index 999999 over the same days.
std::vector<DemoBar> DemoIndexBars(const DemoUniverse& universe);

}  // namespace quillon
