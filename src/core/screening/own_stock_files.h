#pragma once

#include <string>
#include <system_error>

#include "core/data/table.h"
#include "core/state/app_state.h"

namespace quillon {

enum class OwnStockSave {
  Saved,
  FilesFailed,     // ownstock.dat and ownstockcount.dat are as they were
  SettingsFailed,  // both own-stock files were replaced, config.ini was not
};

// Rewrites data/ownstock.dat (every row) and data/ownstockcount.dat (their number) together:
// both are written to temporary files first and then put in place, so a failure leaves both
// as they were. Then sets the own-stock count of the settings record and rewrites config.ini.
OwnStockSave WriteOwnStockFiles(AppState& state, const Table& ownStocks, std::error_code& error);

// What the user is told when a save failed.
std::string OwnStockSaveMessage(OwnStockSave outcome, const std::error_code& error);

}  // namespace quillon
