#include "core/fundamentals/market_selection.h"

#include "core/base/data_years.h"
#include "core/data/market_from_stocks.h"

namespace quillon {

Table SelectMarketRows(const Table& figures, int indicator, int index) {
  Table rows;
  for (std::size_t r = 0; r < figures.size(); ++r) {
    // Rows 9 to 11 (the whole market computed) are PE, PB and ROE of index 7.
    const bool computed = r >= static_cast<std::size_t>(kIndexMarketRows);
    const std::size_t measure = computed ? r - kIndexMarketRows : r / 3;
    const std::size_t of = computed ? 7 : r % 3;
    const bool indicatorFits =
        (indicator == 1 && measure == 0) || (indicator == 2 && measure == 1) ||
        (indicator == 4 && measure == 2) || (indicator != 1 && indicator != 2 && indicator != 4);
    const bool indexFits = (index == 1 && of == 0) || (index == 2 && of == 1) ||
                           (index == 5 && of == 2) || (index == 7 && of == 7) ||
                           (index != 1 && index != 2 && index != 5 && index != 7);
    if (indicatorFits && indexFits) rows.push_back(figures[r]);
  }
  return rows;
}

bool HasIndexFigures(const Table& figures) {
  for (std::size_t r = 0; r < figures.size() && r < static_cast<std::size_t>(kIndexMarketRows);
       ++r) {
    for (std::size_t c = 1; c < figures[r].size(); ++c) {
      if (!figures[r][c].empty()) return true;
    }
  }
  return false;
}

std::string MarketColumnSpec(int dataYear) {
  const DataYears years(dataYear);
  std::string columnSpec = "名称,150;现在,100;历史平均,100";
  for (int year = years.marketNewest(); year >= years.marketOldest(); --year)
    columnSpec += ";" + std::to_string(year) + ",100";
  return columnSpec;
}

}  // namespace quillon
