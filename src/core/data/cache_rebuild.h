#pragma once

#include <functional>
#include <string>

#include "app/app_state.h"
#include "app/prompter.h"
#include "db/app_database.h"

namespace quillon {

// Rebuilds the stock and market caches from the database into the staging tables, rewrites
// data/stock.dat, data/market.dat and config.ini, and stamps the data with the refresh time (its
// date taken from the server when the login got one). A failing query is reported through the
// prompter and the rebuild goes on with what it has. The live tables are left to the hand-over.
// Returns the new stamp; setTitle, when given, receives the main window's new title.
std::string RebuildFromDatabase(AppDatabase& database, AppState& state, Prompter& prompter,
                                const std::function<void(const std::string&)>& setTitle = {});

// The stamp of a refresh made now: local time, with the server's date when it has 10 characters.
std::string DataStamp(const std::string& serverDate);

// "Quillon(数据日期:" + stamp + ")"
std::string MainWindowTitle(const std::string& dataDate);

}  // namespace quillon
