#pragma once

#include <string>

#include "core/data/table.h"

namespace quillon {

// The market valuation panel's choices. Indicator: 0 全部, 1 pe, 2 pb, 3 profitgrow, 4 roe.
// Index: 0 全部, 1 沪深300, 2 上证Ａ股, 3 深证Ａ股, 4 深沪Ａ股, 5 深证成指, 6 中小板指,
// 7 全部股票 (computed from the stocks).
// Rows 0-2 are PE, 3-5 PB, 6-8 ROE; within each, 沪深300, 上证Ａ股, 深证成指; rows 9-11 the whole
// market's PE, PB and ROE.
Table SelectMarketRows(const Table& figures, int indicator, int index);

// Whether any index row (0-8) holds a figure: without them the database had no index figures.
bool HasIndexFigures(const Table& figures);

// "名称,150;现在,100;历史平均,100;" and the data year and the nine before it.
std::string MarketColumnSpec(int dataYear);

}  // namespace quillon
