#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/base/study_progress.h"
#include "core/db/app_database.h"
#include "core/home/home_folder.h"
#include "core/import/import_report.h"

namespace quillon {

// The columns of a prices file: code, date, close and volume (in 手 of 100 shares, as stockdata
// keeps it), and where given open, high, low and amount (in yuan).
const std::vector<ImportColumn>& PriceImportColumns();

// Daily prices into stockdata: the stored day of a code and date the file gives is replaced, a
// day the file does not give stays (or, with PriceReplace::WholeRange, each code's stored days
// from its first to its last given day go); the stock's name is taken from the stock table. A
// close of 0 or less and a negative volume are bad rows.
ImportReport ImportPrices(AppDatabase& database, CsvInput csv, const ImportOptions& options,
                          StudyProgress& progress);

// The same from the terminal's day files (the folders quillon.ini names): the given codes, or
// every day file there; the days from `since` on (yyyy-mm-dd), or all of them. The close comes
// from the record in hundredths of a yuan, the volume in shares.
struct DayFileSelection {
  std::vector<std::string> codes;  // none: every day file in the folders
  std::string since;               // none: every day
  PriceReplace replace = PriceReplace::GivenDays;
};
ImportReport ImportDayFiles(AppDatabase& database, const TerminalFolders& folders,
                            const DayFileSelection& selection, StudyProgress& progress);

}  // namespace quillon
