#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/base/prompter.h"
#include "core/data/data_tables.h"
#include "core/data/stock_ref.h"

namespace quillon {

// The four yearly series the financial statistics judge, in the order of their charts.
enum class FinanceSeries { Roe, GrossMargin, Pe, Pb };
inline constexpr std::array<FinanceSeries, 4> kFinanceSeries = {
    FinanceSeries::Roe, FinanceSeries::GrossMargin, FinanceSeries::Pe, FinanceSeries::Pb};

// "ROE", "毛利率", "PE" or "PB": the yearly field and the chart's first column.
const char* SeriesTitle(FinanceSeries series);
// ROE and 毛利率 show a lower bound, and a downside-only dispersion applies to them.
bool HasLowerBound(FinanceSeries series);

inline constexpr std::size_t kWindowSize = 6;

// A six-year window of one series and its statistics, in single precision. The window holds the
// six newest year slots, the data year first, each clamped as its series is.
struct WindowStats {
  std::array<float, kWindowSize> values{};
  float mean = 0;
  float dispersion = 0;  // "均方差": the root of the summed squared deviations
  float lowerBound = 0;  // "低限值": mean - dispersion (ROE and 毛利率)
  float chartMin = 1000;
  float chartMax = -1000;
};

// The statistics of a stock row's series; with downside, values above the mean do not deviate
// (ROE and 毛利率 only).
WindowStats SeriesStats(const Row& stock, FinanceSeries series, bool downside, Prompter& prompter);

// "方差选股": an ROE mean of at least 12 and a dispersion of at most 0.3 of it, or else a lower
// bound of at least 10.
bool PassesVarianceSelection(const Row& stock, bool downside, Prompter& prompter);

// What one chart of the panel shows: six rows (the oldest year first), their year labels, and per
// row the window value, the mean, the lower bound (ROE and 毛利率) and the dispersion.
struct FinanceChart {
  FinanceSeries series = FinanceSeries::Roe;
  std::vector<std::string> rowLabels;
  std::vector<std::string> columnLabels;  // the figures: "算术平均:%0.1f", ...
  std::vector<std::vector<double>> values;
  double minimum = 0;
  double maximum = 0;
};

FinanceChart MakeFinanceChart(const WindowStats& stats, FinanceSeries series, int dataYear);
// A chart before any stock is shown: its six year rows and its columns ("ROE", "算术平均",
// "低限值", "均方差"), without values.
FinanceChart FinanceChartSetUp(FinanceSeries series, int dataYear);

// The chart types the panel cycles through.
enum class FinanceChartType { Line, Bar, Pie };

// The financial statistics panel without its widgets: the stock source and search, the stock
// list, the four charts of the shown stock, their types and the variance selection.
class FinanceStatPanel {
 public:
  FinanceStatPanel(const DataTables& tables, int dataYear, Prompter& prompter);

  enum class Source { AllStocks, OwnStocks };
  // Refills the stock list from the source ("代码   证券名称", sorted) and, when the trimmed
  // search text is not empty, shows the first entry holding it. The index of that entry.
  std::optional<std::size_t> refill(Source source, const std::string& search);
  const std::vector<std::string>& entries() const { return entries_; }
  const std::vector<StockRef>& listed() const { return listed_; }  // the entries' stocks

  // Shows the stock of an entry; false beyond the list or when the stock table lacks it.
  bool show(std::size_t entry);
  void setDownside(bool downside);
  bool downside() const { return downside_; }
  const std::string& title() const { return title_; }  // "代码" + "证券名称" of the shown stock
  const std::array<FinanceChart, 4>& charts() const { return charts_; }
  bool shown() const { return !shownCode_.empty(); }

  // The chart-type radios set ROE, PE and PB (毛利率 keeps its type); a click on one of those
  // charts moves it to the next of bar, pie, line, each chart on its own turn.
  void setChartType(FinanceChartType type);
  void clickChart(std::size_t chart);
  FinanceChartType chartType(std::size_t chart) const { return types_[chart]; }

  // "方差选股": every passing stock row, in table order.
  std::vector<const Row*> select() const;
  // "代码 证券名称" of a stock, and the message listing the passing stocks.
  static std::string SelectionLine(const Row& stock);
  static std::string SelectionMessage(const std::vector<const Row*>& stocks);

 private:
  bool showCode(const std::string& code);
  const DataTables& tables_;
  int dataYear_;
  Prompter& prompter_;
  std::vector<StockRef> listed_;  // the stocks of the entries
  std::vector<std::string> entries_;
  bool downside_ = false;
  std::string shownCode_;
  std::string title_;
  std::array<FinanceChart, 4> charts_{};
  std::array<FinanceChartType, 4> types_{};
  std::array<int, 4> clicks_{};
};

}  // namespace quillon
