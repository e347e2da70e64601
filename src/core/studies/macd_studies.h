#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/base/data_years.h"
#include "core/base/prompter.h"
#include "core/history/export_reader.h"

namespace quillon {

// One year of the strategy chart: "year-trades", holding the stock, and the strategy.
struct StrategyChartRow {
  std::string label;
  double holdReturn = 0;
  double strategyReturn = 0;
};

// The histogram strategy against holding, year by year over the eight years to the data year
// (2005 to 2012 for 2012); a year without prices or with too few closes has no row.
std::vector<StrategyChartRow> StrategyChartRows(const std::string& code, ExportReader& reader,
                                                const DataYears& years);

enum class MacdReport {
  Indicator,          // the indicator values of the data year (2012)
  HistogramBacktest,  // the histogram sign rule over the year to the data year's 10-25
};

// The report's file in the home folder: "<code>.txt" for the indicators, "<code>-backtest.txt"
// for the backtest, so that neither replaces the other.
std::string MacdReportFileName(MacdReport report, const std::string& code);

// Writes the report's file in GBK and opens it. A code without prices says "文件未找到", too few
// closes for the averages says so; neither writes anything.
std::optional<std::filesystem::path> WriteMacdReport(MacdReport report, const std::string& code,
                                                     ExportReader& reader,
                                                     const std::filesystem::path& home,
                                                     Prompter& prompter, const DataYears& years);

}  // namespace quillon
