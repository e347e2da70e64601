#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/base/data_years.h"
#include "demo/demo_random.h"

namespace quillon {

// The years a demo covers, all following its data year: the ten yearly slots end with it, and
// the price histories run from the first slot's year to half a year past it, so that studies
// can value the data year's last positions and read a close of the year after.
struct DemoEra {
  int dataYear = DataYears::kDefault;

  // Of the ten yearly slots and the histories.
  int firstYear() const { return DataYears(dataYear).firstSlotYear(); }
  int lastPriceYear() const { return dataYear + 1; }
  std::chrono::sys_days lastPriceDay() const;  // 28 June of the year after the data year
};

// The first day of the Spring Festival of the years the demo calendar knows (2003 to 2035);
// nothing for another year, whose calendar then has no Spring Festival closure.
std::optional<std::chrono::year_month_day> SpringFestival(int year);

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
  std::array<DemoYear, 10> years;  // the era's first year + slot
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
  DemoEra era;
  std::vector<DemoStock> stocks;                   // in code order
  std::vector<std::string> industries;             // about thirty
  std::vector<std::chrono::sys_days> tradingDays;  // 2003-01-06 to 2013-06-28 for 2012
  std::vector<double> marketReturns;               // the market's daily log return, per trading day
};

DemoUniverse MakeDemoUniverse(int stockCount, std::uint64_t seed, DemoEra era = {});

// A company name not in `used`, which takes it. The word lists make 13,568 names with their "Ａ"
// forms; a larger market numbers the names it cannot draw ("深圳科技2"), so it always ends.
std::string MakeDemoName(DemoRandom& random, std::set<std::string>& used);

// A stock's daily bars from the era's first year (or its listing) to its last price day; the
// same every time for the same universe.
std::vector<DemoBar> DemoPriceBars(const DemoUniverse& universe, const DemoStock& stock);

// The Shanghai composite index 999999 over the same days.
std::vector<DemoBar> DemoIndexBars(const DemoUniverse& universe);

}  // namespace quillon
