#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/data/table.h"

namespace quillon {

// The three-way comparison of list cells, its kind chosen from the first cell alone: a date
// ("yyyy-mm-dd") compares by year, month and day (a second cell not ten characters long is
// greater); a number (only digits, "." and "-"; an empty cell counts) compares as atof reads
// both; anything else compares as text in GBK order. Returns -1, 0 or 1.
int CompareCells(std::string_view a, std::string_view b);

// A cell read once for sorting: its kind and its value, so that no comparison parses again.
struct CellKey {
  enum class Kind { Date, Number, Text };
  Kind kind = Kind::Text;
  int length = 0;  // in characters, for the date rule
  int year = 0, month = 0, day = 0;
  double number = 0;
  std::string gbk;  // the cell in GBK, for text comparisons

  static CellKey From(std::string_view cell);
};

// The same comparison as CompareCells, on prepared keys.
int CompareKeys(const CellKey& a, const CellKey& b);

// Sorts rows in place by one column with the cell comparison (descending swaps the operands).
// Rows with equal cells keep their order; rows too short for the column sort as empty cells.
void SortRowsByColumn(Table& rows, std::size_t column, bool ascending);

}  // namespace quillon
