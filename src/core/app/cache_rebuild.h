#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/base/prompter.h"
#include "core/db/app_database.h"
#include "core/login/server_parameters.h"
#include "core/state/app_state.h"

namespace quillon {

// What a refresh achieved. A cache file is replaced only when its own query succeeded; the new
// stamp is written only when every part succeeded, so a failed part is tried again at the next
// start.
struct RefreshResult {
  bool stockRefreshed = false;   // data/stock.dat replaced from the stock view
  bool marketRefreshed = false;  // data/market.dat replaced from the market figures
  // The market table lacks the columns of the data year: data/market.dat is emptied, so that
  // no figures of another year show under this year's titles.
  bool marketCleared = false;
  // The database has no index figures (an empty market table): the index rows hold their
  // labels only, the rows computed from the stocks stand in for them.
  bool noIndexFigures = false;
  bool stamped = false;  // config.ini holds the new stamp
  std::string stamp;     // the new stamp, when stamped
  std::vector<std::string> errors;
  // The price store brought up to date with the files and the database: its codes with prices,
  // and what could not be read or written (the caches and the stamp do not depend on it).
  int priceCodes = 0;
  std::string pricesProblem;

  bool complete() const { return stamped; }
};

// Rebuilds the stock and market caches from the database into the staging tables, replaces
// data/stock.dat and data/market.dat, and stamps the data with the refresh time (its date taken
// from the server when the login got one). A failing query is reported through the prompter and
// leaves its file, its staging table (empty) and its count in config.ini as they were; the
// other part still runs. config.ini is written last. The live tables are left to the hand-over.
// setTitle, when given, receives the main window's new title.
RefreshResult RebuildFromDatabase(AppDatabase& database, AppState& state, Prompter& prompter,
                                  const std::function<void(const std::string&)>& setTitle = {});

// How a refresh reaches the open panels: whether each is open, and how it takes the new rows
// over itself on its own thread (the refresh waits until it has).
struct RefreshTargets {
  std::function<bool()> screeningPanelOpen = [] { return false; };
  std::function<void()> screeningTakeOver = [] {};
  std::function<bool()> marketPanelOpen = [] { return false; };
  std::function<void()> marketTakeOver = [] {};
  std::function<void(const std::string&)> setTitle = [](const std::string&) {};
  // Off where a login has just read the server's parameter row (the start-up worker).
  bool readServerParameters = true;
};

// The one refresh path: the server's parameter row (its date and data year; when it cannot be
// read the login's values stay), the rebuild, then the hand-over of every part it refreshed, to
// an open panel or straight into the live table, and last the home's price store brought up to
// date. A part that failed keeps the live rows.
RefreshResult RefreshFromServer(AppDatabase& database, AppState& state, Prompter& prompter,
                                const RefreshTargets& targets = {});

// The stamp of a refresh made now: local time, with the server's date when it has 10 characters.
std::string DataStamp(const std::string& serverDate);

// "Quillon(数据日期:" + stamp + ")"
std::string MainWindowTitle(const std::string& dataDate);

}  // namespace quillon
