#include "core/lists/list_columns.h"

#include "core/base/numbers.h"

namespace quillon {

std::vector<ColumnSpecEntry> ParseColumnSpec(std::string_view columnSpec) {
  std::vector<ColumnSpecEntry> columns;
  std::size_t at = 0;
  while (at < columnSpec.size()) {
    const std::size_t comma = columnSpec.find(',', at);
    if (comma == std::string_view::npos) break;
    std::size_t end = columnSpec.find(';', comma + 1);
    if (end == std::string_view::npos) end = columnSpec.size();
    columns.push_back({std::string(columnSpec.substr(at, comma - at)),
                       ReadInt(columnSpec.substr(comma + 1, end - comma - 1))});
    at = end + 1;
  }
  return columns;
}

}  // namespace quillon
