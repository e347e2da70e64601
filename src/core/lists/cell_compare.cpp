#include "core/lists/cell_compare.h"

#include <algorithm>
#include <iterator>
#include <numeric>

#include "core/base/gbk.h"
#include "core/base/numbers.h"

namespace quillon {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsDate(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  constexpr std::size_t kDigits[] = {0, 1, 2, 3, 5, 6, 8, 9};
  return std::all_of(std::begin(kDigits), std::end(kDigits),
                     [&](std::size_t at) { return IsDigit(text[at]); });
}

bool IsNumeric(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return IsDigit(c) || c == '.' || c == '-'; });
}

int Sign(int value) { return (value > 0) - (value < 0); }

template <typename T>
int Order(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// Year, month and day of a ten-character text, as atoi reads each part.
void DateParts(std::string_view text, int& year, int& month, int& day) {
  year = ReadInt(text.substr(0, 4));
  month = ReadInt(text.substr(5, 2));
  day = ReadInt(text.substr(8, 2));
}

}  // namespace

CellKey CellKey::From(std::string_view cell) {
  CellKey key;
  key.length = static_cast<int>(cell.size());
  if (IsDate(cell)) {
    key.kind = Kind::Date;
  } else if (IsNumeric(cell)) {
    key.kind = Kind::Number;
  }
  // Any kind of cell may be the second operand of any comparison: keep every reading.
  if (cell.size() == 10) DateParts(cell, key.year, key.month, key.day);
  key.number = ReadDouble(cell);
  key.gbk = ToGbk(cell);
  return key;
}

int CompareKeys(const CellKey& a, const CellKey& b) {
  switch (a.kind) {
    case CellKey::Kind::Date:
      if (b.length != 10) return -1;
      if (a.year != b.year) return Order(a.year, b.year);
      if (a.month != b.month) return Order(a.month, b.month);
      return Order(a.day, b.day);
    case CellKey::Kind::Number:
      return Order(a.number, b.number);
    case CellKey::Kind::Text:
      break;
  }
  return Sign(a.gbk.compare(b.gbk));
}

int CompareCells(std::string_view a, std::string_view b) {
  return CompareKeys(CellKey::From(a), CellKey::From(b));
}

void SortRowsByColumn(Table& rows, std::size_t column, bool ascending) {
  std::vector<CellKey> keys;
  keys.reserve(rows.size());
  for (const Row& row : rows) {
    keys.push_back(CellKey::From(column < row.size() ? std::string_view(row[column]) : ""));
  }
  std::vector<std::size_t> order(rows.size());
  std::iota(order.begin(), order.end(), 0);
  // A merge sort: the comparison is not a strict order when a column mixes kinds, and a merge
  // sort stays within bounds whatever the comparison says.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
    return ascending ? CompareKeys(keys[x], keys[y]) < 0 : CompareKeys(keys[y], keys[x]) < 0;
  });
  Table sorted;
  sorted.reserve(rows.size());
  for (const std::size_t index : order) sorted.push_back(std::move(rows[index]));
  rows = std::move(sorted);
}

}  // namespace quillon
