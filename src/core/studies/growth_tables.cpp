/*
 * Reads a stock's rows from a named growth table for display. A fixed map from each name to its
 * select and numeric columns drives the query. The result becomes a header row of column names
 * followed by one text row per record, with numeric columns rewritten as "%f" so they show six
 * decimals whatever text the database returns.
 */
#include "core/studies/growth_tables.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "core/base/format.h"
#include "core/base/numbers.h"

namespace quillon {
namespace {

struct ShownTable {
  std::string sql;
  std::vector<std::string> numbers;  // columns written "%f"
};

// Built once on the first call; std::less<> lets find look up a string_view name directly.
const std::map<std::string, ShownTable, std::less<>>& ShownTables() {
  static const std::string kWeek52TopColumns =
      "[code],[year],[month],[growth],[growthhalf],[growth2],[growth1year],[growth2year],"
      "[growth3year],[price1],[price2],[date1],[date2],[moneyavg],[moneyavgshort],"
      "[moneyavgmiddle]";
  static const std::vector<std::string> kWeek52TopNumbers = {
      "growth", "growthhalf", "growth2",  "growth1year",   "growth2year",   "growth3year",
      "price1", "price2",     "moneyavg", "moneyavgshort", "moneyavgmiddle"};
  static const std::map<std::string, ShownTable, std::less<>> tables = {
      {"monthly",
       {"select " + kWeek52TopColumns +
            " from Week52Top where [code]=? and [year]<>888 order by [year],[month]",
        kWeek52TopNumbers}},
      {"recent",
       {"select " + kWeek52TopColumns + " from Week52Top where [code]=? and [year]=888",
        kWeek52TopNumbers}},
      {"sixty",
       {"select [code],[year],[month],[growth],[price1],[price2],[moneyavg],[moneyavgshort],"
        "[moneyavgmiddle] from Week52Top2 where [code]=? order by [year],[month]",
        {"growth", "price1", "price2", "moneyavg", "moneyavgshort", "moneyavgmiddle"}}},
      {"beta",
       {"select [code],[year],[growth] from Week52Top3 where [code]=? order by [year]",
        {"growth"}}},
  };
  return tables;
}

}  // namespace

const std::vector<std::string>& GrowthTableNames() {
  static const std::vector<std::string> names = {"monthly", "recent", "sixty", "beta"};
  return names;
}

Table GrowthTableRows(AppDatabase& database, std::string_view table, const std::string& code) {
  const auto found = ShownTables().find(table);
  if (found == ShownTables().end()) {
    throw std::invalid_argument("no growth table " + std::string(table));
  }
  const ShownTable& shown = found->second;
  Recordset rows = database.query(shown.sql, {code});
  Table out;
  Row header;
  std::vector<bool> number;
  // A column counts as numeric by the name the recordset reports for it, so each select and its
  // numbers list must use the same names.
  for (int column = 0; column < rows.columnCount(); ++column) {
    const std::string name = rows.columnName(column);
    header.push_back(name);
    number.push_back(std::find(shown.numbers.begin(), shown.numbers.end(), name) !=
                     shown.numbers.end());
  }
  out.push_back(header);
  for (; !rows.isEOF(); rows.moveNext()) {
    Row row;
    for (int column = 0; column < rows.columnCount(); ++column) {
      const std::string text = rows.text(column);
      // Empty text stays empty instead of becoming 0.000000; a figure such as 0.1 is shown as
      // 0.100000.
      const bool figure = number[static_cast<std::size_t>(column)] && !text.empty();
      row.push_back(figure ? Format("%f", ReadDouble(text)) : text);
    }
    out.push_back(std::move(row));
  }
  return out;
}

}  // namespace quillon
