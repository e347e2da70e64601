#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/data_years.h"
#include "core/db/typed_recordset.h"

namespace quillon {

// The market figure columns: for each index (hs300, shanga, shenchen) and measure (pe, pb, roe)
// the current value, the average, then one column per year from the newest down to the oldest,
// each name in brackets ("[hs3002012pe]").
std::vector<std::string> MarketFigureColumns(int newestYear, int oldestYear);
// The columns of "market" (the data year down to nine before it) and of "market2" (three
// before the data year down to nine before it).
std::vector<std::string> MarketColumns(const DataYears& years);
std::vector<std::string> OlderMarketColumns(const DataYears& years);

// Adds one row of market figures to a table with the given columns, each column's value given by
// its name without brackets ("hs300pe").
void InsertMarketFigures(AppDatabase& database, const std::string& table,
                         const std::vector<std::string>& columns,
                         const std::function<std::string(const std::string& column)>& value);

// The market valuation figures of a data year: one row of 108 columns.
class CDataMarketSet final : public TypedRecordset {
 public:
  CDataMarketSet(AppDatabase& database, const DataYears& years);

  std::vector<std::string> values;  // in column order
  // The value of a column by its name without brackets ("hs300pe"); DatabaseError if unknown.
  const std::string& value(std::string_view column) const;

 protected:
  void exchange(const Row& row) override { values = row.cells(); }
};

}  // namespace quillon
