#pragma once

#include <vector>

#include "core/db/app_database.h"
#include "core/import/import_report.h"

namespace quillon {

// The columns of the stocks file and of the years file, in the database's order; docs/import.md
// lists them with their units.
const std::vector<ImportColumn>& StockColumns();
const std::vector<ImportColumn>& YearColumns();

// One row per stock into stockinfo, baseinfo (the listing date) and zxb (the SME board: codes
// 002…). A stock's row is replaced whole; its derived fields (股价, 市值, PE, ROE, PB, 市销率,
// 负债率, 毛利率 and the four averages) are taken from the file where it gives them, else
// computed from the stock's yearly figures, and computed again by every later years import.
ImportReport ImportStocks(AppDatabase& database, CsvInput csv, const ImportOptions& options);

// One row per stock and year into yearfigures and the yearly PE and PB tables. Missing growth
// rates, ROE, PE and PB are computed from the row and the year before it. The data year becomes
// the newest year that half of the file's stocks have, when that is newer (or the one the
// options give), with its market columns and yearly tables.
ImportReport ImportYears(AppDatabase& database, CsvInput csv, const ImportOptions& options,
                         StudyProgress& progress);

// The data year and the update time move together, so that the next start refreshes: the
// parameter row is made when missing.
void MarkDataUpdated(AppDatabase& database, std::optional<int> dataYear);

// The tables an import writes: those of the schema file, and when the data year is known (given,
// else the database's) its market and yearly tables. The data year, or none.
std::optional<int> PrepareSchema(AppDatabase& database, std::optional<int> dataYear);

}  // namespace quillon
