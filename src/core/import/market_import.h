#pragma once

#include <vector>

#include "core/base/data_years.h"
#include "core/db/app_database.h"
#include "core/import/import_report.h"

namespace quillon {

// The columns of the market file: the index, the year (or 现在 / 平均 for the current and the
// average value), PE, PB and ROE.
const std::vector<ImportColumn>& MarketImportColumns();

// The market valuation figures into market (the data year and the nine before it) and market2
// (three before the data year to nine before it), for the database's data year (none yet: the
// file is refused). A figure the file does not give keeps its value; for an index the file
// names, a missing current value is the data year's and a missing average the mean of the ten
// years. A year outside the data year's ten is a bad row. The options' data year is not used.
ImportReport ImportMarket(AppDatabase& database, CsvInput csv, const ImportOptions& options);

// After the data year moved: every index's current value and average computed anew over the
// new year's ten (empty where those years have no figure). False when the market tables hold
// no figures.
bool RecomputeMarketSummaries(AppDatabase& database, const DataYears& years);

}  // namespace quillon
