#include "core/import/price_import.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>

#include "core/base/calendar.h"
#include "core/base/file_io.h"
#include "core/base/format.h"
#include "core/base/little_endian.h"
#include "core/db/database_error.h"
#include "core/db/schema.h"
#include "core/history/stockdata_prices.h"
#include "core/history/terminal_paths.h"
#include "core/import/import_stream.h"
#include "core/import/stock_import.h"

namespace quillon {
namespace {

std::map<std::string, std::string> StockNames(AppDatabase& database) {
  std::map<std::string, std::string> names;
  Recordset rows = database.query("select code,name from stockinfo");
  for (; !rows.isEOF(); rows.moveNext()) names[rows.text("code")] = rows.text("name");
  return names;
}

// Stored days deleted by their code and date, many at a time. PostgreSQL takes the keys as two
// arrays; the others a statement of many "code and date" terms joined by "or", which every
// server understands and SQLite looks up term by term in the index, whatever the codes' order.
class BatchDelete {
 public:
  explicit BatchDelete(AppDatabase& database)
      : database_(database),
        arrays_(database.dialect() == SqlDialect::Postgres),
        rows_(arrays_ ? 20000 : 200),
        full_(database.prepare(statement(rows_))) {}

  void add(const std::string& code, const std::string& date) {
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
      for (std::size_t i = 0; i < dates_.size(); ++i) {
        params.emplace_back(codes_[i]);
        params.emplace_back(dates_[i]);
      }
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
    std::string terms = "([stockcode]=? and [date]=?)";
    for (std::size_t r = 1; r < rows; ++r) terms += " or ([stockcode]=? and [date]=?)";
    return "delete from [dbo].[stockdata] where " + terms;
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
  std::vector<std::string> codes_, dates_;
};

std::string WholeRangeNote(long long deleted) {
  return Format("删除了 %lld 个文件没有的已存日期 (每只股票从文件的第一天到最后一天)", deleted);
}

// The first and the last stored day of a code; empty when it has none.
struct StoredRange {
  std::string first, last;
  bool holds(const std::string& date) const {
    return !first.empty() && date >= first && date <= last;
  }
};
StoredRange StoredRangeOf(AppDatabase& database, const std::string& code) {
  Recordset rows = database.query(
      "select min([date]),max([date]) from [dbo].[stockdata] where [stockcode]=?", {code});
  StoredRange range;
  if (!rows.isEOF()) range = {rows.text(0), rows.text(1)};
  rows.close();
  return range;
}

// Writes daily prices (rows of code, date, close and 手) into stockdata, replacing the stored
// day of each code and date given; a day not given stays. A code's stored range is looked up
// before its first row is written: only a day within it can be stored, so a new code or days
// after its last one (the usual update) delete nothing.
class PriceWriter {
 public:
  explicit PriceWriter(AppDatabase& database)
      : database_(database),
        names_(StockNames(database)),
        stored_(database),
        insert_(
            database,
            "[dbo].[stockdata]([date],[stockcode],[stockname],[today],[count],[open],[high],"
            "[low],[amount])",
            {"text", "text", "text", "float8", "float8", "float8", "float8", "float8", "float8"}) {}

  // Rows whose keys repeat no row written before: their stored days go, then they are written.
  void write(const std::vector<SqlParams>& rows) {
    deleteGiven(rows);
    insert(rows);
  }

  void deleteGiven(const std::vector<SqlParams>& rows) {
    for (const SqlParams& row : rows) {
      const auto& date = std::get<std::string>(row[1]);
      if (codeOf(row).range.holds(date)) stored_.add(current_->code, date);
    }
    stored_.flush();
  }

  // Rows of code, date, close, volume, then open, high, low and amount where given.
  void insert(const std::vector<SqlParams>& rows) {
    SqlParams values(9);
    for (const SqlParams& row : rows) {
      const Code& code = codeOf(row);
      values[0] = row[1];
      values[1] = code.code;
      values[2] = code.name;
      values[3] = row[2];
      values[4] = NumberOf(row[3]).value_or(0);
      for (std::size_t field = 4; field < 8; ++field) {
        values[field + 1] = field < row.size() ? row[field] : SqlParam();
      }
      insert_.add(values);
    }
  }

  // Every code written, for the price store to read again.
  std::vector<std::string> writtenCodes() const {
    std::vector<std::string> codes;
    codes.reserve(codes_.size());
    for (const auto& [code, known] : codes_) codes.push_back(code);
    return codes;
  }

  // A code's stored days from its first to its last given one go, before its rows are written.
  long long clearRange(const std::string& code, const std::string& first, const std::string& last) {
    return database_.execute(
        "delete from [dbo].[stockdata] where [stockcode]=? and [date]>=? and [date]<=?",
        {code, first, last});
  }

  void flush() { insert_.flush(); }

 private:
  struct Code {
    std::string code, name;
    StoredRange range;
  };
  // The code of a row, its name and stored range; the same as the row before's, mostly.
  const Code& codeOf(const SqlParams& row) {
    const auto& code = std::get<std::string>(row[0]);
    if (current_ != nullptr && current_->code == code) return *current_;
    auto [at, isNew] = codes_.try_emplace(code);
    if (isNew) {
      const auto name = names_.find(code);
      at->second = {code, name == names_.end() ? std::string() : name->second,
                    StoredRangeOf(database_, code)};
    }
    current_ = &at->second;
    return *current_;
  }

  AppDatabase& database_;
  std::map<std::string, std::string> names_;
  std::map<std::string, Code> codes_;
  const Code* current_ = nullptr;
  BatchDelete stored_;
  BatchInsert insert_;
};

// A prices file's rows, written as they come. Replacing each code's whole range needs the
// file's keys in importkeys: the stored days of the range the file does not give go at the end.
class PriceFileWriter final : public RowWriter {
 public:
  PriceFileWriter(AppDatabase& database, PriceReplace replace)
      : database_(database), replace_(replace) {}

  bool needsKeyTable() const override { return replace_ == PriceReplace::WholeRange; }

  void begin(bool /*keyTable*/) override {
    PrepareSchema(database_, std::nullopt);
    prices_.emplace(database_);
    given_.clear();
  }

  void write(std::vector<SqlParams>& rows) override {
    prices_->write(rows);
    if (replace_ != PriceReplace::WholeRange) return;
    for (const SqlParams& row : rows) {
      const auto& date = std::get<std::string>(row[1]);
      auto [range, isNew] = given_.try_emplace(std::get<std::string>(row[0]), date, date);
      range->second.first = std::min(range->second.first, date);
      range->second.second = std::max(range->second.second, date);
    }
  }

  bool finish(ImportReport& report, StudyProgress& /*progress*/) override {
    prices_->flush();
    RecordPriceChanges(database_, prices_->writtenCodes());
    if (replace_ == PriceReplace::WholeRange) {
      long long deleted = 0;
      for (const auto& [code, range] : given_) {
        deleted += database_.execute(
            std::string("delete from [dbo].[stockdata] where [stockcode]=? and [date]>=? and "
                        "[date]<=? and not exists (select 1 from ") +
                KeyLog::kTable +
                " k where k.code=[stockdata].[stockcode] and k.date=[stockdata].[date])",
            {code, range.first, range.second});
      }
      report.notes.push_back(WholeRangeNote(deleted));
    }
    MarkDataUpdated(database_, std::nullopt);
    return true;
  }

 private:
  AppDatabase& database_;
  PriceReplace replace_;
  std::optional<PriceWriter> prices_;
  std::map<std::string, std::pair<std::string, std::string>> given_;  // each code's first, last
};

// The days of a day file as rows of code, date, close and 手: 32-byte records of the date
// (yyyymmdd), open, high, low and close in hundredths, the amount and the volume in shares. A
// record whose date does not exist, a second record of a day and a short tail are counted, not
// written.
std::vector<SqlParams> DayFileRows(const std::string& code, std::string_view bytes,
                                   const std::string& since, long long& skipped) {
  constexpr std::size_t kRecord = 32;
  std::vector<SqlParams> days;
  days.reserve(bytes.size() / kRecord);
  if (bytes.size() % kRecord != 0) ++skipped;
  std::string last;
  for (std::size_t at = 0; at + kRecord <= bytes.size(); at += kRecord) {
    const char* record = bytes.data() + at;
    const std::uint32_t date = GetUInt32LE(record);
    if (date < 19900101 || date > 21001231 || !DateOfNumber(date).ok()) {
      ++skipped;
      continue;
    }
    std::string text = Format("%04u-%02u-%02u", date / 10000, date / 100 % 100, date % 100);
    if (!since.empty() && text < since) continue;
    if (!last.empty() && last >= text) {
      ++skipped;  // the terminal writes its days in order, each once
      continue;
    }
    const auto price = [&](std::size_t offset) {
      return std::round(GetUInt32LE(record + offset) * 0.01 * 100) / 100;
    };
    const double close = price(16);
    const double volume = GetUInt32LE(record + 24);
    if (close <= 0) {
      ++skipped;  // a record without a price
      continue;
    }
    last = text;
    float amount = 0;
    std::memcpy(&amount, record + 20, sizeof amount);
    days.push_back({code, std::move(text), close, std::round(volume / 100), price(4), price(8),
                    price(12), static_cast<double>(amount)});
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
      // What a chart shows of the day besides: kept when the file gives it.
      // A suspended day may give 0 for them, as the day files do.
      {"open", {"开盘", "open", "开盘价"}, ImportKind::Number, false, ImportBound::NotNegative},
      {"high", {"最高", "high", "最高价"}, ImportKind::Number, false, ImportBound::NotNegative},
      {"low", {"最低", "low", "最低价"}, ImportKind::Number, false, ImportBound::NotNegative},
      {"amount", {"成交额", "amount"}, ImportKind::Number, false, ImportBound::NotNegative},
  };
  return columns;
}

ImportReport ImportPrices(AppDatabase& database, CsvInput csv, const ImportOptions& options,
                          StudyProgress& progress) {
  ImportReport report;
  PriceFileWriter writer(database, options.priceReplace);
  ImportInOnePass(database, csv.source(), {PriceImportColumns(), {0, 1}, nullptr}, options,
                  "日线价格", progress, writer, report);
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
  std::erase_if(files, [&](const auto& file) {
    std::error_code error;
    if (std::filesystem::is_regular_file(file.second, error)) return false;
    report.notes.push_back("文件未找到: " + file.second.string());
    return true;
  });
  if (files.empty()) {
    report.error = "没有可读的日线文件";
    return report;
  }
  // One code's days at a time: memory holds one day file.
  long long skipped = 0;
  long long rows = 0;
  long long deleted = 0;
  try {
    WriteInOneTransaction(database, report, 0, [&](ImportReport& told) {
      PrepareSchema(database, std::nullopt);
      PriceWriter prices(database);
      int done = 0;
      for (const auto& [code, path] : files) {
        if (!progress.step(done++, static_cast<int>(files.size()), code)) {
          ReportCancelled(told);
          return false;
        }
        const auto bytes = ReadWholeFile(path);
        if (!bytes) {
          told.notes.push_back("无法读取 " + path.string());
          continue;
        }
        const std::vector<SqlParams> days = DayFileRows(code, *bytes, selection.since, skipped);
        if (days.empty()) continue;
        // The given days first, so that the range counts only the days the file lacks.
        prices.deleteGiven(days);
        if (selection.replace == PriceReplace::WholeRange) {
          deleted += prices.clearRange(code, std::get<std::string>(days.front()[1]),
                                       std::get<std::string>(days.back()[1]));
        }
        prices.insert(days);
        rows += static_cast<long long>(days.size());
      }
      if (rows == 0) {
        told.error = "没有一天的价格可写入";
        return false;
      }
      prices.flush();
      RecordPriceChanges(database, prices.writtenCodes());
      MarkDataUpdated(database, std::nullopt);
      if (progress.step(static_cast<int>(files.size()), static_cast<int>(files.size()), "")) {
        return true;
      }
      ReportCancelled(told);
      return false;
    });
  } catch (const std::bad_alloc&) {
    report.error = kOutOfMemoryText;
  }
  if (skipped > 0) {
    report.notes.push_back(
        Format("%lld 条记录的日期不存在、重复、没有价格或不完整, 未写入", skipped));
  }
  if (report.written) {
    report.rowsWritten = rows;
    if (selection.replace == PriceReplace::WholeRange)
      report.notes.push_back(WholeRangeNote(deleted));
  }
  return report;
}

}  // namespace quillon
