#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/data/table.h"
#include "core/lists/list_columns.h"

namespace quillon {

// The sort column and direction shared by every report list of the program: the first header
// click anywhere sorts ascending, each further click in any report list reverses.
struct ReportSortState {
  int column = 0;
  int ascending = 0;  // 0 descending, anything else ascending
};

// A report list without its widget: its columns, its own array of rows (the owner fills it)
// and the operations the list offers on them. A header click sorts with the direction shared by
// every report list.
class ReportList {
 public:
  virtual ~ReportList() = default;

  // Appends the columns of a column columnSpec; false when it holds none.
  bool setHeadings(std::string_view columnSpec);
  // Replaces every column by those of a column spec (the titles of a new data year).
  void replaceHeadings(std::string_view columnSpec) { columns_ = ParseColumnSpec(columnSpec); }
  const std::vector<ColumnSpecEntry>& columns() const { return columns_; }
  std::optional<std::size_t> columnByTitle(std::string_view title) const;

  Table& rows() { return rows_; }
  const Table& rows() const { return rows_; }
  std::size_t size() const { return rows_.size(); }

  // Removes the first row whose key (cell 0) equals the key of the row at the index.
  void deleteRow(std::size_t index);

  // A click on a column header: sorts by the column and returns the new index of the row that
  // was selected before (found by its key). Here it flips the shared direction first.
  virtual std::optional<std::size_t> headerClick(std::size_t column, ReportSortState& sort,
                                                 std::optional<std::size_t> selected);

  // The column the rows are sorted by, and how, since the last header click; nothing once the
  // owner has filled the list anew (its rows are then in their source's order).
  std::optional<std::size_t> sortedColumn() const { return sortedColumn_; }
  bool sortedAscending() const { return sortedAscending_; }
  void forgetSortOrder() { sortedColumn_.reset(); }

  // Column widths as the profile keeps them: the count, then one width per column, 32-bit
  // little-endian.
  static std::string EncodeHeaderState(const std::vector<int>& widths);
  // The widths of a stored record when it holds exactly as many columns as the list; otherwise
  // nothing.
  static std::optional<std::vector<int>> DecodeHeaderState(std::string_view record,
                                                           std::size_t columnCount);

 protected:
  // Sorts by the column in the given direction, keeping the selected row's key; the new index.
  std::optional<std::size_t> sortKeeping(std::size_t column, bool ascending,
                                         std::optional<std::size_t> selected);

 private:
  std::vector<ColumnSpecEntry> columns_;
  Table rows_;
  std::optional<std::size_t> sortedColumn_;
  bool sortedAscending_ = true;
};

// The stock detail's list: it keeps its own sort column and direction, apart from the report
// lists'. A click on the sort column reverses the direction; a click on another column sorts it
// ascending.
class PlainSortableList final : public ReportList {
 public:
  std::optional<std::size_t> headerClick(std::size_t column, ReportSortState& shared,
                                         std::optional<std::size_t> selected) override;
};

}  // namespace quillon
