#include "core/fundamentals/market_selection.h"

#include "core/base/data_years.h"

namespace quillon {

Table SelectMarketRows(const Table& figures, int indicator, int index) {
  Table rows;
  for (std::size_t r = 0; r < figures.size(); ++r) {
    const bool indicatorFits = (indicator == 1 && r <= 2) || (indicator == 2 && r >= 3 && r <= 5) ||
                               (indicator == 4 && r >= 6 && r <= 8) ||
                               (indicator != 1 && indicator != 2 && indicator != 4);
    const bool indexFits = (index == 1 && r % 3 == 0) || (index == 2 && r % 3 == 1) ||
                           (index == 5 && r % 3 == 2) || (index != 1 && index != 2 && index != 5);
    if (indicatorFits && indexFits) rows.push_back(figures[r]);
  }
  return rows;
}

std::string MarketColumnSpec(int dataYear) {
  const DataYears years(dataYear);
  std::string columnSpec = "名称,150;现在,100;历史平均,100";
  for (int year = years.marketNewest(); year >= years.marketOldest(); --year)
    columnSpec += ";" + std::to_string(year) + ",100";
  return columnSpec;
}

}  // namespace quillon
