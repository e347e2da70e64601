#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/data/table.h"
#include "core/db/app_database.h"

namespace quillon {

// The growth tables a stock's rows are shown from, by the names the command line gives them:
// "monthly" (Week52Top by year and month), "recent" (its 最近 row, year 888), "sixty"
// (Week52Top2) and "beta" (Week52Top3).
const std::vector<std::string>& GrowthTableNames();

// A stock's rows of a named growth table in date order, after a row of the column names; the
// figures are written "%f". Database failures are DatabaseError; an unknown name is
// std::invalid_argument.
Table GrowthTableRows(AppDatabase& database, std::string_view table, const std::string& code);

}  // namespace quillon
