#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/db/app_database.h"

namespace quillon {

// The averaging windows of the turnover rates, in the order of the chart's columns.
inline constexpr std::array<const char*, 7> kTurnoverWindows = {"7",   "15",  "30", "90",
                                                                "120", "250", "360"};
inline constexpr std::size_t kTurnoverPoints = 20;

using TurnoverSeries = std::array<std::vector<float>, kTurnoverWindows.size()>;

// A stock's average turnover rates per window, oldest first, each to two decimals; rows of
// another window are ignored.
TurnoverSeries ReadTurnover(AppDatabase& database, const std::string& code);

// Exactly twenty values: the newest twenty of a longer series, a shorter one led by copies of
// its first value. A series without values stays empty (there is nothing to copy).
std::vector<float> LastTwenty(std::vector<float> series);

}  // namespace quillon
