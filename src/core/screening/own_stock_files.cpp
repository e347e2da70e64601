#include "screening/own_stock_files.h"

#include "base/file_io.h"
#include "data/archive.h"
#include "data/cache_files.h"

namespace quillon {

bool WriteOwnStockFiles(const std::filesystem::path& home, const Table& ownStocks,
                        AppSettings& settings, std::error_code& error) {
  ArchiveWriter rows;
  for (const Row& row : ownStocks) rows.writeStringArray(row);
  ArchiveWriter count;
  count.writeUInt32(static_cast<std::uint32_t>(ownStocks.size()));
  if (!WriteFilesAtomically({{DataFilePath(home, kOwnStockFile), rows.bytes()},
                             {DataFilePath(home, kOwnStockCountFile), count.bytes()}},
                            error)) {
    return false;
  }
  // The settings record keeps the count too, and is always written whole.
  settings.ownStockCount = static_cast<std::int32_t>(ownStocks.size());
  return WriteAppSettings(home, settings, error);
}

}  // namespace quillon
