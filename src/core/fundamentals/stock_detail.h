#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/prompter.h"
#include "core/data/table.h"

namespace quillon {

// The detail table's column titles: "指标名称", then the data year Y and the nine years before
// it, newest first.
std::vector<std::string> StockDetailColumnTitles(int dataYear);

struct StockDetail {
  std::string title;  // "详细资料-" + name + code + the arrow-key hint
  Table rows;         // eleven cells each
};

// One stock's ten years in one table: the 24 yearly series (year Y showing slot 9), share
// capital and market value, an empty row, current values with five- and ten-year averages of
// ROE (each year capped at 35), PE and PB, and the price. Nothing for an unknown code.
std::optional<StockDetail> BuildStockDetail(const Table& stockTable, std::string_view code,
                                            Prompter& prompter);

// The Left/Right step through a list of count rows: from -1 to 0, else one back or on,
// wrapping at both ends.
int StepPosition(int position, int count, bool forward);

}  // namespace quillon
