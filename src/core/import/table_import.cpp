#include "core/import/table_import.h"

#include <algorithm>
#include <chrono>
#include <set>

#include "core/import/stock_import.h"

namespace quillon {
namespace {

using Kind = ImportKind;
using Bound = ImportBound;

std::string KeyCondition(const TableImport& table) {
  std::string condition;
  for (const std::size_t k : table.replaceKey) {
    condition.append(condition.empty() ? "" : " and ")
        .append("[")
        .append(table.columns[k].column)
        .append("]=?");
  }
  return condition;
}

SqlParams KeyOf(const TableImport& table, const SqlParams& row) {
  SqlParams key;
  for (const std::size_t k : table.replaceKey) key.push_back(row[k]);
  return key;
}

// The sector lists: the names of type 0 (concepts) in block, of type 1 (industries) in block2.
// A name leaves a list only when block3 no longer has it with that list's type.
void WriteSectorNames(AppDatabase& database, const std::vector<SqlParams>& rows) {
  struct List {
    AppDatabase::Statement add, dropUnused;
  };
  const auto list = [&](const char* table, int type) {
    const std::string name(table);
    return List{database.prepare("insert into " + name +
                                 "(blockname) select ? where not exists "
                                 "(select 1 from " +
                                 name + " where blockname=?)"),
                database.prepare("delete from " + name +
                                 " where blockname=? and not exists "
                                 "(select 1 from block3 where blockname=? and type=" +
                                 std::to_string(type) + ")")};
  };
  List concepts = list("block", 0);
  List industries = list("block2", 1);
  for (const SqlParams& row : rows) {
    const bool isConcept = NumberOf(row[1]).value_or(0) == 0;
    (isConcept ? concepts : industries).add.execute({row[0], row[0]});
    (isConcept ? industries : concepts).dropUnused.execute({row[0], row[0]});
  }
}

std::string SectorType(const SqlParams& row) {
  const double type = NumberOf(row[1]).value_or(-1);
  return type == 0 || type == 1 ? "" : "类型 \"" + TextOf(row[1]) + "\" 不是 0 (概念) 或 1 (行业)";
}

std::string TurnoverWindow(const SqlParams& row) {
  const std::string window = TextOf(row[2]);
  for (const char* known : {"7", "15", "30", "90", "120", "250", "360"}) {
    if (window == known) return "";
  }
  return "周期 \"" + window + "\" 不是 7, 15, 30, 90, 120, 250 或 360";
}

// An adjusted price is a month's last day's.
std::string MonthEndPrice(const SqlParams& row) {
  const std::string day = TextOf(row[1]);
  const int year = std::stoi(day.substr(0, 4));
  const auto month = static_cast<unsigned>(std::stoi(day.substr(5, 2)));
  const std::chrono::year_month_day_last last{
      std::chrono::year(year), std::chrono::month_day_last{std::chrono::month(month)}};
  if (static_cast<unsigned>(last.day()) != static_cast<unsigned>(std::stoi(day.substr(8, 2)))) {
    return "日期 " + day + " 不是月末";
  }
  return "";
}

// Rows with a problem of their table's own become bad lines.
void CheckTableRows(const TableImport& table, ImportRows& rows) {
  if (table.rowProblem != nullptr) RefuseRows(rows, table.rowProblem);
}

}  // namespace

const std::vector<TableImport>& ImportableTables() {
  static const std::vector<TableImport> tables = {
      {"holdings",
       "fundholdstock",
       {CodeColumn(),
        DayColumn(),
        {"count", {"基金家数", "count"}, Kind::Number, false, Bound::Count},
        {"realcount", {"持股数量", "realcount"}, Kind::Number, false, Bound::NotNegative},
        {"price", {"价格", "price"}, Kind::Number, false, Bound::Positive},
        {"total", {"持股市值", "total"}, Kind::Number, false, Bound::NotNegative},
        {"totalscale", {"占流通股比例", "totalscale"}, Kind::Number, false, Bound::NotNegative},
        {"totalscale2", {"占总股本比例", "totalscale2"}, Kind::Number, false, Bound::NotNegative}},
       {0, 1}},
      {"holders",
       "stockholder",
       {CodeColumn(),
        DayColumn(),
        {"count", {"股东人数", "count"}, Kind::Number, true, Bound::Count}},
       {0, 1}},
      // The first figures are the earlier period's: the rankings take the second less the first.
      {"sectors",
       "block3",
       {{"blockname", {"板块", "blockname"}, Kind::Text, true},
        {"type", {"类型", "type"}, Kind::Number, true},
        {"scale1", {"上期持股比例", "scale1"}, Kind::Number, false, Bound::NotNegative},
        {"scale2", {"持股比例", "scale2"}, Kind::Number, false, Bound::NotNegative},
        {"money1", {"上期资金", "money1"}, Kind::Number, false, Bound::NotNegative},
        {"money2", {"资金", "money2"}, Kind::Number, false, Bound::NotNegative}},
       {0, 1},
       false,
       SectorType},
      {"turnover",
       "trunoverrateavg",
       {CodeColumn(),
        {"rate", {"换手率", "rate"}, Kind::Number, true, Bound::NotNegative},
        {"type", {"周期", "type"}, Kind::Text, true}},
       {0, 2},
       true,
       TurnoverWindow},
      {"fqprice",
       "fqprice",
       {CodeColumn(),
        DayColumn(),
        {"price", {"复权价", "price"}, Kind::Number, true, Bound::Positive}},
       {0, 1},
       false,
       MonthEndPrice},
  };
  return tables;
}

const TableImport* FindImportableTable(std::string_view name) {
  for (const TableImport& table : ImportableTables()) {
    if (table.name == name) return &table;
  }
  return nullptr;
}

ImportReport ImportTable(AppDatabase& database, const CsvText& csv, const ImportOptions& options,
                         const TableImport& table, StudyProgress& progress) {
  ImportReport report;
  const std::vector<std::size_t> unique =
      table.series ? std::vector<std::size_t>{} : table.replaceKey;
  ImportRows rows = CheckImportRows(csv, table.columns, unique);
  CheckTableRows(table, rows);
  if (!AcceptRows(rows, options, report)) return report;
  WriteInOneTransaction(
      database, report, static_cast<long long>(rows.rows.size()), [&](ImportReport&) {
        PrepareSchema(database, std::nullopt);
        const std::string name(table.table);
        auto clear = database.prepare("delete from " + name + " where " + KeyCondition(table));
        std::string marks = "?";
        for (std::size_t c = 1; c < table.columns.size(); ++c) marks += ",?";
        auto insert = database.prepare("insert into " + name + "(" + ColumnNames(table.columns) +
                                       ") values(" + marks + ")");
        // A series is cleared once, before its first row.
        std::set<std::string> cleared;
        for (std::size_t i = 0; i < rows.rows.size(); ++i) {
          const SqlParams& row = rows.rows[i];
          if (!StepRows(progress, i, rows.rows.size(), std::string(table.name), report)) {
            return false;
          }
          std::string key;
          for (const SqlParam& value : KeyOf(table, row)) key += TextOf(value) + '\t';
          if (cleared.insert(key).second) clear.execute(KeyOf(table, row));
          insert.execute(row);
        }
        if (table.table == "block3") WriteSectorNames(database, rows.rows);
        MarkDataUpdated(database, std::nullopt);
        return true;
      });
  return report;
}

}  // namespace quillon
