#pragma once

#include <filesystem>
#include <optional>
#include <system_error>

#include "core/data/table.h"

namespace quillon {

// The industry list's rows (data/trade.dat) keep their 36 texts: the industry, five averages,
// then five measures of six years each, newest first, from four to nine years before the data
// year they were written for. That year is kept beside them, in data/trade.year, so that after
// the data year moves each figure still stands under its own year.
inline constexpr const char* kIndustryYearFile = "trade.year";
inline constexpr std::size_t kIndustryAverages = 5;
inline constexpr std::size_t kIndustryMeasures = 5;
inline constexpr std::size_t kIndustryYears = 6;

// The data year the industry rows of a data folder were written for; none for a file of before
// the year was kept (taken as the current one), or a file that does not hold a year.
std::optional<int> ReadIndustryYear(const std::filesystem::path& dataFolder);
bool WriteIndustryYear(const std::filesystem::path& dataFolder, int year, std::error_code& error);

// Moves the yearly figures of rows written for `writtenFor` to the columns of `dataYear`: a
// figure whose year falls out of the six is dropped, a year the rows do not have is empty.
// Rows of an unknown year (0) stay as they are.
void AlignIndustryYears(Table& rows, int writtenFor, int dataYear);

}  // namespace quillon
