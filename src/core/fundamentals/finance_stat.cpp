#include "core/fundamentals/finance_stat.h"

#include <algorithm>
#include <cmath>

#include "core/base/format.h"
#include "core/base/numbers.h"
#include "core/data/stock_fields.h"

namespace quillon {
namespace {

float Clamped(FinanceSeries series, float value) {
  switch (series) {
    case FinanceSeries::Roe:
      return std::clamp(value, -50.0F, 50.0F);
    case FinanceSeries::Pe:
    case FinanceSeries::Pb:
      return std::clamp(value, -100.0F, 100.0F);
    case FinanceSeries::GrossMargin:
      break;
  }
  return value;
}

std::string Cell(const Row& row, std::size_t index) {
  return index < row.size() ? std::string(row[index]) : std::string();
}

}  // namespace

const char* SeriesTitle(FinanceSeries series) {
  switch (series) {
    case FinanceSeries::Roe:
      return "ROE";
    case FinanceSeries::GrossMargin:
      return "毛利率";
    case FinanceSeries::Pe:
      return "PE";
    case FinanceSeries::Pb:
      return "PB";
  }
  return "";
}

bool HasLowerBound(FinanceSeries series) {
  return series == FinanceSeries::Roe || series == FinanceSeries::GrossMargin;
}

WindowStats SeriesStats(const Row& stock, FinanceSeries series, bool downside, Prompter& prompter) {
  WindowStats stats;
  const int field = FieldIndex(SeriesTitle(series), false, prompter);
  float sum = 0;
  for (std::size_t k = 0; k < kWindowSize; ++k) {
    // The newest slot first: slot 9 is the data year.
    const int cell = field + kYearSlots - 1 - static_cast<int>(k);
    const float value =
        field < 0 ? 0.0F
                  : static_cast<float>(ReadDouble(Cell(stock, static_cast<std::size_t>(cell))));
    stats.values[k] = Clamped(series, value);
    sum += stats.values[k];
  }
  stats.mean = sum / static_cast<float>(kWindowSize);
  const bool downsideOnly = downside && HasLowerBound(series);
  float deviations = 0;
  for (const float value : stats.values) {
    if (downsideOnly && value > stats.mean) continue;
    deviations += (value - stats.mean) * (value - stats.mean);
  }
  stats.dispersion = std::sqrt(deviations);
  stats.lowerBound = stats.mean - stats.dispersion;
  for (const float value : stats.values) {
    stats.chartMax = std::max(stats.chartMax, value);
    stats.chartMin = std::min(stats.chartMin, value);
  }
  stats.chartMax = std::max(stats.chartMax, stats.dispersion + 1);
  stats.chartMin = std::min(stats.chartMin, stats.dispersion - 1);
  if (HasLowerBound(series)) {
    stats.chartMax = std::max(stats.chartMax, stats.lowerBound + 1);
    stats.chartMin = std::min(stats.chartMin, stats.lowerBound - 1);
  }
  return stats;
}

bool PassesVarianceSelection(const Row& stock, bool downside, Prompter& prompter) {
  const WindowStats roe = SeriesStats(stock, FinanceSeries::Roe, downside, prompter);
  if (roe.mean < 12) return false;
  return roe.dispersion / roe.mean <= 0.3F || roe.lowerBound >= 10;
}

FinanceChart MakeFinanceChart(const WindowStats& stats, FinanceSeries series, int dataYear) {
  FinanceChart chart;
  chart.series = series;
  chart.columnLabels.emplace_back(SeriesTitle(series));
  chart.columnLabels.push_back(Format("算术平均:%0.1f", static_cast<double>(stats.mean)));
  if (HasLowerBound(series)) {
    chart.columnLabels.push_back(Format("低限值:%0.1f", static_cast<double>(stats.lowerBound)));
  }
  chart.columnLabels.push_back(Format("均方差:%0.1f", static_cast<double>(stats.dispersion)));
  // The first window value (the data year) is drawn in the last row: the years run left to right.
  for (std::size_t row = 0; row < kWindowSize; ++row) {
    const std::size_t k = kWindowSize - 1 - row;
    chart.rowLabels.push_back(std::to_string(dataYear - static_cast<int>(k)));
    std::vector<double> cells = {stats.values[k], stats.mean};
    if (HasLowerBound(series)) cells.push_back(stats.lowerBound);
    cells.push_back(stats.dispersion);
    chart.values.push_back(std::move(cells));
  }
  chart.minimum = stats.chartMin;
  chart.maximum = stats.chartMax;
  return chart;
}

FinanceChart FinanceChartSetUp(FinanceSeries series, int dataYear) {
  FinanceChart chart = MakeFinanceChart(WindowStats(), series, dataYear);
  chart.columnLabels = {SeriesTitle(series), "算术平均"};
  if (HasLowerBound(series)) chart.columnLabels.emplace_back("低限值");
  chart.columnLabels.emplace_back("均方差");
  for (auto& row : chart.values) row.clear();
  chart.minimum = 0;
  chart.maximum = 100;
  return chart;
}

FinanceStatPanel::FinanceStatPanel(const DataTables& tables, int dataYear, Prompter& prompter)
    : tables_(tables), dataYear_(dataYear), prompter_(prompter) {
  types_.fill(FinanceChartType::Line);
  for (std::size_t i = 0; i < charts_.size(); ++i) {
    charts_[i] = FinanceChartSetUp(kFinanceSeries[i], dataYear);
  }
}

std::optional<std::size_t> FinanceStatPanel::refill(Source source, const std::string& search) {
  listed_.clear();
  entries_.clear();
  const Table& rows = source == Source::OwnStocks ? tables_.ownStockList : tables_.stockTable;
  for (const Row& row : rows) listed_.push_back({Cell(row, 0), Cell(row, 1)});
  std::sort(listed_.begin(), listed_.end());
  for (const StockRef& stock : listed_) entries_.push_back(stock.text("   "));
  const std::string text = Trim(search);
  if (text.empty()) return std::nullopt;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].find(text) != std::string::npos) {
      show(i);
      return i;
    }
  }
  return std::nullopt;
}

bool FinanceStatPanel::show(std::size_t entry) {
  return entry < listed_.size() && showCode(listed_[entry].code);
}

bool FinanceStatPanel::showCode(const std::string& code) {
  const Row* stock = FindStock(tables_.stockTable, code);
  if (stock == nullptr) return false;
  shownCode_ = code;
  title_ = Cell(*stock, 0) + Cell(*stock, 1);
  for (std::size_t i = 0; i < kFinanceSeries.size(); ++i) {
    charts_[i] = MakeFinanceChart(SeriesStats(*stock, kFinanceSeries[i], downside_, prompter_),
                                  kFinanceSeries[i], dataYear_);
  }
  return true;
}

void FinanceStatPanel::setDownside(bool downside) {
  downside_ = downside;
  if (!shownCode_.empty()) showCode(shownCode_);
}

void FinanceStatPanel::setChartType(FinanceChartType type) {
  for (std::size_t chart = 0; chart < types_.size(); ++chart) {
    if (kFinanceSeries[chart] != FinanceSeries::GrossMargin) types_[chart] = type;
  }
}

void FinanceStatPanel::clickChart(std::size_t chart) {
  if (chart >= types_.size() || kFinanceSeries[chart] == FinanceSeries::GrossMargin) return;
  constexpr std::array<FinanceChartType, 3> kTurn = {FinanceChartType::Bar, FinanceChartType::Pie,
                                                     FinanceChartType::Line};
  types_[chart] = kTurn[static_cast<std::size_t>(clicks_[chart]++ % 3)];
}

std::vector<const Row*> FinanceStatPanel::select() const {
  std::vector<const Row*> passing;
  for (const Row& stock : tables_.stockTable) {
    if (PassesVarianceSelection(stock, downside_, prompter_)) passing.push_back(&stock);
  }
  return passing;
}

std::string FinanceStatPanel::SelectionLine(const Row& stock) {
  return Cell(stock, 0) + " " + Cell(stock, 1);
}

std::string FinanceStatPanel::SelectionMessage(const std::vector<const Row*>& stocks) {
  std::string text = "符合目标:\r\n";
  for (const Row* stock : stocks) text += SelectionLine(*stock) + "\r\n";
  return text;
}

}  // namespace quillon
