#pragma once

#include "core/base/data_years.h"
#include "core/data/table.h"

namespace quillon {

// Rows 9 to 11 of the market figures: the whole market's PE, PB and ROE computed from the stock
// table, for users without the indexes' figures. Each row is the label, the data year's value,
// the mean of the years with a value, then the data year down to nine years before it.
inline constexpr int kIndexMarketRows = 9;
inline constexpr int kComputedMarketRows = 3;
inline constexpr int kMarketRows = kIndexMarketRows + kComputedMarketRows;
inline constexpr const char* kComputedMarketLabels[kComputedMarketRows] = {
    "全部股票(计算) pe", "全部股票(计算) pb", "全部股票(计算) roe"};

// For year Y, over the stocks with 股价[Y], 每股净资产[Y] > 0 and 股东权益[Y]: a stock's market
// value is 股价 × 股东权益 ÷ 每股净资产; PE = Σ market value ÷ Σ 净利润 (losses included; none
// when Σ 净利润 ≤ 0), PB = Σ market value ÷ Σ 股东权益, ROE = Σ 净利润 ÷ Σ 股东权益 × 100.
// Values are written with two decimals; a year without a value is empty. Slot 9 of the stock
// rows is the data year.
Table ComputedMarketRows(const Table& stockTable);

// The market figures' nine index rows with only their labels: what stands in their place when
// the database has no index figures.
Table EmptyIndexMarketRows(const DataYears& years);

// The nine index labels, in the rows' order: pe, pb, roe for 沪深300, 上证Ａ股, 深证成指.
extern const char* const kIndexMarketLabels[kIndexMarketRows];

}  // namespace quillon
