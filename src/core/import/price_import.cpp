#include "core/import/price_import.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <map>

#include "core/base/file_io.h"
#include "core/base/format.h"
#include "core/base/little_endian.h"
#include "core/db/database_error.h"
#include "core/db/schema.h"
#include "core/history/terminal_paths.h"
#include "core/import/stock_import.h"

namespace quillon {
namespace {

// One day of a stock, as stockdata keeps it.
struct PriceDay {
  std::string date;  // yyyy-mm-dd
  double close = 0;
  double lots = 0;  // 手
};

std::map<std::string, std::string> StockNames(AppDatabase& database) {
  std::map<std::string, std::string> names;
  Recordset rows = database.query("select code,name from stockinfo");
  for (; !rows.isEOF(); rows.moveNext()) names[rows.text("code")] = rows.text("name");
  return names;
}

// A value as an element of a PostgreSQL array literal: texts in double quotes with their quotes
// and backslashes escaped, numbers in their shortest exact form, NULL for no value.
void AppendArrayElement(std::string& literal, const SqlParam& value) {
  if (std::holds_alternative<std::monostate>(value)) {
    literal += "NULL";
  } else if (const auto* text = std::get_if<std::string>(&value)) {
    literal += '"';
    for (const char c : *text) {
      if (c == '"' || c == '\\') literal += '\\';
      literal += c;
    }
    literal += '"';
  } else {
    char digits[32];
    const double number = std::holds_alternative<double>(value)
                              ? std::get<double>(value)
                              : static_cast<double>(std::get<std::int64_t>(value));
    literal.append(digits, std::to_chars(std::begin(digits), std::end(digits), number).ptr);
  }
}

// Rows inserted many at a time: one statement for many rows costs one round trip to a server.
// PostgreSQL takes each column as one array parameter (unnest), which its ODBC driver passes
// whole; the others take a statement of many rows of parameters.
class BatchInsert {
 public:
  // The table with its columns ("t(a,b)") and each column's PostgreSQL type.
  BatchInsert(AppDatabase& database, std::string table, std::vector<std::string> types)
      : database_(database),
        table_(std::move(table)),
        types_(std::move(types)),
        arrays_(database.dialect() == SqlDialect::Postgres),
        rows_(arrays_ ? 20000 : 200),
        full_(database.prepare(statement(rows_))) {
    values_.reserve(rows_ * types_.size());
  }

  void add(const SqlParams& row) {
    values_.insert(values_.end(), row.begin(), row.end());
    if (values_.size() == rows_ * types_.size()) flush();
  }

  void flush() {
    if (values_.empty()) return;
    const std::size_t rows = values_.size() / types_.size();
    const SqlParams params = arrays_ ? columnArrays() : values_;
    if (rows == rows_) {
      full_.execute(params);
    } else {
      database_.prepare(statement(rows)).execute(params);
    }
    values_.clear();
  }

 private:
  std::string statement(std::size_t rows) const {
    if (arrays_) {
      std::string arrays;
      for (const std::string& type : types_) {
        // "text array", not "text[]": brackets are the statements' quoted names.
        arrays += (arrays.empty() ? "?::" : ",?::") + type + " array";
      }
      return "insert into " + table_ + " select * from unnest(" + arrays + ")";
    }
    std::string marks = "(?";
    for (std::size_t c = 1; c < types_.size(); ++c) marks += ",?";
    marks += ")";
    std::string sql = "insert into " + table_ + " values" + marks;
    for (std::size_t r = 1; r < rows; ++r) sql += "," + marks;
    return sql;
  }

  // One array literal per column: "{...}".
  SqlParams columnArrays() const {
    SqlParams arrays;
    for (std::size_t c = 0; c < types_.size(); ++c) {
      std::string literal = "{";
      for (std::size_t at = c; at < values_.size(); at += types_.size()) {
        if (at != c) literal += ',';
        AppendArrayElement(literal, values_[at]);
      }
      arrays.emplace_back(literal + "}");
    }
    return arrays;
  }

  AppDatabase& database_;
  std::string table_;
  std::vector<std::string> types_;
  bool arrays_;
  std::size_t rows_;
  AppDatabase::Statement full_;
  SqlParams values_;
};

// Stored days deleted by their code and date, many at a time. PostgreSQL takes the keys as two
// arrays; the others a statement per code with many dates, which every server understands.
class BatchDelete {
 public:
  explicit BatchDelete(AppDatabase& database)
      : database_(database),
        arrays_(database.dialect() == SqlDialect::Postgres),
        rows_(arrays_ ? 20000 : 200),
        full_(database.prepare(statement(rows_))) {}

  void add(const std::string& code, const std::string& date) {
    if (!arrays_ && code != code_) flush();
    code_ = code;
    codes_.push_back(code);
    dates_.push_back(date);
    if (dates_.size() == rows_) flush();
  }

  void flush() {
    if (dates_.empty()) return;
    SqlParams params;
    if (arrays_) {
      params = {ArrayOf(codes_), ArrayOf(dates_)};
    } else {
      params.emplace_back(code_);
      params.insert(params.end(), dates_.begin(), dates_.end());
    }
    if (dates_.size() == rows_) {
      full_.execute(params);
    } else {
      database_.prepare(statement(dates_.size())).execute(params);
    }
    codes_.clear();
    dates_.clear();
  }

 private:
  std::string statement(std::size_t rows) const {
    if (arrays_) {
      return "delete from [dbo].[stockdata] where ([stockcode],[date]) in "
             "(select * from unnest(?::text array,?::text array))";
    }
    std::string marks = "?";
    for (std::size_t r = 1; r < rows; ++r) marks += ",?";
    return "delete from [dbo].[stockdata] where [stockcode]=? and [date] in (" + marks + ")";
  }

  static SqlParam ArrayOf(const std::vector<std::string>& texts) {
    std::string literal = "{";
    for (const std::string& text : texts) {
      if (literal.size() > 1) literal += ',';
      AppendArrayElement(literal, text);
    }
    return literal + "}";
  }

  AppDatabase& database_;
  bool arrays_;
  std::size_t rows_;
  AppDatabase::Statement full_;
  std::string code_;
  std::vector<std::string> codes_, dates_;
};

// The first and the last stored day of a code; empty when it has none.
struct StoredRange {
  std::string first, last;
};
StoredRange StoredRangeOf(AppDatabase& database, const std::string& code) {
  Recordset rows = database.query(
      "select min([date]),max([date]) from [dbo].[stockdata] where [stockcode]=?", {code});
  StoredRange range;
  if (!rows.isEOF()) range = {rows.text(0), rows.text(1)};
  rows.close();
  return range;
}

// Replaces the stored days the file gives, by code and date; a day the file does not give
// stays, unless the whole range is replaced: then each code's stored days from its first to
// its last given one go, and `deleted` counts those the file did not give. False when
// cancelled.
bool WritePrices(AppDatabase& database, std::map<std::string, std::vector<PriceDay>>& byCode,
                 PriceReplace replace, StudyProgress& progress, long long& deleted) {
  const auto names = StockNames(database);
  const int count = static_cast<int>(byCode.size());
  BatchDelete stored(database);
  for (auto& [code, days] : byCode) {
    const auto byDate = [](const PriceDay& a, const PriceDay& b) { return a.date < b.date; };
    if (!std::is_sorted(days.begin(), days.end(), byDate)) {
      std::sort(days.begin(), days.end(), byDate);
    }
    // Only a day within the code's stored range can be stored: a new code or days after its
    // last one (the usual update) delete nothing.
    const StoredRange range = StoredRangeOf(database, code);
    for (const PriceDay& day : days) {
      if (!range.first.empty() && day.date >= range.first && day.date <= range.last) {
        stored.add(code, day.date);
      }
    }
  }
  stored.flush();
  if (replace == PriceReplace::WholeRange) {
    for (const auto& [code, days] : byCode) {
      if (days.empty()) continue;
      deleted += database.execute(
          "delete from [dbo].[stockdata] where [stockcode]=? and [date]>=? and [date]<=?",
          {code, days.front().date, days.back().date});
    }
  }
  BatchInsert insert(database, "[dbo].[stockdata]([date],[stockcode],[stockname],[today],[count])",
                     {"text", "text", "text", "float8", "float8"});
  int done = 0;
  SqlParams values(5);
  for (const auto& [code, days] : byCode) {
    if (!progress.step(done++, count, code)) return false;
    const auto name = names.find(code);
    values[1] = code;
    values[2] = name == names.end() ? std::string() : name->second;
    for (const PriceDay& day : days) {
      values[0] = day.date;
      values[3] = day.close;
      values[4] = day.lots;
      insert.add(values);
    }
  }
  insert.flush();
  return progress.step(count, count, "");
}

// Writes the days in one transaction and tells the report; a selection without a day writes
// nothing.
void WriteInTransaction(AppDatabase& database, std::map<std::string, std::vector<PriceDay>>& byCode,
                        PriceReplace replace, StudyProgress& progress, ImportReport& report) {
  long long rows = 0;
  for (const auto& [code, days] : byCode) rows += static_cast<long long>(days.size());
  if (rows == 0) {
    report.error = "没有一天的价格可写入";
    return;
  }
  long long deleted = 0;
  WriteInOneTransaction(database, report, rows, [&](ImportReport& told) {
    PrepareSchema(database, std::nullopt);
    if (!WritePrices(database, byCode, replace, progress, deleted)) {
      told.error = "已取消, 数据库保持原样";
      told.cancelled = true;
      return false;
    }
    MarkDataUpdated(database, std::nullopt);
    return true;
  });
  if (report.written && replace == PriceReplace::WholeRange) {
    report.notes.push_back(
        Format("删除了 %lld 个文件没有的已存日期 (每只股票从文件的第一天到最后一天)", deleted));
  }
}

// The days of a day file: 32-byte records of the date (yyyymmdd), open, high, low and close in
// hundredths, the amount and the volume in shares. A record whose date does not exist, a second
// record of a day and a short tail are counted, not written.
std::vector<PriceDay> DayFileDays(std::string_view bytes, const std::string& since,
                                  long long& skipped) {
  constexpr std::size_t kRecord = 32;
  std::vector<PriceDay> days;
  days.reserve(bytes.size() / kRecord);
  if (bytes.size() % kRecord != 0) ++skipped;
  for (std::size_t at = 0; at + kRecord <= bytes.size(); at += kRecord) {
    const char* record = bytes.data() + at;
    const std::uint32_t date = GetUInt32LE(record);
    const std::chrono::year_month_day day{std::chrono::year(static_cast<int>(date / 10000)),
                                          std::chrono::month(date / 100 % 100),
                                          std::chrono::day(date % 100)};
    if (date < 19900101 || date > 21001231 || !day.ok()) {
      ++skipped;
      continue;
    }
    const std::string text = Format("%04u-%02u-%02u", date / 10000, date / 100 % 100, date % 100);
    if (!since.empty() && text < since) continue;
    if (!days.empty() && days.back().date >= text) {
      ++skipped;  // the terminal writes its days in order, each once
      continue;
    }
    const double close = GetUInt32LE(record + 16) * 0.01;
    const double volume = GetUInt32LE(record + 24);
    if (close <= 0) {
      ++skipped;  // a record without a price
      continue;
    }
    days.push_back({text, std::round(close * 100) / 100, std::round(volume / 100)});
  }
  return days;
}

// The day files of a folder by code, whatever the case of their names ("sh600000.day").
void AddFolderFiles(const std::filesystem::path& folder,
                    std::map<std::string, std::filesystem::path>& files) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = AsciiLower(entry.path().filename().string());
    const std::string code = name.size() == 12 ? name.substr(2, 6) : std::string();
    const bool digits =
        std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (name.size() == 12 && name.substr(8) == ".day" && digits) {
      files.try_emplace(code, entry.path());
    }
  }
}

}  // namespace

const std::vector<ImportColumn>& PriceImportColumns() {
  static const std::vector<ImportColumn> columns = {
      CodeColumn(),
      DayColumn(),
      // A volume of 0 is a suspended day.
      {"close", {"收盘", "close", "收盘价"}, ImportKind::Number, true, ImportBound::Positive},
      {"volume", {"成交量", "volume"}, ImportKind::Number, true, ImportBound::NotNegative},
  };
  return columns;
}

ImportReport ImportPrices(AppDatabase& database, const CsvText& csv, const ImportOptions& options,
                          StudyProgress& progress) {
  ImportReport report;
  ImportRows rows = CheckImportRows(csv, PriceImportColumns(), {0, 1});
  if (!AcceptRows(rows, options, report)) return report;
  std::map<std::string, std::vector<PriceDay>> byCode;
  for (const SqlParams& row : rows.rows) {
    byCode[TextOf(row[0])].push_back(
        {TextOf(row[1]), *NumberOf(row[2]), NumberOf(row[3]).value_or(0)});
  }
  WriteInTransaction(database, byCode, options.priceReplace, progress, report);
  return report;
}

ImportReport ImportDayFiles(AppDatabase& database, const TerminalFolders& folders,
                            const DayFileSelection& selection, StudyProgress& progress) {
  ImportReport report;
  std::map<std::string, std::filesystem::path> files;
  if (selection.codes.empty()) {
    // Every day file of a stock the stock table has (the terminal keeps indexes, funds and
    // bonds beside them); every one while the table is empty.
    AddFolderFiles(folders.shanghaiDays, files);
    AddFolderFiles(folders.shenzhenDays, files);
    AddFolderFiles(folders.beijingDays, files);
    std::map<std::string, std::string> names;
    try {
      names = StockNames(database);
    } catch (const DatabaseError&) {
      // A new database has no stock table yet: every day file is taken.
    }
    if (!names.empty()) {
      std::erase_if(files, [&](const auto& file) { return !names.contains(file.first); });
    }
  } else {
    for (const std::string& code : selection.codes) files[code] = DayFilePath(code, folders);
  }
  std::map<std::string, std::vector<PriceDay>> byCode;
  long long skipped = 0;
  for (const auto& [code, path] : files) {
    const auto bytes = ReadWholeFile(path);
    if (!bytes) {
      report.notes.push_back("文件未找到: " + path.string());
      continue;
    }
    byCode[code] = DayFileDays(*bytes, selection.since, skipped);
  }
  if (skipped > 0) {
    report.notes.push_back(
        Format("%lld 条记录的日期不存在、重复、没有价格或不完整, 未写入", skipped));
  }
  if (byCode.empty()) {
    report.error = "没有可读的日线文件";
    return report;
  }
  WriteInTransaction(database, byCode, selection.replace, progress, report);
  return report;
}

}  // namespace quillon
