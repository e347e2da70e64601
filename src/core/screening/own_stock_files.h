#pragma once

#include <filesystem>
#include <system_error>

#include "app/app_settings.h"
#include "data/table.h"

namespace quillon {

// Rewrites data/ownstock.dat (every row) and data/ownstockcount.dat (their number) together:
// both are written to temporary files first and then put in place, so a failure leaves both
// as they were. Then sets the own-stock count of the settings record and rewrites config.ini.
bool WriteOwnStockFiles(const std::filesystem::path& home, const Table& ownStocks,
                        AppSettings& settings, std::error_code& error);

}  // namespace quillon
