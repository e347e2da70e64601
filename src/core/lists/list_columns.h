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

}  // namespace quillon
