#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/table.h"
#include "ui/list_columns.h"

namespace quillon {

// The sort column and direction shared by every report list of the program: the first header
// click anywhere sorts ascending, each further click in any report list reverses.
struct ReportSortState {
  int column = 0;
  int ascending = 0;  // 0 descending, anything else ascending
};

// A report list without its widget: its columns, its own array of rows (the owner fills it)
// and the operations the list offers on them.
class ReportList {
 public:
  // Appends the columns of a column columnSpec; false when it holds none.
  bool setHeadings(std::string_view columnSpec);
  const std::vector<ColumnSpecEntry>& columns() const { return columns_; }
  std::optional<std::size_t> columnByTitle(std::string_view title) const;

  Table& rows() { return rows_; }
  const Table& rows() const { return rows_; }
  std::size_t size() const { return rows_.size(); }

  // Removes the first row whose key (cell 0) equals the key of the row at the index.
  void deleteRow(std::size_t index);

  // A click on a column header: flips the shared direction, sorts by the column and returns the
  // new index of the row that was selected before (found by its key).
  std::optional<std::size_t> headerClick(std::size_t column, ReportSortState& sort,
                                         std::optional<std::size_t> selected);

  // Column widths as the profile keeps them: the count, then one width per column, 32-bit
  // little-endian.
  static std::string EncodeHeaderState(const std::vector<int>& widths);
  // The widths of a stored record when it holds exactly as many columns as the list; otherwise
  // nothing.
  static std::optional<std::vector<int>> DecodeHeaderState(std::string_view record,
                                                           std::size_t columnCount);

 private:
  std::vector<ColumnSpecEntry> columns_;
  Table rows_;
};

// The stock detail's list: it keeps its own sort column and direction. A click on the sort
// column reverses the direction; a click on another column sorts it ascending.
class PlainSortableList {
 public:
  Table& rows() { return rows_; }
  void headerClick(std::size_t column);
  std::optional<std::size_t> sortColumn() const { return sortColumn_; }
  bool ascending() const { return ascending_; }

 private:
  Table rows_;
  std::optional<std::size_t> sortColumn_;
  bool ascending_ = true;
};

}  // namespace quillon
