#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillon {

struct ColumnSpecEntry {
  std::string title;
  int width = 0;

  friend bool operator==(const ColumnSpecEntry&, const ColumnSpecEntry&) = default;
};

// A list's columns from text such as "代码,100;证券名称,100;价格,100": each entry is a title up
// to the next ",", then a width (read as atoi reads it) up to the next ";" or the end. Parsing
// stops at an entry without a ",".
std::vector<ColumnSpecEntry> ParseColumnSpec(std::string_view columnSpec);

// A cell as a list shows, copies and saves it: an amount in the decimals of its unit, whatever
// the database made of it ("11.5" and "232.54227" under 市值 in 亿元 are "11.50" and "232.54";
// prices and the yearly amounts in 万元 keep two decimals, shares in 亿股 and the figures a
// share four); every other cell (rates, ratios), and a cell that is not a number, as it is.
std::string ShownCell(std::string_view title, std::string_view cell);

}  // namespace quillon
