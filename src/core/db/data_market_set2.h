#pragma once

#include <string>
#include <vector>

#include "core/base/data_years.h"
#include "core/db/typed_recordset.h"

namespace quillon {

// The older market valuation figures of a data year: one row of 81 columns, three years before
// the data year down to nine before it.
class CDataMarketSet2 final : public TypedRecordset {
 public:
  CDataMarketSet2(AppDatabase& database, const DataYears& years);

  std::vector<std::string> values;  // in column order

 protected:
  void exchange(const Row& row) override { values = row.cells(); }
};

}  // namespace quillon
