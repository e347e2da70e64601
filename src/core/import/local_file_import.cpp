#include "core/import/local_file_import.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>

#include "core/base/file_io.h"
#include "core/base/format.h"
#include "core/base/gbk.h"
#include "core/data/cache_files.h"
#include "core/data/fhs_file.h"
#include "core/data/industry_years.h"

namespace quillon {
namespace {

constexpr std::size_t kFhsValues = 3;

struct MeasureName {
  const char* title;
  const char* alias;
};
// The industry list's five measures, in the order of its columns.
constexpr MeasureName kIndustryMeasureNames[] = {{"ROE", "roe"},
                                                 {"ROA", "roa"},
                                                 {"净利润率", "net_margin"},
                                                 {"总资产周转率", "asset_turnover"},
                                                 {"毛利率", "gross_margin"}};

// The year a column of the industry file names: "ROE2008", "roe_2008", or as the list titles
// it, "ROE08" (a year from 1990 to 2089); none for another column.
std::optional<int> IndustryColumnYear(std::string_view name) {
  for (const auto& m : kIndustryMeasureNames) {
    for (const std::string& prefix : {std::string(m.title), std::string(m.alias) + "_"}) {
      if (name.size() <= prefix.size() ||
          AsciiLower(name.substr(0, prefix.size())) != AsciiLower(prefix)) {
        continue;
      }
      const std::string_view digits = name.substr(prefix.size());
      if (!AllDigits(digits) || (digits.size() != 2 && digits.size() != 4)) continue;
      const int year = std::stoi(std::string(digits));
      if (digits.size() == 4) return year;
      return year + (year >= 90 ? 1900 : 2000);
    }
  }
  return std::nullopt;
}

// A key as the file keeps it (GBK: the import refuses a text GBK cannot hold).
std::string StoredKey(std::string_view key) { return FromGbk(ToGbk(key)); }

// Where each stored row is, by its first cell: a file's row replaces the row of its key, a new
// key's row goes to the end.
std::map<std::string, std::size_t, std::less<>> RowsByKey(const Row& keys) {
  std::map<std::string, std::size_t, std::less<>> at;
  for (std::size_t i = 0; i < keys.size(); ++i) at.try_emplace(std::string(keys[i]), i);
  return at;
}

// The single-precision values of the FHS file hold what a float holds.
std::string FhsValuesFit(const SqlParams& row) {
  for (std::size_t c = 1; c < row.size(); ++c) {
    const auto value = NumberOf(row[c]);
    if (value && std::abs(*value) > std::numeric_limits<float>::max()) return "数值超出单精度范围";
  }
  return "";
}

ImportReport Written(const ImportRows& rows, ImportReport report) {
  report.written = true;
  report.rowsWritten = static_cast<long long>(rows.rows.size());
  return report;
}

Row IndustryRowOf(const SqlParams& values) {
  Row row = {TextOf(values[0])};
  for (std::size_t c = 1; c < values.size(); ++c) {
    const auto number = NumberOf(values[c]);
    row.push_back(number ? CacheNumberText(*number) : "");
  }
  return row;
}

}  // namespace

std::string CacheNumberText(double value) {
  // Two decimals where they hold the value; a huge value has too many digits for them.
  constexpr double kLargestInDecimals = 1e15;
  std::string text = Format("%.2f", value);
  if (std::abs(value) < kLargestInDecimals && std::stod(text) == value) return text;
  // The shortest text that reads back as the value (with an exponent where that is shorter).
  char buffer[32];
  const auto end = std::to_chars(std::begin(buffer), std::end(buffer), value);
  return std::string(buffer, end.ptr);
}

NamedColumns IndustryImportColumns(const DataYears& years) {
  NamedColumns named;
  const auto add = [&named](std::string title, const std::string& alias, ImportKind kind,
                            bool required) {
    const std::string& column = named.names.emplace_back(alias);
    const std::string& chinese = named.names.emplace_back(std::move(title));
    named.columns.push_back({column, {chinese, column}, kind, required});
  };
  add("行业", "industry", ImportKind::Text, true);
  for (const auto& m : kIndustryMeasureNames) {
    add(std::string("平均") + m.title, std::string("avg_") + m.alias, ImportKind::Number, false);
  }
  for (const auto& m : kIndustryMeasureNames) {
    for (int year = years.industryNewest(); year >= years.industryOldest(); --year) {
      add(Format("%s%02d", m.title, year % 100), Format("%s_%d", m.alias, year), ImportKind::Number,
          false);
      // The year in four digits too: the same file imports alike in any data year.
      const std::string& fourDigits = named.names.emplace_back(Format("%s%d", m.title, year));
      named.columns.back().names.push_back(fourDigits);
    }
  }
  return named;
}

std::vector<std::string> DropIndustryYearsOutside(CsvText& csv, const DataYears& years) {
  std::vector<std::size_t> dropped;
  for (std::size_t h = 0; h < csv.header.size(); ++h) {
    const auto year = IndustryColumnYear(csv.header[h]);
    if (year && (*year < years.industryOldest() || *year > years.industryNewest())) {
      dropped.push_back(h);
    }
  }
  std::vector<std::string> names;
  // From the last, so that the places of those before stay.
  for (std::size_t i = dropped.size(); i-- > 0;) {
    const std::size_t h = dropped[i];
    names.insert(names.begin(), csv.header[h]);
    csv.header.erase(csv.header.begin() + static_cast<std::ptrdiff_t>(h));
    for (CsvRow& row : csv.rows) {
      // A short row keeps its length: its count of cells is its fault.
      if (row.cells.size() > h) {
        row.cells.erase(row.cells.begin() + static_cast<std::ptrdiff_t>(h));
      }
    }
  }
  return names;
}

const std::vector<ImportColumn>& FhsImportColumns() {
  static const std::vector<ImportColumn> columns = {
      CodeColumn(),
      {"holding_rise", {"持股增幅", "holding_rise"}},
      {"holding_rise_history", {"历史持股增幅", "holding_rise_history"}},
      {"holding_rise_now", {"现在持股增幅", "holding_rise_now"}},
      {"price_rise", {"股价涨幅", "price_rise"}},
      {"price_rise_history", {"历史股价涨幅", "price_rise_history"}},
      {"price_rise_now", {"现在股价涨幅", "price_rise_now"}},
  };
  return columns;
}

ImportReport ImportIndustries(const HomeFolder& home, const CsvText& csv,
                              const ImportOptions& options, const DataYears& years) {
  ImportReport report;
  AppSettings settings = ReadAppSettings(home.path());
  const NamedColumns named = IndustryImportColumns(years);
  CsvText inYears = csv;
  const std::vector<std::string> dropped = DropIndustryYearsOutside(inYears, years);
  if (!dropped.empty() && inYears.header.size() <= 1) {
    // Every row would replace its stored figures with none.
    report.error = Format("文件没有 %d 到 %d 年的列, 也没有平均值: 行业列表的年份跟着数据年份 %d",
                          years.industryOldest(), years.industryNewest(), years.data());
    return report;
  }
  const ImportRows rows = CheckImportRows(inYears, named.columns, {0});
  if (!AcceptRows(rows, options, report)) return report;
  if (!dropped.empty()) {
    std::string names;
    for (const std::string& name : dropped) names += (names.empty() ? "" : ", ") + name;
    report.notes.push_back(Format("不在行业列表的 %d 到 %d 年之间, 没有导入的列: %s",
                                  years.industryOldest(), years.industryNewest(), names.c_str()));
  }

  const std::filesystem::path file = home.dataFile(kIndustryFile);
  // Every row the file holds, as the start-up load reads it: a count behind the file (a write
  // stopped between the two) loses nothing.
  Table stored;
  const TableReadResult read = ReadTableFile(file, kEveryRow, stored);
  if (read.opened && !read.error.empty()) {
    report.notes.push_back(
        Format("%s 只读出 %zu 行: %s", kIndustryFile, stored.size(), read.error.c_str()));
  }
  // Stored figures of another data year move to their own years' columns.
  AlignIndustryYears(stored, ReadIndustryYear(file.parent_path()).value_or(0), years.data());
  Row names;
  for (const Row& row : stored) names.push_back(row.empty() ? "" : std::string(row[0]));
  auto at = RowsByKey(names);
  for (const SqlParams& values : rows.rows) {
    const auto [place, added] = at.try_emplace(StoredKey(TextOf(values[0])), stored.size());
    if (added) {
      stored.push_back(IndustryRowOf(values));
    } else {
      stored[place->second] = IndustryRowOf(values);
    }
  }
  std::error_code error;
  if (!WriteTableFile(file, stored, error)) {
    report.error = "无法写入 " + file.string() + ": " + error.message();
    return report;
  }
  if (!WriteIndustryYear(file.parent_path(), years.data(), error)) {
    report.error =
        "无法写入 " + (file.parent_path() / kIndustryYearFile).string() + ": " + error.message();
    return report;
  }
  settings.tradeCount = static_cast<std::int32_t>(stored.size());
  if (!WriteAppSettings(home.path(), settings, error)) {
    report.error = "无法写入 config.ini: " + error.message();
    return report;
  }
  report.notes.push_back(Format("%s 共 %zu 个行业", kIndustryFile, stored.size()));
  return Written(rows, std::move(report));
}

ImportReport ImportFhs(const HomeFolder& home, const CsvText& csv, const ImportOptions& options) {
  ImportReport report;
  ImportRows rows = CheckImportRows(csv, FhsImportColumns(), {0});
  RefuseRows(rows, FhsValuesFit);
  if (!AcceptRows(rows, options, report)) return report;

  const std::filesystem::path file = home.dataFile(kFhsFile);
  FhsFigures figures;
  std::string damage;
  std::error_code ignored;
  if (std::filesystem::file_size(file, ignored) == 0) {
    // No file, or an empty one: nothing stored yet.
  } else if (auto stored = ReadFhsFigures(file, damage)) {
    figures = std::move(*stored);
  } else if (!damage.empty()) {
    report.error = file.string() + " 已损坏 (" + damage + "); 删除它再导入";
    return report;
  }
  auto at = RowsByKey(figures.codes);
  for (const SqlParams& values : rows.rows) {
    const auto [place, added] = at.try_emplace(TextOf(values[0]), figures.codes.size());
    if (added) {
      figures.codes.push_back(TextOf(values[0]));
      figures.holdingRise.resize(figures.codes.size() * kFhsValues);
      figures.priceRise.resize(figures.codes.size() * kFhsValues);
    }
    const auto value = [&values](std::size_t c) {
      return static_cast<float>(NumberOf(values[c]).value_or(0));
    };
    for (std::size_t i = 0; i < kFhsValues; ++i) {
      figures.holdingRise[place->second * kFhsValues + i] = value(1 + i);
      figures.priceRise[place->second * kFhsValues + i] = value(1 + kFhsValues + i);
    }
  }
  std::error_code error;
  if (!WriteFileAtomically(file, FhsFileBytes(figures), error)) {
    report.error = "无法写入 " + file.string() + ": " + error.message();
    return report;
  }
  report.notes.push_back(Format("%s 共 %zu 只股票", kFhsFile, figures.codes.size()));
  return Written(rows, std::move(report));
}

}  // namespace quillon
