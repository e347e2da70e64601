#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/base/prompter.h"
#include "core/data/stock_ref.h"
#include "core/data/table.h"
#include "core/history/price_history_cache.h"
#include "core/studies/study_progress.h"

namespace quillon {

inline constexpr const char* kYearlyReturnsColumnSpec =
    "代码,100;名称,100;2003,100;2004,100;2005,100;2006,100;2007,100;2008,100;2009,100;2010,100;"
    "2011,100;2012,100;2013,100";

// The price change of each year from 2003 to 2012 for each stock, from its studies export: a
// row of code, name and eleven cells (2003 to 2013; the 2013 cell stays empty), then the average
// row "999998", "平均", each year's sum over every row divided by the number of rows. A missing
// export says "文件未找到" and the path, and leaves the row's cells empty.
// A cancel stops at the stock under way: the rows so far and their average.
Table YearlyReturns(const std::vector<StockRef>& stocks, PriceHistoryCache& cache,
                    const std::filesystem::path& studiesExport, Prompter& prompter,
                    StudyProgress& progress);

}  // namespace quillon
