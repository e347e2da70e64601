/*
 * Defines the five tables that can be imported row by row, and imports one of them through
 * ImportInOnePass with TableWriter as its row sink. TableWriter's begin prepares the schema and
 * two statements: a delete by the table's replace key and an insert of every column. Its write
 * deletes each row's key before inserting the row, and its finish marks the data as updated. For a
 * series the delete runs once per key, and the reader gets an empty key list instead of the
 * replace key. Writing block3 rows also keeps the block and block2 name lists in step.
 */
#include "core/import/table_import.h"

#include <algorithm>
#include <chrono>
#include <set>
#include <stdexcept>

#include "core/base/calendar.h"
#include "core/import/import_stream.h"
#include "core/import/stock_import.h"

namespace quillon {
namespace {

using Kind = ImportKind;
using Bound = ImportBound;

// Joins one "[column]=?" per replace-key column with "and", in replaceKey order, so the
// placeholders line up with KeyOf's values; trunoverrateavg's key {0, 2} ends in "[type]=?".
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

// The row's cells at the replace-key positions, in the same order as KeyCondition's placeholders.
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
  // For one list table and its type, this prepares two statements: an insert that adds a name only
  // when the table lacks it, and a delete that removes a name unless block3 still holds it with
  // that type. The type is written into the SQL text as a fixed 0 or 1.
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
    // A type that reads as 0, or that NumberOf cannot read, counts as a concept, and any other as
    // an industry. The name is offered to its own list, then dropped from the other unless block3
    // still has it under that other type.
    const bool isConcept = NumberOf(row[1]).value_or(0) == 0;
    (isConcept ? concepts : industries).add.execute({row[0], row[0]});
    (isConcept ? industries : concepts).dropUnused.execute({row[0], row[0]});
  }
}

// An unreadable type becomes -1 and is reported, so only cells reading exactly 0 or 1 pass.
std::string SectorType(const SqlParams& row) {
  const double type = NumberOf(row[1]).value_or(-1);
  return type == 0 || type == 1 ? "" : "类型 \"" + TextOf(row[1]) + "\" 不是 0 (概念) 或 1 (行业)";
}

// The window is compared as text, so "30.0" or " 30" is reported even though it reads as 30.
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
  const auto date = ReadIsoDate(day);  // checked as a date already
  // A date that cannot be read is reported the same way as a day that is not the last of its
  // month.
  if (!date) return "日期 " + day + " 不是月末";
  // year_month_day_last takes leap years into account: 2024-02-29 and 2023-02-28 pass, and
  // 2024-02-28 is reported.
  const std::chrono::year_month_day_last last{date->year(),
                                              std::chrono::month_day_last{date->month()}};
  return last.day() == date->day() ? "" : "日期 " + day + " 不是月末";
}

// A table's rows, each replacing the stored rows of its key; a series clears a key once, before
// its first row.
class TableWriter final : public RowWriter {
 public:
  // Keeps references only, so the database and the table must outlive the writer.
  TableWriter(AppDatabase& database, const TableImport& table)
      : database_(database), table_(table) {}

  void begin(bool /*keyTable*/) override {
    // With no data year given, PrepareSchema uses the database's own.
    PrepareSchema(database_, std::nullopt);
    const std::string name(table_.table);
    // Every table in ImportableTables has a two-column key, so the condition is never empty.
    clear_.emplace(database_.prepare("delete from " + name + " where " + KeyCondition(table_)));
    std::string marks = "?";
    // One "?" per column, in column order, matching ColumnNames and the row's cells.
    for (std::size_t c = 1; c < table_.columns.size(); ++c) marks += ",?";
    insert_.emplace(database_.prepare("insert into " + name + "(" + ColumnNames(table_.columns) +
                                      ") values(" + marks + ")"));
    // Emptied so that a second begin clears each series key again.
    cleared_.clear();
  }

  void write(std::vector<SqlParams>& rows) override {
    std::string key;
    for (const SqlParams& row : rows) {
      const SqlParams keyValues = KeyOf(table_, row);
      // The key's cells are joined with tabs into one string. Only the first row of a key deletes
      // the stored rows; later rows only insert, so every file row of that key is kept. For
      // example, two rows for one stock and window 30 give one delete and two inserts.
      if (table_.series) {
        key.clear();
        for (const SqlParam& value : keyValues) key += TextOf(value) + '\t';
        if (cleared_.insert(key).second) clear_->execute(keyValues);
      } else {
        clear_->execute(keyValues);  // a key is never given twice
      }
      insert_->execute(row);
    }
    // Runs after this batch's inserts, so the check against block3 already sees the new rows.
    if (table_.table == "block3") WriteSectorNames(database_, rows);
  }

  bool finish(ImportReport& /*report*/, StudyProgress& /*progress*/) override {
    // Stamps the update time and leaves the data year as it is; always reports success.
    MarkDataUpdated(database_, std::nullopt);
    return true;
  }

 private:
  AppDatabase& database_;
  const TableImport& table_;
  std::optional<AppDatabase::Statement> clear_, insert_;
  std::set<std::string> cleared_;  // a series' keys: a few per stock
};

}  // namespace

// Each entry gives the file id, the table, its columns (name, accepted headings, kind, bound), the
// replace key as column positions, whether it is a series, and a row check. Only trunoverrateavg
// is a series. Built once, on the first call.
const std::vector<TableImport>& ImportableTables() {
  static const std::vector<TableImport> tables = {
      {ImportFileId::Holdings,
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
      {ImportFileId::Holders,
       "stockholder",
       {CodeColumn(),
        DayColumn(),
        {"count", {"股东人数", "count"}, Kind::Number, true, Bound::Count}},
       {0, 1}},
      // The first figures are the earlier period's: the rankings take the second less the first.
      {ImportFileId::Sectors,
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
      {ImportFileId::Turnover,
       "trunoverrateavg",
       {CodeColumn(),
        {"rate", {"换手率", "rate"}, Kind::Number, true, Bound::NotNegative},
        {"type", {"周期", "type"}, Kind::Text, true}},
       {0, 2},
       true,
       TurnoverWindow},
      {ImportFileId::FqPrice,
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

const TableImport& TableOf(ImportFileId kind) {
  for (const TableImport& table : ImportableTables()) {
    if (table.kind == kind) return table;
  }
  // Reached only for an id that is none of the five tables above, which is a caller's error.
  throw std::logic_error("an import kind that is no table");
}

const TableImport* FindImportableTable(std::string_view name) {
  const ImportFileKind* kind = FindImportFileKind(name);
  // Null both for an unknown name and for a kind with no table.
  return kind != nullptr ? kind->table : nullptr;
}

ImportReport ImportTable(AppDatabase& database, CsvInput csv, const ImportOptions& options,
                         const TableImport& table, StudyProgress& progress) {
  ImportReport report;
  TableWriter writer(database, table);
  std::function<std::string(const SqlParams&)> problem;
  // Set only when a check exists, so an empty std::function stands for no row check.
  if (table.rowProblem != nullptr) problem = table.rowProblem;
  ImportInOnePass(
      database, csv.source(),
      {table.columns, table.series ? std::vector<std::size_t>{} : table.replaceKey, problem},
      options, std::string(FindImportFileKind(table.kind).title), progress, writer, report);
  return report;
}

}  // namespace quillon
