#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/base/data_years.h"
#include "core/base/prompter.h"
#include "core/base/study_progress.h"
#include "core/data/table.h"
#include "core/db/app_database.h"
#include "core/history/export_reader.h"

namespace quillon {

struct RotationSettings {
  int year = DataYears::kDefault + 1;  // the year after the data year
  int month = 2;                       // the month whose holdings are kept as the picks
  int positions = 50;                  // 100, 80 or 50
  bool noHeader = false;               // hold 20 more
  bool latest = false;  // one selection from the recent rows instead of twelve months
  int dataYear = DataYears::kDefault;
};

// Stocks held: the chosen number, and 20 more without a header.
int RotationHoldings(const RotationSettings& settings);

// The month's candidates: cheap stocks (under 20 yuan) with the smallest growth, listed before
// the first day of the year two before the data year (2010-01-01 for 2012), off the SME board,
// with a PB above 1 and a PE from 10 to 50 in the year before the settings' year. With "最新"
// the recent rows ordered by their 56-day growth, against the figures of the data year.
std::string RotationSelectionSql(const RotationSettings& settings, int holdings);

// A month of the rotation: the growth of the money over it (0.05 for 5 %).
struct RotationMonth {
  int year = 0;
  int month = 0;
  double growth = 0;
};

struct RotationResult {
  bool completed = false;  // false: the run stopped with a message (or was cancelled)
  std::string summary;     // the month-by-month growths, lines ended by "\r\n", then the total
  std::vector<RotationMonth> months;  // the same, as a window lists them
  double total = 0;                   // the growth over the whole year
  // The codes held after the settings' month (after the one selection with "最新"); none when
  // the run stopped before.
  std::optional<std::vector<std::string>> picks;
  std::filesystem::path report;  // the trade journal, "<home>/<year>年交易流水.txt"
  bool reportWritten = false;
};

// The months as the rotation's window lists them: 年份, 月, 当月增长% (two decimals).
inline constexpr const char* kRotationMonthColumnSpec = "年份,70;月,50;当月增长%,110";
Table RotationMonthRows(const RotationResult& result);
// "合计: 12.34%", over the months the run covered
std::string RotationTotalText(const RotationResult& result);

// The monthly rotation over one year: each month it buys the N cheapest-growing stocks of
// Week52Top that pass the value filters, keeps those selected again, sells the others and
// spreads the freed cash over the newcomers; prices are the price store's closes. The trade
// journal is written in GBK; the stop messages go to the prompter.
class RotationBacktest {
 public:
  RotationBacktest(AppDatabase& database, ExportReader& reader, Prompter& prompter,
                   std::filesystem::path home)
      : database_(database), reader_(reader), prompter_(prompter), home_(std::move(home)) {}

  RotationResult run(const RotationSettings& settings, StudyProgress& progress);

 private:
  AppDatabase& database_;
  ExportReader& reader_;
  Prompter& prompter_;
  std::filesystem::path home_;
};

}  // namespace quillon
