#include "core/import/table_import.h"

#include <set>

#include "core/import/stock_import.h"

namespace quillon {
namespace {

using Kind = ImportKind;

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
void WriteSectorNames(AppDatabase& database, const std::vector<SqlParams>& rows) {
  auto clear0 = database.prepare("delete from block where blockname=?");
  auto clear1 = database.prepare("delete from block2 where blockname=?");
  auto add0 = database.prepare("insert into block(blockname) values(?)");
  auto add1 = database.prepare("insert into block2(blockname) values(?)");
  for (const SqlParams& row : rows) {
    clear0.execute({row[0]});
    clear1.execute({row[0]});
    (NumberOf(row[1]).value_or(0) == 0 ? add0 : add1).execute({row[0]});
  }
}

}  // namespace

const std::vector<TableImport>& ImportableTables() {
  static const std::vector<TableImport> tables = {
      {"holdings",
       "fundholdstock",
       {CodeColumn(),
        DayColumn(),
        {"count", {"基金家数", "count"}},
        {"realcount", {"持股数量", "realcount"}},
        {"price", {"价格", "price"}},
        {"total", {"持股市值", "total"}},
        {"totalscale", {"占流通股比例", "totalscale"}},
        {"totalscale2", {"占总股本比例", "totalscale2"}}},
       {0, 1}},
      {"holders",
       "stockholder",
       {CodeColumn(), DayColumn(), {"count", {"股东人数", "count"}, Kind::Number, true}},
       {0, 1}},
      {"sectors",
       "block3",
       {{"blockname", {"板块", "blockname"}, Kind::Text, true},
        {"type", {"类型", "type"}, Kind::Number, true},
        {"scale1", {"持股比例", "scale1"}},
        {"scale2", {"上期持股比例", "scale2"}},
        {"money1", {"资金", "money1"}},
        {"money2", {"上期资金", "money2"}}},
       {0, 1}},
      {"turnover",
       "trunoverrateavg",
       {CodeColumn(),
        {"rate", {"换手率", "rate"}, Kind::Number, true},
        {"type", {"周期", "type"}, Kind::Text, true}},
       {0, 2},
       true},
      {"fqprice",
       "fqprice",
       {CodeColumn(), DayColumn(), {"price", {"复权价", "price"}, Kind::Number, true}},
       {0, 1}},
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
                         const TableImport& table) {
  ImportReport report;
  const std::vector<std::size_t> unique =
      table.series ? std::vector<std::size_t>{} : table.replaceKey;
  ImportRows rows = CheckImportRows(csv, table.columns, unique);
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
        for (const SqlParams& row : rows.rows) {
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
