#include "core/data/market_from_stocks.h"

#include <gtest/gtest.h>

#include "core/data/cache_files.h"
#include "core/data/stock_fields.h"

namespace quillon {
namespace {

struct Year {
  const char* price;
  const char* bvps;
  const char* equity;
  const char* profit;
};

// A stock row with the given figures in slots 9 (the data year) and 8; every other cell empty.
Row Stock(const Year& dataYear, const Year& before) {
  Row row(kStockRowSize, "");
  const auto put = [&](int slot, const Year& year) {
    row.set(static_cast<std::size_t>(YearlyIndex(static_cast<int>(At(YearlyField::Price)), slot)),
            year.price);
    row.set(static_cast<std::size_t>(YearlyIndex(static_cast<int>(At(YearlyField::Bvps)), slot)),
            year.bvps);
    row.set(static_cast<std::size_t>(YearlyIndex(static_cast<int>(At(YearlyField::Equity)), slot)),
            year.equity);
    row.set(
        static_cast<std::size_t>(YearlyIndex(static_cast<int>(At(YearlyField::NetProfit)), slot)),
        year.profit);
  };
  put(9, dataYear);
  put(8, before);
  return row;
}

TEST(MarketFromStocks, MarketValueOverProfitAndEquityAcrossTheStocksWithFigures) {
  const Table stocks = {
      // Market value 10 × 100 ÷ 5 = 200 in both years; a loss in the year before.
      Stock({"10", "5", "100", "20"}, {"10", "5", "100", "-30"}),
      // Market value 200; a loss in the data year, which counts.
      Stock({"20", "4", "40", "-10"}, {"20", "4", "40", "10"}),
      // Without 股价, or with 每股净资产 of 0, a stock is left out.
      Stock({"", "5", "50", "30"}, {"", "5", "50", "30"}),
      Stock({"5", "0", "10", "99"}, {"5", "0", "10", "99"}),
  };
  const Table rows = ComputedMarketRows(stocks);
  ASSERT_EQ(rows.size(), 3u);
  const auto cells = [&](std::size_t r) {
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < rows[r].size(); ++i) texts.emplace_back(rows[r][i]);
    return texts;
  };
  const std::vector<std::string> empty8(8, "");
  const auto expect = [&](std::vector<std::string> head) {
    head.insert(head.end(), empty8.begin(), empty8.end());
    return head;
  };
  // Data year: 400 ÷ 10 = 40; the year before: Σ 净利润 -20 gives no PE.
  EXPECT_EQ(cells(0), expect({"全部股票(计算) pe", "40.00", "40.00", "40.00", ""}));
  // 400 ÷ 140 both years.
  EXPECT_EQ(cells(1), expect({"全部股票(计算) pb", "2.86", "2.86", "2.86", "2.86"}));
  // 10 ÷ 140 × 100 and -20 ÷ 140 × 100; their mean.
  EXPECT_EQ(cells(2), expect({"全部股票(计算) roe", "7.14", "-3.57", "7.14", "-14.29"}));
}

}  // namespace
}  // namespace quillon
