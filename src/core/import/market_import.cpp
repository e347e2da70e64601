#include "core/import/market_import.h"

#include <algorithm>
#include <map>
#include <set>

#include "core/base/data_years.h"
#include "core/base/format.h"
#include "core/base/numbers.h"
#include "core/db/data_market_set.h"
#include "core/db/database_error.h"
#include "core/db/schema.h"
#include "core/import/import_stream.h"
#include "core/import/stock_import.h"

namespace quillon {
namespace {

// The names an index goes by in the file, and its columns' prefix.
const std::map<std::string, std::string, std::less<>>& IndexNames() {
  static const std::map<std::string, std::string, std::less<>> names = {
      {"hs300", "hs300"},      {"沪深300", "hs300"},  {"shanga", "shanga"},
      {"上证Ａ股", "shanga"},  {"上证A股", "shanga"}, {"shenchen", "shenchen"},
      {"深证成指", "shenchen"}};
  return names;
}

// A year cell: the year, or the current or average value.
std::optional<std::string> YearKey(const std::string& cell, const DataYears& years) {
  if (cell == "现在" || cell == "current") return std::string();
  if (cell == "平均" || cell == "average") return std::string("avg");
  const int year = ReadInt(cell);
  if (cell.size() != 4 || year < years.marketOldest() || year > years.marketNewest()) {
    return std::nullopt;
  }
  return cell;
}

// The figures the market table holds now, by column name without brackets.
std::map<std::string, std::string> StoredFigures(AppDatabase& database, const DataYears& years) {
  std::map<std::string, std::string> figures;
  CDataMarketSet market(database, years);
  market.open();
  if (market.isEOF()) return figures;
  const auto& columns = market.layout().columns;
  for (std::size_t i = 0; i < columns.size() && i < market.values.size(); ++i) {
    figures[columns[i].substr(1, columns[i].size() - 2)] = market.values[i];
  }
  return figures;
}

// The index and the year are checked once the data year is known: the years it names depend
// on it. A bad one joins the bad lines, in file order.
void CheckIndexesAndYears(ImportRows& rows, const DataYears& years) {
  ImportRows checked;
  checked.given = rows.given;
  checked.bad = rows.bad;
  std::map<std::string, int> lineOfKey;  // "沪深300" and "hs300" are one index
  for (std::size_t i = 0; i < rows.rows.size(); ++i) {
    const std::string index = TextOf(rows.rows[i][0]);
    const std::string year = TextOf(rows.rows[i][1]);
    const auto prefix = IndexNames().find(index);
    const auto key = YearKey(year, years);
    const auto earlier = prefix != IndexNames().end() && key
                             ? lineOfKey.try_emplace(prefix->second + "/" + *key, rows.lines[i])
                             : std::pair{lineOfKey.end(), true};
    if (!earlier.second) {
      checked.bad.push_back({rows.lines[i], Format("与第 %d 行重复", earlier.first->second)});
    } else if (!IndexNames().contains(index)) {
      checked.bad.push_back(
          {rows.lines[i], "指数 \"" + index + "\" 不是 沪深300、上证Ａ股 或 深证成指"});
    } else if (!YearKey(year, years)) {
      checked.bad.push_back(
          {rows.lines[i], Format("年份 \"%s\" 不在 %d 到 %d 之间, 也不是 现在 或 平均",
                                 year.c_str(), years.marketOldest(), years.marketNewest())});
    } else {
      checked.lines.push_back(rows.lines[i]);
      checked.rows.push_back(std::move(rows.rows[i]));
    }
  }
  std::sort(checked.bad.begin(), checked.bad.end(),
            [](const BadLine& a, const BadLine& b) { return a.line < b.line; });
  checked.fileError = rows.fileError;
  rows = std::move(checked);
}

constexpr const char* kMeasures[] = {"pe", "pb", "roe"};
constexpr const char* kIndexPrefixes[] = {"hs300", "shanga", "shenchen"};

// Each named index's current value (the data year's) and average (the mean of the years the
// table holds), where `given` does not hold them. Without the figures to compute one from, a
// stored value stays unless it belongs to another data year (`anew`).
void CompleteSummaries(std::map<std::string, std::string>& figures,
                       const std::set<std::string>& named, const std::set<std::string>& given,
                       const DataYears& years, bool anew) {
  for (const std::string& prefix : named) {
    for (const char* measure : kMeasures) {
      double sum = 0;
      int count = 0;
      for (int year = years.marketOldest(); year <= years.marketNewest(); ++year) {
        const std::string& text = figures[prefix + std::to_string(year) + measure];
        if (text.empty()) continue;
        sum += ReadDouble(text);
        ++count;
      }
      const std::string newest = figures[prefix + std::to_string(years.marketNewest()) + measure];
      if (!given.contains(prefix + measure) && (anew || !newest.empty())) {
        figures[prefix + measure] = newest;
      }
      if (!given.contains(prefix + "avg" + measure) && (anew || count > 0)) {
        figures[prefix + "avg" + measure] = count > 0 ? Format("%.2f", sum / count) : "";
      }
    }
  }
}

void ReplaceMarketTables(AppDatabase& database, std::map<std::string, std::string>& figures,
                         const DataYears& years) {
  const auto value = [&](const std::string& column) { return figures[column]; };
  database.execute("delete from market");
  InsertMarketFigures(database, "market", MarketColumns(years), value);
  database.execute("delete from market2");
  InsertMarketFigures(database, "market2", OlderMarketColumns(years), value);
}

// The file's figures over the stored ones; then the current value and the average where the
// file does not give them; the market tables replaced by the result.
void WriteMarketFigures(AppDatabase& database, const std::vector<SqlParams>& rows,
                        const DataYears& years) {
  CreateSchema(database, years);
  std::map<std::string, std::string> figures = StoredFigures(database, years);
  std::set<std::string> given;
  std::set<std::string> named;  // the indexes the file gives figures of
  for (const SqlParams& row : rows) {
    const std::string prefix = IndexNames().find(TextOf(row[0]))->second;
    named.insert(prefix);
    const std::string key = *YearKey(TextOf(row[1]), years);
    for (std::size_t m = 0; m < 3; ++m) {
      const auto value = NumberOf(row[2 + m]);
      if (!value) continue;
      const std::string column = prefix + key + kMeasures[m];
      figures[column] = Format("%.2f", *value);
      given.insert(column);
    }
  }
  CompleteSummaries(figures, named, given, years, false);
  ReplaceMarketTables(database, figures, years);
  MarkDataUpdated(database, std::nullopt);
}

}  // namespace

const std::vector<ImportColumn>& MarketImportColumns() {
  static const std::vector<ImportColumn> columns = {
      {"index", {"指数", "index"}, ImportKind::Text, true},
      {"year", {"年份", "year"}, ImportKind::Text, true},
      {"pe", {"PE", "pe", "市盈率"}},
      {"pb", {"PB", "pb", "市净率"}},
      {"roe", {"ROE", "roe"}},
  };
  return columns;
}

ImportReport ImportMarket(AppDatabase& database, CsvInput csv, const ImportOptions& options) {
  ImportReport report;
  // A market file has a few dozen rows: three indexes over the market's years.
  ImportRows rows = CollectImportRows(csv.source(), MarketImportColumns(), {0, 1});
  try {
    const std::optional<int> dataYear = DatabaseDataYear(database);
    if (!dataYear) {
      // The market tables are laid out by the data year, which the yearly figures set.
      report.error = "数据库还没有数据年份: 请先导入年度数据 (import years)";
      return report;
    }
    const DataYears years(*dataYear);
    CheckIndexesAndYears(rows, years);
    if (!AcceptRows(rows, options, report)) return report;
    WriteInOneTransaction(database, report, static_cast<long long>(rows.rows.size()),
                          [&](ImportReport&) {
                            WriteMarketFigures(database, rows.rows, years);
                            return true;
                          });
  } catch (const DatabaseError& error) {
    report.error = DatabaseFailureText(error.what());  // the data year could not be read
  }
  return report;
}

}  // namespace quillon

namespace quillon {

bool RecomputeMarketSummaries(AppDatabase& database, const DataYears& years) {
  std::map<std::string, std::string> figures = StoredFigures(database, years);
  if (figures.empty()) return false;
  const std::set<std::string> every(std::begin(kIndexPrefixes), std::end(kIndexPrefixes));
  CompleteSummaries(figures, every, {}, years, true);
  // Only the current values and averages change: the figures of a year that has left the ten
  // stay in their columns, so a year moved by mistake can be moved back.
  std::string assignments;
  SqlParams values;
  for (const char* prefix : kIndexPrefixes) {
    for (const char* measure : kMeasures) {
      for (const std::string& column :
           {std::string(prefix) + measure, std::string(prefix) + "avg" + measure}) {
        assignments += (assignments.empty() ? "[" : ",[") + column + "]=?";
        values.emplace_back(figures[column]);
      }
    }
  }
  database.execute("update market set " + assignments, values);
  database.execute("update market2 set " + assignments, values);
  return true;
}

}  // namespace quillon
