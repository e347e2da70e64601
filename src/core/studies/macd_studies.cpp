/*
 * Runs the MACD study over stored prices for two outputs: per-year rows comparing the histogram
 * strategy with holding the stock, and a text report written to the home folder. Both read a date
 * range through ExportReader and build the series with BuildMacdSeries. When the range is missing
 * or has too few closes, they skip the year or stop with an error.
 */
#include "core/studies/macd_studies.h"

#include "core/base/file_io.h"
#include "core/base/format.h"
#include "core/base/gbk.h"
#include "core/studies/macd.h"

namespace quillon {

std::vector<StrategyChartRow> StrategyChartRows(const std::string& code, ExportReader& reader,
                                                const DataYears& years) {
  std::vector<StrategyChartRow> rows;
  // Each calendar year is read on its own, so the averages start again every January and a year's
  // first 33 closes yield no histogram.
  for (int year = years.macdFirst(); year <= years.macdLast(); ++year) {
    const ExportRange range =
        reader.ReadExportRange(code, Format("%d-01-01", year), Format("%d-12-31", year));
    if (!range.found) continue;
    const auto series = BuildMacdSeries(range.bars);
    if (!series) continue;
    const StrategyYear result = SimulateStrategy(*series);
    // The label joins the year and the trade count, as in "2009-7".
    rows.push_back(
        {Format("%d-%d", year, result.trades), result.holdReturn, result.strategyReturn});
  }
  return rows;
}

std::string MacdReportFileName(MacdReport report, const std::string& code) {
  return code + (report == MacdReport::Indicator ? ".txt" : "-backtest.txt");
}

std::optional<std::filesystem::path> WriteMacdReport(MacdReport report, const std::string& code,
                                                     ExportReader& reader,
                                                     const std::filesystem::path& home,
                                                     Prompter& prompter, const DataYears& years) {
  const bool indicator = report == MacdReport::Indicator;
  // The indicator report reads a calendar year; the backtest reads from 10-25 to 10-25 of the
  // following year. Both dates pass through shiftedDate.
  const ExportRange range =
      reader.ReadExportRange(code, years.shiftedDate(indicator ? "2012-01-01" : "2011-10-25"),
                             years.shiftedDate(indicator ? "2012-12-31" : "2012-10-25"));
  if (!range.found) {
    prompter.error("文件未找到");
    return std::nullopt;
  }
  const auto series = BuildMacdSeries(range.bars);
  if (!series) {
    prompter.error(Format("%s: 只有 %d 个收盘价, 指标需要至少 35 个; 报告没有写", code.c_str(),
                          static_cast<int>(range.bars.size())));
    return std::nullopt;
  }
  const std::string text =
      indicator ? IndicatorReport(code, *series) : HistogramBacktestReport(code, *series);
  auto path = home / MacdReportFileName(report, code);
  std::error_code error;
  // The text is converted to GBK before writing; on failure nothing is shown and the caller gets
  // no path.
  if (!WriteFileAtomically(path, ToGbk(text), error)) {
    prompter.error("无法写入 " + path.string() + ": " + error.message());
    return std::nullopt;
  }
  prompter.showText(path.string(), (indicator ? "MACD 指标报告 " : "柱线回测 ") + code);
  return path;
}

}  // namespace quillon
