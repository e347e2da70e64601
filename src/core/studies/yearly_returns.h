#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/base/data_years.h"
#include "core/base/prompter.h"
#include "core/base/study_progress.h"
#include "core/data/stock_ref.h"
#include "core/data/table.h"
#include "core/history/price_store.h"

namespace quillon {

// The list's columns: code, name, and the years from nine before the data year to the one after
// it ("2003" … "2013" for 2012).
std::string YearlyReturnsColumnSpec(const DataYears& years);

// The price change of each of the ten years up to the data year for each stock, from the price
// store: a row of code, name and eleven cells (the last, the year after the data year, stays
// empty; a year before the stock's first day is "-"), then the average row "999998",
// "平均(N只)" with N the stocks with figures, each year's mean over the stocks with a figure for
// it ("-" without any). A stock without prices says "文件未找到" and the path of its studies
// export, and leaves the row's cells empty. A cancel stops at the stock under way: the rows so far
// and their average.
Table YearlyReturns(const std::vector<StockRef>& stocks, PriceStore& store, Prompter& prompter,
                    StudyProgress& progress, const DataYears& years);

}  // namespace quillon
