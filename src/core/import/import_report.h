#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/base/study_progress.h"
#include "core/db/app_database.h"
#include "core/import/csv_text.h"
#include "core/import/import_rows.h"

namespace quillon {

// Which stored prices an import replaces: the days it gives, or each code's whole range from
// its first to its last given day (a re-import of an adjusted series).
enum class PriceReplace { GivenDays, WholeRange };

struct ImportOptions {
  TextEncoding encoding = TextEncoding::Detect;
  bool skipBad = false;  // write the good rows of a file that has bad ones
  int dataYear = 0;      // the data year to set; 0: the years import finds it
  PriceReplace priceReplace = PriceReplace::GivenDays;
};

// What an import did. Nothing is written when the file cannot be read, when it has a bad row
// (unless the bad rows are skipped) or when the database fails; then `written` is false.
struct ImportReport {
  bool written = false;
  long long rowsWritten = 0;
  std::vector<BadLine> bad;        // the first refused rows, in file order
  long long badCount = 0;          // every refused row
  std::string error;               // why nothing was written: the file or the database
  std::optional<int> dataYear;     // the data year after the import, when it moved
  std::vector<std::string> notes;  // what else the user should know
  bool cancelled = false;          // the user stopped it: nothing was written
};

// The user stopped the import: nothing was written.
void ReportCancelled(ImportReport& report);

// A refused row: the first thousand are kept with their reason, every one is counted.
void AddBadLine(ImportReport& report, int line, std::string reason);

// Whether the rows of a file may be written: false (and the report says why) for bad rows that
// are not skipped or for no good row.
bool AcceptCounts(ImportReport& report, long long goodRows, const ImportOptions& options);

// The report as the user reads it: what was written or why nothing was, then the first 20 bad
// lines ("第 5 行: 代码 \"60000\" 不是六位数字") and how many there are in all.
std::string ImportReportText(const ImportReport& report, const std::string& what);

// A file's text as the imports read it; the report's error when it cannot be read.
std::optional<CsvText> ReadImportFile(const std::filesystem::path& file, TextEncoding encoding,
                                      ImportReport& report);

// A file as the imports read it, a piece at a time; nothing (and the report's error) when it
// cannot be read.
std::unique_ptr<CsvSource> OpenImportFile(const std::filesystem::path& file, TextEncoding encoding,
                                          ImportReport& report);

// Runs an import's writing in one transaction. The writer returns false when the user cancelled
// (having said so in the report's error); a cancel or a database failure writes nothing. When
// it is committed the report counts the rows.
void WriteInOneTransaction(AppDatabase& database, ImportReport& report, long long rows,
                           const std::function<bool(ImportReport&)>& write);

// The checked rows decide whether the import goes on: false (and the report says why) for a
// file error, or for bad rows that are not skipped.
bool AcceptRows(const ImportRows& rows, const ImportOptions& options, ImportReport& report);

}  // namespace quillon
