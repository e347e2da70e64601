#pragma once

#include <optional>
#include <string>

#include "core/db/app_database.h"
#include "core/state/app_state.h"

namespace quillon {

// What the login and the refresh say of a database that has no data yet (no parameter row, or
// one without a data stamp, or no stocks).
inline constexpr const char* kNoDataYet = "数据库中还没有数据, 请先导入";

// The server's parameter row ("inuse"): whether it is being updated, when its data last
// changed, the published program version, the server's date and the data year.
struct ServerParameters {
  bool updating = false;
  std::string updateTime;
  int version = 0;
  std::string date;  // the first ten characters of curtime
  std::string yearText;
};

// The row, or nothing when the table has none. Database failures are DatabaseError.
std::optional<ServerParameters> ReadServerParameters(AppDatabase& database);
// Into the login values and the settings record's data year (in memory), as a login takes them;
// a row that names no data year yet leaves the home's.
void ApplyServerParameters(const ServerParameters& parameters, AppState& state);

}  // namespace quillon
