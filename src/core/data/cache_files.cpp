#include "data/cache_files.h"

#include <algorithm>
#include <optional>

#include "base/file_io.h"
#include "base/format.h"
#include "data/archive.h"

namespace quillon {
namespace {

constexpr std::size_t kSmallestRowBytes = 2;  // an empty array: its 16-bit count

std::string Describe(const std::filesystem::path& path) {
  return path.parent_path().filename().string() + "/" + path.filename().string();
}

// Empties a table whose first row does not have the expected number of elements.
void CheckFirstRow(const char* file, std::size_t expected, Table& table, CacheLoadReport& report) {
  if (table.empty() || table.front().size() == expected) return;
  report.problems.push_back(Format("data/%s: the first row has %zu elements instead of %zu; "
                                   "the table is left empty",
                                   file, table.front().size(), expected));
  table.clear();
}

void LoadTable(const std::filesystem::path& home, const char* file, std::int32_t rowCount,
               Table& table, CacheLoadReport& report) {
  if (rowCount == 0) return;
  const auto path = DataFilePath(home, file);
  const TableReadResult result = ReadTableFile(path, rowCount, table);
  if (result.opened && !result.error.empty()) {
    report.problems.push_back(Format("%s: %zu of %d rows read (%s)", Describe(path).c_str(),
                                     result.rowsRead, rowCount, result.error.c_str()));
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
    report.problems.push_back(
        Format("data/%s: %zu bytes instead of 4; no own stocks are loaded", kOwnStockCountFile,
               bytes->size()));
    return 0;
  }
}

}  // namespace

std::filesystem::path DataFilePath(const std::filesystem::path& home, const char* name) {
  return home / "data" / name;
}

TableReadResult ReadTableFile(const std::filesystem::path& path, std::int32_t rowCount,
                              Table& table) {
  TableReadResult result;
  table.clear();
  const auto bytes = ReadWholeFile(path);
  if (!bytes) return result;
  result.opened = true;
  const std::size_t wanted = rowCount > 0 ? static_cast<std::size_t>(rowCount) : 0;
  table.resize(std::min(wanted, bytes->size() / kSmallestRowBytes));
  ArchiveReader reader(*bytes);
  try {
    for (Row& row : table) {
      row = reader.readStringArray();
      ++result.rowsRead;
    }
  } catch (const ArchiveError& error) {
    result.error = error.what();
  }
  if (result.error.empty() && table.size() < wanted) {
    result.error = Format("the file is too short for %zu rows", wanted);
  }
  return result;
}

bool WriteTableFile(const std::filesystem::path& path, const Table& table,
                    std::error_code& error) {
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
  CheckFirstRow(kIndustryFile, kIndustryRowSize, tables.industryTable, report);
  LoadTable(home, kMarketFile, settings.marketRowCount, tables.marketFigures, report);
  CheckFirstRow(kMarketFile, kMarketRowSize, tables.marketFigures, report);
  return report;
}

}  // namespace quillon
