#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>

#include "core/data/data_tables.h"
#include "core/data/table_lock.h"
#include "core/home/app_settings.h"
#include "core/home/home_folder.h"
#include "core/lists/report_list.h"
#include "core/state/login_info.h"

namespace quillon {

// The program's shared state, created once by a front end and passed by reference: two states on
// two home folders can live side by side.
struct AppState {
  explicit AppState(HomeFolder homeFolder) : home(std::move(homeFolder)) {}
  // Reads the folder's quillon.ini.
  explicit AppState(const std::filesystem::path& homeFolder) : home(homeFolder) {}

  const HomeFolder home;
  AppSettings settings;
  std::mutex settingsMutex;  // the start-up worker and the window both rewrite config.ini
  LoginInfo login;
  std::string currentCode;  // the stock last clicked in the screening panel's stock list
  DataTables tables;
  TableLocks locks;
  std::atomic<int> startupDone{1};  // 0 while the start-up worker runs
  ReportSortState listSort;         // shared by every report list
};

// Start-up: reads the settings record and sets the data year text from it.
void ReadStartupSettings(AppState& state);

// Changes the settings record and rewrites config.ini whole, one writer at a time. The change
// stays in memory when the file cannot be written.
bool UpdateAppSettings(AppState& state, const std::function<void(AppSettings&)>& change,
                       std::error_code& error);

}  // namespace quillon
