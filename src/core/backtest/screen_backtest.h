#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/base/prompter.h"
#include "core/base/study_progress.h"
#include "core/data/stock_fields.h"
#include "core/data/table.h"
#include "core/db/app_database.h"
#include "core/history/price_store.h"
#include "core/screening/criteria.h"

namespace quillon {

// Every yearly row the database holds, not only the ten years of the stock cache: per stock its
// fixed fields and, per year, the 24 yearly fields as the stock table orders them.
struct YearlyHistory {
  // A year's 24 yearly figures in the stock table's order; NaN where the year lacks one.
  using Figures = std::array<double, kYearlyFieldCount>;
  struct Stock {
    Row fixed;  // 代码 … 上市日期: the stock table's first nine fields
    std::map<int, Figures> years;
  };
  std::vector<Stock> stocks;  // in code order
  std::set<int> years;        // those with rows for at least half the stocks listed by then
  int oldestYear = 0;         // of those; 0: none
  int newestYear = 0;
};
// Which of the 24 yearly fields (by their place) are read or filled; the others stay empty.
using YearlyFieldSet = std::array<bool, kYearlyFieldCount>;
inline constexpr YearlyFieldSet kEveryYearlyField = [] {
  YearlyFieldSet all{};
  all.fill(true);
  return all;
}();
YearlyHistory ReadYearlyHistory(AppDatabase& database,
                                const YearlyFieldSet& fields = kEveryYearlyField);

// The stock table as it would have been with year Y the data year: slot 9 holds Y, slot 9 - k
// holds Y - k (empty before the oldest year); 股价, PE, PB, ROE, 毛利率 and 负债率 are those of
// Y, 市值 and 市销率 from the price of Y with today's share count, the four averages by the
// import's rules over Y - 4 … Y. Stocks listed after Y are left out.
Table AsOfStockTable(const YearlyHistory& history, int year,
                     const YearlyFieldSet& fields = kEveryYearlyField);
// The yearly fields the criteria read: PE and PB for the comparisons with their means, 主营收入
// and 净利润 for the growth checks; the scalar fields are filled whatever they read.
YearlyFieldSet YearlyFieldsRead(const CriteriaState& criteria);
// Those and the ones the table's own fields are computed from: what a replay of the criteria
// needs read.
YearlyFieldSet YearlyFieldsFor(const CriteriaState& criteria);

// The oldest year each active criterion reads for year Y (the averages reach back four years,
// PE小于均值 and PB小于均值 nine, the growth checks six), and the criterion's caption; nothing
// when no active criterion reads a year.
struct CriterionReach {
  std::string caption;
  int yearsBack = 0;
};
std::vector<CriterionReach> CriteriaReach(const CriteriaState& criteria);

// The days the picks are held: bought at the close of the index's first trading day on or
// after 1 May of Y + 1 (the annual reports of Y are out by 30 April), sold at the close of its
// last trading day on or before 30 April of Y + 2. Nothing when the index has no such days.
struct HoldingDays {
  std::int32_t buy = 0;  // yyyymmdd
  std::int32_t sell = 0;
};
std::optional<HoldingDays> HoldingDaysOf(const PriceHistory& index, int year);

// A stock's return over the holding days: nothing without a close on the buy day; a stock
// without a close on the sell day is valued at its last close before it (and said so).
struct HoldingReturn {
  double value = 0;          // sell / buy - 1
  bool soldEarlier = false;  // valued at an earlier close
};
std::optional<HoldingReturn> ReturnOver(const PriceHistory& history, const HoldingDays& days);

// One year of the replay.
struct BacktestYear {
  int year = 0;
  std::string skipped;  // why the year was not screened; empty when it was
  HoldingDays days;
  int picked = 0;
  int pickedWithPrices = 0;
  int withoutBuyPrice = 0;  // picks left out: no close on the buy day
  int valuedEarlier = 0;    // picks valued at their last close before the sell day
  double screen = 0;        // the picks' mean return; 0 (cash) without picks with prices
  double index = 0;
  double allStocks = 0;  // every stock of the year's table that has prices
  int allStocksWithPrices = 0;
  std::vector<std::string> picks;
  std::vector<std::optional<double>> pickReturns;  // per pick; none without a buy-day close
  double excess() const { return screen - index; }
};

struct BacktestOptions {
  CriteriaState criteria;
  int from = 0;
  int to = 0;
  std::string search;              // the stock list's search text: code or name contains it
  std::string industry;            // only the stocks of this industry
  std::vector<std::string> codes;  // only these codes (the own stocks); none: every stock
};

// Where the prices come from: a history per code (the price store's), nothing for a code without
// one.
using HistorySource = std::function<const PriceHistory*(const std::string& code)>;

// The market PE per year the criterion F compares with (the CSI 300's).
using MarketPeOfYear = std::function<std::optional<double>(int year)>;

// The price store's histories, each read once.
HistorySource StoreHistories(PriceStore& store);
// The market table's PE of a year (column hs300YYYYpe), each year read once. A database
// without index figures (no market row) gives the whole market's computed from the stocks'
// yearly figures instead.
MarketPeOfYear MarketPeFromDatabase(AppDatabase& database, const std::string& index = "hs300");

struct BacktestResult {
  std::vector<BacktestYear> years;
  bool cancelled = false;
};

// For each year from `from` to `to`: the table as of the year, the criteria applied as the
// screening panel applies them (the listing age counted to 30 April of Y + 1), the picks held
// over the year's holding days against the index 999999 and all stocks.
BacktestResult RunScreenBacktest(const YearlyHistory& history, const BacktestOptions& options,
                                 const HistorySource& prices, const MarketPeOfYear& marketPe,
                                 Prompter& prompter, StudyProgress& progress);

// The summary over the screened years: compound and yearly rates, the worst year, the largest
// fall of the yearly chain, the years that beat the index.
struct BacktestSummary {
  int years = 0;
  double compound = 0, indexCompound = 0, allCompound = 0;
  double yearly = 0, indexYearly = 0, allYearly = 0;
  std::optional<int> worstYear;
  double worst = 0;
  double largestFall = 0;  // of the screen's compound value from a year-end high, ≥ 0
  int beatIndex = 0;
  int picked = 0;           // over the screened years
  int withoutBuyPrice = 0;  // of them, left out for want of a close on the buy day
};
BacktestSummary SummarizeBacktest(const std::vector<BacktestYear>& years);

// The year table as the command prints it and the window lists it: 年份, 选出, 有价格, 筛选收益%,
// 指数收益%, 全部股票收益%, 超额收益%, 买入日, 卖出日, 说明.
inline constexpr const char* kBacktestColumnSpec =
    "年份,60;选出,60;有价格,60;筛选收益%,90;指数收益%,90;全部股票收益%,110;超额收益%,90;"
    "买入日,90;卖出日,90;说明,300";
Table BacktestRows(const std::vector<BacktestYear>& years);
// Every screened year's picks: 年份, 代码, 收益% (empty without a close on the buy day).
inline constexpr const char* kBacktestPicksColumnSpec = "年份,60;代码,70;收益%,90";
Table BacktestPickRows(const std::vector<BacktestYear>& years);
// The summary lines, the survivorship line last; a warning first when most picks had no price
// to buy at (the returns then stand for a few stocks only).
std::vector<std::string> BacktestSummaryLines(const BacktestSummary& summary);

// What was replayed: the criteria in words, and the stock list's search or industry.
std::string BacktestCriteriaText(const BacktestOptions& options);

// A chart's title with the holding periods it covers: "每年的收益 % (2005 年的筛选持有于
// 2006-05 至 2007-04, …, 2011 年的 2012-05 至 2013-04)"; the title alone without them.
std::string HoldingPeriodsTitle(const std::string& title,
                                const std::vector<const BacktestYear*>& years);

}  // namespace quillon
