#pragma once

#include <deque>
#include <string>
#include <vector>

#include "core/base/data_years.h"
#include "core/home/home_folder.h"
#include "core/import/import_report.h"

namespace quillon {

// Import columns whose names are made at run time (they carry years), kept with their names.
struct NamedColumns {
  std::deque<std::string> names;
  std::vector<ImportColumn> columns;
};

// The industry averages of data/trade.dat: 行业, the five averages, then each measure for the
// years of the industry list, newest first, titled as the list titles them ("ROE08").
// The years' columns may also name their years in four digits: "ROE2008" or "roe_2008".
NamedColumns IndustryImportColumns(const DataYears& years);
// Takes out of a file the year columns of years the industry list of this data year does not
// show; their names.
std::vector<std::string> DropIndustryYearsOutside(CsvText& csv, const DataYears& years);
// The FHS figures of data/fhsselstock.dat: 代码, then the holding rise and the price rise as the
// FHS selection reads them: plain, with 历史 and with 现在.
const std::vector<ImportColumn>& FhsImportColumns();

// These two write files of the home, not the database. A file's row replaces the stored row of
// its industry (code) and new ones follow; the file is then written whole, and the industry
// row count in config.ini with it. The industry columns are those of the given data year, which
// is kept beside trade.dat (stored rows of another year are moved to their own years first).
ImportReport ImportIndustries(const HomeFolder& home, const CsvText& csv,
                              const ImportOptions& options, const DataYears& years);
ImportReport ImportFhs(const HomeFolder& home, const CsvText& csv, const ImportOptions& options);

// A number as the cache files keep it: two decimals, more when the value needs them.
std::string CacheNumberText(double value);

}  // namespace quillon
