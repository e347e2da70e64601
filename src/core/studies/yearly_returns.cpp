#include "core/studies/yearly_returns.h"

#include <array>

#include "core/base/format.h"
#include "core/base/numbers.h"
#include "core/history/terminal_paths.h"

namespace quillon {
namespace {

constexpr int kSlots = 11;  // the ten years up to the data year, and the one after it

// The first close of each year. A year before the stock's first day has none (0): filled with
// the first closes after it, its change would be a single day's.
std::array<double, kSlots> YearStartCloses(const PriceHistory& history, const DataYears& years) {
  const int firstYear = years.returnsFirst();
  std::array<double, kSlots> closes{};
  if (history.empty()) return closes;
  const int listedYear = history.front().date / 10000;
  for (const PriceBar& bar : history) {
    bool taken = false;
    for (int slot = 0; slot < kSlots - 1 && !taken; ++slot) {
      const std::int32_t start = (firstYear + slot) * 10000 + 101;
      if (firstYear + slot < listedYear) continue;
      if (start <= bar.date && closes[static_cast<std::size_t>(slot)] == 0) {
        closes[static_cast<std::size_t>(slot)] = bar.close;
        taken = true;
      }
    }
    if (!taken && bar.date >= years.returnsLast() * 10000 + 101) {
      closes[kSlots - 1] = bar.close;
      break;
    }
  }
  return closes;
}

}  // namespace

std::string YearlyReturnsColumnSpec(const DataYears& years) {
  std::string columns = "代码,100;名称,100";
  for (int year = years.returnsFirst(); year <= years.returnsLast(); ++year) {
    columns += ";" + std::to_string(year) + ",100";
  }
  return columns;
}

Table YearlyReturns(const std::vector<StockRef>& stocks, PriceStore& store, Prompter& prompter,
                    StudyProgress& progress, const DataYears& years) {
  Table rows;
  std::array<double, kSlots> sums{};
  std::array<int, kSlots> counts{};
  int withFigures = 0;
  for (const StockRef& stock : stocks) {
    const int done = static_cast<int>(rows.size());
    if (!progress.step(done, static_cast<int>(stocks.size()), stock.code)) break;
    Row row = {stock.code, stock.name};
    for (int slot = 0; slot < kSlots; ++slot) row.push_back("");
    const auto history = store.load(stock.code);
    if (!history) {
      prompter.error("文件未找到" +
                     ExportFilePath(stock.code, store.folders().studiesExport).string());
      rows.push_back(std::move(row));
      continue;
    }
    const std::array<double, kSlots> closes = YearStartCloses(*history, years);
    // Without a close in the year after the data year the row has no figures.
    if (closes[kSlots - 1] >= 0.1) {
      ++withFigures;
      for (std::size_t slot = 0; slot + 1 < kSlots; ++slot) {
        if (!(closes[slot] > 0.1)) {
          row.set(slot + 2, "-");
          continue;
        }
        const std::string cell = Format("%0.2f", (closes[slot + 1] - closes[slot]) / closes[slot]);
        row.set(slot + 2, cell);
        sums[slot] += ReadDouble(cell);
        ++counts[slot];
      }
    }
    rows.push_back(std::move(row));
  }
  // Each year's mean over the stocks with a figure for it; the name says how many have any.
  Row average = {"999998", Format("平均(%d只)", withFigures)};
  for (std::size_t slot = 0; slot < kSlots; ++slot) {
    average.push_back(counts[slot] == 0
                          ? std::string("-")
                          : Format("%0.2f", sums[slot] / static_cast<double>(counts[slot])));
  }
  rows.push_back(std::move(average));
  return rows;
}

}  // namespace quillon
