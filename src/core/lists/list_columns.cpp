/*
 * Splits column specs into titles and widths, and prints amount cells with the decimals of their
 * unit; the two functions are independent.
 */
#include "core/lists/list_columns.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include "core/base/format.h"
#include "core/base/numbers.h"

namespace quillon {

std::vector<ColumnSpecEntry> ParseColumnSpec(std::string_view columnSpec) {
  std::vector<ColumnSpecEntry> columns;
  std::size_t at = 0;
  while (at < columnSpec.size()) {
    const std::size_t comma = columnSpec.find(',', at);
    // "代码,100;名称" yields one entry; the trailing "名称" has no comma and ends parsing.
    if (comma == std::string_view::npos) break;
    std::size_t end = columnSpec.find(';', comma + 1);
    if (end == std::string_view::npos) end = columnSpec.size();
    columns.push_back({std::string(columnSpec.substr(at, comma - at)),
                       ReadInt(columnSpec.substr(comma + 1, end - comma - 1))});
    // Steps past the ";". At the spec's end this moves past its size, which ends the loop.
    at = end + 1;
  }
  return columns;
}

std::string ShownCell(std::string_view title, std::string_view cell) {
  static constexpr struct {
    std::string_view title;
    int decimals;
  } kAmounts[] = {
      {"市值", 2},
      {"股价", 2},
      {"价格", 2},
      {"总股本", 4},
      {"流通", 4},
      // The yearly amounts in 万元, and those a share in 元.
      {"净利润", 2},
      {"总资产", 2},
      {"股东权益", 2},
      {"主营收入", 2},
      {"经营费用", 2},
      {"管理费用", 2},
      {"财务费用", 2},
      {"营业利润", 2},
      {"营业外收支", 2},
      {"收到的现金", 2},
      {"经营现金流", 2},
      {"投资现金流", 2},
      {"筹资现金流", 2},
      {"每股收益", 4},
      {"每股净资产", 4},
  };
  // The stock list's yearly columns carry the year's last two digits: 股价12 is 股价.
  const auto yearless = [](std::string_view name) {
    // Needs more than two bytes, so a title made of just two digits stays whole.
    const bool year = name.size() > 2 && std::isdigit(static_cast<unsigned char>(name.back())) &&
                      std::isdigit(static_cast<unsigned char>(name[name.size() - 2]));
    return year ? name.substr(0, name.size() - 2) : name;
  };
  const std::string_view field = yearless(title);
  for (const auto& amount : kAmounts) {
    // Matches either the whole title or its yearless form, so both 市值 and 市值12 take two decimals.
    if (amount.title != title && amount.title != field) continue;
    double value = 0;
    const auto [end, error] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
    // The whole cell must parse as a finite number. "11.5亿", an empty cell or a leading space
    // falls through to the break, and the cell is shown as it is.
    if (cell.empty() || error != std::errc() || end != cell.data() + cell.size() ||
        !std::isfinite(value)) {
      break;
    }
    return Format("%.*f", amount.decimals, value);
  }
  return std::string(cell);
}

}  // namespace quillon
