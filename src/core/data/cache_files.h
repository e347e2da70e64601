#pragma once

#include <filesystem>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/data/data_tables.h"
#include "core/home/app_settings.h"
#include "core/home/home_folder.h"

namespace quillon {

inline constexpr const char* kStockFile = "stock.dat";
inline constexpr const char* kIndustryFile = "trade.dat";
inline constexpr const char* kMarketFile = "market.dat";
inline constexpr const char* kOwnStockFile = "ownstock.dat";
inline constexpr const char* kOwnStockCountFile = "ownstockcount.dat";

inline constexpr std::size_t kStockRowSize = 261;
inline constexpr std::size_t kIndustryRowSize = 36;
inline constexpr std::size_t kMarketRowSize = 13;
inline constexpr std::size_t kOwnStockRowSize = 5;

struct TableReadResult {
  bool opened = false;
  std::size_t rowsRead = 0;
  std::string error;  // why reading stopped early; empty when every row was read
};

// Reads up to the row count of string arrays into the table. Reading stops at the first row the
// file cannot deliver: the table holds the rows read so far. A count the file cannot possibly
// hold (every row takes at least two bytes) is never allocated.
// As a row count: every row the file holds, to its end.
inline constexpr std::int32_t kEveryRow = std::numeric_limits<std::int32_t>::max();
TableReadResult ReadTableFile(const std::filesystem::path& path, std::int32_t rowCount,
                              Table& table);

// The same over a file's bytes (the result counts as opened).
TableReadResult DecodeTableBytes(std::string_view bytes, std::int32_t rowCount, Table& table);

// Writes every row, replacing the file whole.
bool WriteTableFile(const std::filesystem::path& path, const Table& table, std::error_code& error);

// What the start-up load noticed: files that ended early or were discarded. The program itself
// stays silent about these; the command line reports them.
struct CacheLoadReport {
  std::vector<std::string> problems;
};

// The start-up load: own stocks (count from "ownstockcount.dat"), then stock, industry and market
// tables, each only when its count is above zero, and then with every row its file holds (a
// count behind its file is told); a table whose first row has the wrong number of
// elements is emptied (the stock table's is not checked). Missing files leave their tables empty.
CacheLoadReport LoadCacheFiles(const std::filesystem::path& home, AppSettings& settings,
                               DataTables& tables);

}  // namespace quillon
