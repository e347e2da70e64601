/*
 * ReportList holds the columns and rows; every sort goes through sortKeeping, which finds the
 * selected row again by its cell-0 key after reordering. ReportList::headerClick flips the
 * direction shared by all report lists, while PlainSortableList decides from its own last sort.
 * Column widths are stored as an archive record: a count, then the widths.
 */
#include "core/lists/report_list.h"

#include "core/data/archive.h"
#include "core/lists/cell_compare.h"

namespace quillon {

bool ReportList::setHeadings(std::string_view columnSpec) {
  const auto parsed = ParseColumnSpec(columnSpec);
  // Appends, so a second call adds columns after the first ones. The result says only whether this
  // spec gave any.
  columns_.insert(columns_.end(), parsed.begin(), parsed.end());
  return !parsed.empty();
}

std::optional<std::size_t> ReportList::columnByTitle(std::string_view title) const {
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    if (columns_[i].title == title) return i;
  }
  return std::nullopt;
}

void ReportList::deleteRow(std::size_t index) {
  // The row is found by key rather than by index: when cell 0 repeats, an earlier row with the
  // same key is the one removed.
  if (index >= rows_.size() || rows_[index].empty()) return;
  const std::string key(rows_[index][0]);
  for (auto row = rows_.begin(); row != rows_.end(); ++row) {
    if (!row->empty() && (*row)[0] == key) {
      rows_.erase(row);
      return;
    }
  }
}

std::optional<std::size_t> ReportList::headerClick(std::size_t column, ReportSortState& sort,
                                                   std::optional<std::size_t> selected) {
  // With no rows nothing sorts, and the shared direction stays untouched.
  if (rows_.empty()) return selected;
  // 0 becomes 1 and anything else becomes 0; from the default 0, the first click sorts ascending.
  sort.ascending = sort.ascending ? 0 : 1;
  sort.column = static_cast<int>(column);
  return sortKeeping(column, sort.ascending != 0, selected);
}

std::optional<std::size_t> ReportList::sortKeeping(std::size_t column, bool ascending,
                                                   std::optional<std::size_t> selected) {
  std::optional<std::string> key;
  if (selected && *selected < rows_.size() && !rows_[*selected].empty()) {
    // Copied before sorting, because the sort moves the rows.
    key = std::string(rows_[*selected][0]);
  }
  SortRowsByColumn(rows_, column, ascending);
  sortedColumn_ = column;
  sortedAscending_ = ascending;
  if (!key) return std::nullopt;
  // With duplicate keys, the first row holding the key after the sort is returned.
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (!rows_[i].empty() && rows_[i][0] == *key) return i;
  }
  return std::nullopt;
}

std::string ReportList::EncodeHeaderState(const std::vector<int>& widths) {
  ArchiveWriter record;
  record.writeUInt32(static_cast<std::uint32_t>(widths.size()));
  for (const int width : widths) record.writeUInt32(static_cast<std::uint32_t>(width));
  return record.takeBytes();
}

std::optional<std::vector<int>> ReportList::DecodeHeaderState(std::string_view record,
                                                              std::size_t columnCount) {
  try {
    ArchiveReader reader(record);
    // A record for another column count is ignored, so stale widths are never applied. A short
    // record throws ArchiveError and also yields nothing.
    if (reader.readUInt32() != columnCount) return std::nullopt;
    std::vector<int> widths;
    for (std::size_t i = 0; i < columnCount; ++i) {
      widths.push_back(static_cast<int>(reader.readUInt32()));
    }
    return widths;
  } catch (const ArchiveError&) {
    return std::nullopt;
  }
}

std::optional<std::size_t> PlainSortableList::headerClick(std::size_t column,
                                                          ReportSortState& /*shared*/,
                                                          std::optional<std::size_t> selected) {
  // Uses this list's own last sort; the shared state is left as it is.
  const bool ascending = sortedColumn() == column ? !sortedAscending() : true;
  return sortKeeping(column, ascending, selected);
}

}  // namespace quillon
