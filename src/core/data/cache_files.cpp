#include "core/data/cache_files.h"

#include <algorithm>
#include <optional>
#include <thread>

#include "core/base/file_io.h"
#include "core/base/format.h"
#include "core/data/archive.h"
#include "core/data/industry_years.h"

namespace quillon {
namespace {

constexpr std::size_t kSmallestRowBytes = 2;  // an empty array: its 16-bit count

std::string Describe(const std::filesystem::path& path) {
  return path.parent_path().filename().string() + "/" + path.filename().string();
}

// Empties a table whose first row does not have the expected number of elements.
void CheckFirstRow(const char* file, std::size_t expected, Table& table, CacheLoadReport& report) {
  if (table.empty() || table.front().size() == expected) return;
  report.problems.push_back(
      Format("data/%s: the first row has %zu elements instead of %zu; "
             "the table is left empty",
             file, table.front().size(), expected));
  table.clear();
}

// Loads every row the file holds when the count is above zero. The count and its file are
// written one after the other; a write stopped between them leaves the file ahead of its count,
// and the file, always written whole, is what holds the user's data.
void LoadTable(const std::filesystem::path& home, const char* file, std::int32_t rowCount,
               Table& table, CacheLoadReport& report) {
  if (rowCount <= 0) return;
  const auto path = DataFilePath(home, file);
  TableReadResult result = ReadTableFile(path, kEveryRow, table);
  if (!result.opened) return;
  const auto counted = static_cast<std::size_t>(rowCount);
  if (result.error.empty() && result.rowsRead < counted) {
    result.error = Format("the file is too short for %d rows", rowCount);
  }
  if (!result.error.empty()) {
    report.problems.push_back(Format("%s: %zu of %d rows read (%s)", Describe(path).c_str(),
                                     result.rowsRead, rowCount, result.error.c_str()));
  } else if (result.rowsRead > counted) {
    report.problems.push_back(Format("%s: %zu rows, more than the %d counted; all are loaded",
                                     Describe(path).c_str(), result.rowsRead, rowCount));
  }
}

// "ownstockcount.dat" holds the row count of "ownstock.dat" as a 32-bit integer.
std::optional<std::int32_t> ReadOwnStockCount(const std::filesystem::path& home,
                                              CacheLoadReport& report) {
  const auto bytes = ReadWholeFile(DataFilePath(home, kOwnStockCountFile));
  if (!bytes) return std::nullopt;
  ArchiveReader reader(*bytes);
  try {
    return static_cast<std::int32_t>(reader.readUInt32());
  } catch (const ArchiveError&) {
    report.problems.push_back(Format("data/%s: %zu bytes instead of 4; no own stocks are loaded",
                                     kOwnStockCountFile, bytes->size()));
    return 0;
  }
}

// Decodes the rows that start at the given offsets, already checked to be complete.
void DecodeRows(std::string_view bytes, const std::vector<std::size_t>& rowStarts, Table& table) {
  const auto decode = [&](std::size_t from, std::size_t to) {
    if (from == to) return;
    ArchiveReader reader(bytes.substr(rowStarts[from]));
    for (std::size_t row = from; row < to; ++row) table[row] = reader.readStringArray();
  };
  constexpr std::size_t kRowsWorthAThread = 512;
  const std::size_t rows = rowStarts.size();
  if (rows < kRowsWorthAThread || std::thread::hardware_concurrency() < 2) {
    decode(0, rows);
    return;
  }
  std::thread helper(decode, rows / 2, rows);
  decode(0, rows / 2);
  helper.join();
}

}  // namespace

TableReadResult ReadTableFile(const std::filesystem::path& path, std::int32_t rowCount,
                              Table& table) {
  table.clear();
  const auto bytes = ReadWholeFile(path);
  if (!bytes) return {};
  return DecodeTableBytes(*bytes, rowCount, table);
}

TableReadResult DecodeTableBytes(std::string_view bytes, std::int32_t rowCount, Table& table) {
  TableReadResult result;
  result.opened = true;
  table.clear();
  const std::size_t wanted = rowCount > 0 ? static_cast<std::size_t>(rowCount) : 0;
  // No file holds more rows than it has bytes for an empty row each.
  const std::size_t limit = std::min(wanted, bytes.size() / kSmallestRowBytes);

  // A first pass finds where each row starts and where the file stops delivering rows; the
  // complete rows are then decoded, on two threads when there are enough of them. The table
  // is sized by the rows found, never by the file's size: a bound of empty rows would cost more
  // than the rows themselves.
  std::vector<std::size_t> rowStarts;
  if (rowCount != kEveryRow) rowStarts.reserve(limit);
  ArchiveReader scanner(bytes);
  try {
    while (rowStarts.size() < limit && !(rowCount == kEveryRow && scanner.atEnd())) {
      const std::size_t start = scanner.offset();
      scanner.skipStringArray();
      rowStarts.push_back(start);
    }
  } catch (const ArchiveError& error) {
    result.error = error.what();
  }
  // Rows the file does not hold are not shown: a count ahead of its file (a write that stopped
  // between the data and its count) shows the rows there are, not empty ones.
  table = Table(rowStarts.size());
  DecodeRows(bytes, rowStarts, table);
  result.rowsRead = rowStarts.size();
  if (result.error.empty() && table.size() < wanted && rowCount != kEveryRow) {
    result.error = Format("the file is too short for %zu rows", wanted);
  }
  if (result.error.empty() && rowCount == kEveryRow && !scanner.atEnd()) {
    result.error = Format("%zu bytes after the last whole row", scanner.remaining());
  }
  return result;
}

bool WriteTableFile(const std::filesystem::path& path, const Table& table, std::error_code& error) {
  ArchiveWriter writer;
  for (const Row& row : table) writer.writeStringArray(row);
  return WriteFileAtomically(path, writer.bytes(), error);
}

CacheLoadReport LoadCacheFiles(const std::filesystem::path& home, AppSettings& settings,
                               DataTables& tables) {
  CacheLoadReport report;
  if (const auto ownCount = ReadOwnStockCount(home, report)) {
    settings.ownStockCount = *ownCount;
    LoadTable(home, kOwnStockFile, settings.ownStockCount, tables.ownStockList, report);
    CheckFirstRow(kOwnStockFile, kOwnStockRowSize, tables.ownStockList, report);
  }
  LoadTable(home, kStockFile, settings.stockCount, tables.stockTable, report);
  LoadTable(home, kIndustryFile, settings.tradeCount, tables.industryTable, report);
  tables.industryYear =
      ReadIndustryYear(DataFilePath(home, kIndustryFile).parent_path()).value_or(0);
  CheckFirstRow(kIndustryFile, kIndustryRowSize, tables.industryTable, report);
  LoadTable(home, kMarketFile, settings.marketRowCount, tables.marketFigures, report);
  CheckFirstRow(kMarketFile, kMarketRowSize, tables.marketFigures, report);
  return report;
}

}  // namespace quillon
