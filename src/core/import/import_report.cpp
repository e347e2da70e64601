/*
 * Builds the user's text for an import report and holds the steps most imports share. It opens or
 * reads a file after refusing pipes and devices, records refused rows, and decides whether counted
 * rows may be written. It also wraps the writing in one transaction, so a report shows written
 * rows only after a commit.
 */
#include "core/import/import_report.h"

#include "core/base/file_io.h"
#include "core/base/format.h"
#include "core/db/database_error.h"
#include "core/import/import_stream.h"

namespace quillon {

std::string ImportReportText(const ImportReport& report, const std::string& what) {
  // Up to 20 refused lines are listed. The total appears only beyond 20: with 1500 bad rows, 20
  // are shown, 1000 are kept by AddBadLine, and the line reads 共 1500.
  constexpr std::size_t kShownLines = 20;
  std::string text;
  if (report.written) {
    text = Format("%s: 写入 %lld 行", what.c_str(), report.rowsWritten);
    if (report.badCount > 0) text += Format(", 跳过 %lld 行", report.badCount);
    if (report.dataYear) text += Format(", 数据年份 %d", *report.dataYear);
  } else {
    text = Format("%s: 没有写入任何数据", what.c_str());
    if (!report.error.empty()) text += ": " + report.error;
    if (report.badCount > 0) text += Format(" (%lld 行有错)", report.badCount);
  }
  text += "\n";
  for (std::size_t i = 0; i < report.bad.size() && i < kShownLines; ++i) {
    text += Format("第 %d 行: %s\n", report.bad[i].line, report.bad[i].reason.c_str());
  }
  if (report.badCount > static_cast<long long>(kShownLines)) {
    text += Format("…… 共 %lld 行有错\n", report.badCount);
  }
  for (const std::string& note : report.notes) text += note + "\n";
  return text;
}

namespace {

// A pipe or a device would be read until it ends, which may be never.
bool RefuseIrregular(const std::filesystem::path& file, ImportReport& report) {
  // The error_code overloads do not throw; a path whose status cannot be read counts as missing,
  // and the read that follows reports it.
  std::error_code error;
  if (std::filesystem::exists(file, error) && !std::filesystem::is_regular_file(file, error)) {
    report.error = file.string() + " 不是普通文件";
    return true;
  }
  return false;
}

}  // namespace

std::optional<CsvText> ReadImportFile(const std::filesystem::path& file, TextEncoding encoding,
                                      ImportReport& report) {
  if (RefuseIrregular(file, report)) return std::nullopt;
  const auto bytes = ReadWholeFile(file);
  if (!bytes) {
    report.error = "无法读取 " + file.string();
    return std::nullopt;
  }
  return ReadCsvText(*bytes, encoding);
}

std::unique_ptr<CsvSource> OpenImportFile(const std::filesystem::path& file, TextEncoding encoding,
                                          ImportReport& report) {
  if (RefuseIrregular(file, report)) return nullptr;
  // Any exception from opening becomes a plain read error; OpenCsvFile may also have set the error
  // itself.
  try {
    return OpenCsvFile(file, encoding, report.error);
  } catch (const std::exception&) {
    report.error = "无法读取 " + file.string();
    return nullptr;
  }
}

void WriteInOneTransaction(AppDatabase& database, ImportReport& report, long long rows,
                           const std::function<bool(ImportReport&)>& write) {
  try {
    AppDatabase::Transaction transaction(database);
    if (!write(report)) return;  // cancelled: the transaction rolls back
    transaction.commit();
  } catch (const DatabaseError& error) {
    report.error = DatabaseFailureText(error.what());
    report.dataYear.reset();
    return;
  }
  // Reached only after a commit; the cancel path returned earlier with written still false.
  report.written = true;
  report.rowsWritten = rows;
}

void ReportCancelled(ImportReport& report) {
  report.error = "已取消, 数据库保持原样";
  report.cancelled = true;
}

void AddBadLine(ImportReport& report, int line, std::string reason) {
  // The count keeps rising past 1000 so the text can give the true total.
  constexpr std::size_t kKeptBadLines = 1000;
  ++report.badCount;
  if (report.bad.size() < kKeptBadLines) report.bad.push_back({line, std::move(reason)});
}

bool AcceptCounts(ImportReport& report, long long goodRows, const ImportOptions& options) {
  // Bad rows are refused first, even when good rows exist, unless the options skip them.
  if (report.badCount > 0 && !options.skipBad) {
    report.error = "文件有错的行 (选择跳过有错的行, 命令行用 --skip-bad, 就只写入正确的行)";
    return false;
  }
  if (goodRows == 0) {
    // Nothing to write: the update time stays, or every user would refresh for nothing.
    report.error = report.badCount == 0 ? "文件没有数据行" : "没有一行是正确的";
    return false;
  }
  return true;
}

bool AcceptRows(const ImportRows& rows, const ImportOptions& options, ImportReport& report) {
  // The bad lines are counted before a file error, so the report shows both.
  for (const BadLine& bad : rows.bad) AddBadLine(report, bad.line, bad.reason);
  if (!rows.fileError.empty()) {
    report.error = rows.fileError;
    return false;
  }
  return AcceptCounts(report, static_cast<long long>(rows.rows.size()), options);
}

}  // namespace quillon
