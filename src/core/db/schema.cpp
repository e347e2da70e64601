#include "core/db/schema.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <string_view>

#include "core/base/calendar.h"
#include "core/base/format.h"
#include "core/base/numbers.h"
#include "core/db/data_market_set.h"
#include "core/db/data_param_set.h"
#include "core/db/database_error.h"

namespace quillon {

// schema.sql, embedded at build time.
extern const unsigned char kSchemaSql[];
extern const std::size_t kSchemaSqlSize;

namespace {

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

std::string LowerCase(const std::string& text) { return AsciiLower(text); }

// "[hs3002012pe]" as the database names it back: "hs3002012pe".
std::string BareName(const std::string& column) {
  const bool bracketed = column.size() > 2 && column.front() == '[' && column.back() == ']';
  return LowerCase(bracketed ? column.substr(1, column.size() - 2) : column);
}

// A market table of text columns; one made for another data year gets the columns it lacks,
// and its rows stay.
void CreateMarketTable(AppDatabase& database, const std::string& table,
                       const std::vector<std::string>& columns) {
  std::string definitions;
  for (const std::string& column : columns) {
    if (!definitions.empty()) definitions += ", ";
    definitions.append(column).append(" text");
  }
  database.execute("create table if not exists " + table + " (" + definitions + ")");
  for (const std::string& column : MissingColumns(database, table, columns)) {
    database.execute(std::string("alter table ")
                         .append(table)
                         .append(" add column ")
                         .append(column)
                         .append(" text"));
  }
}

}  // namespace

std::string SchemaScript(SqlDialect dialect) {
  std::string script(reinterpret_cast<const char*>(kSchemaSql), kSchemaSqlSize);
  const bool postgres = dialect == SqlDialect::Postgres;
  ReplaceAll(script, "AUTO_ID",
             postgres ? "serial primary key" : "integer primary key autoincrement");
  ReplaceAll(script, "CREATE_VIEW",
             postgres ? "create or replace view" : "create view if not exists");
  return script;
}

void CreateSchema(AppDatabase& database, const DataYears& years) {
  CreateYearlessSchema(database);
  CreateMarketTable(database, "market", MarketColumns(years));
  CreateMarketTable(database, "market2", OlderMarketColumns(years));
  // The yearly valuation tables are named by their year.
  for (int year = years.firstYearTable(); year <= years.lastYearTable(); ++year) {
    database.execute(
        Format("create table if not exists [%d] (code text primary key, "
               "pb double precision, pe double precision)",
               year));
  }
}

void CreateYearlessSchema(AppDatabase& database) {
  database.executeScript(SchemaScript(database.dialect()));
  // A stockdata made before the day's open, high, low and amount were kept gets them, empty.
  for (const std::string& column : MissingColumns(database, "stockdata", kStockdataDayFields)) {
    database.execute("alter table stockdata add " + column + " double precision");
  }
}

std::vector<std::string> MissingColumns(AppDatabase& database, const std::string& table,
                                        const std::vector<std::string>& columns) {
  std::set<std::string> present;
  {
    Recordset none = database.query("select * from " + table + " where 1=0");
    for (int i = 0; i < none.columnCount(); ++i) present.insert(LowerCase(none.columnName(i)));
  }
  std::vector<std::string> missing;
  for (const std::string& column : columns) {
    if (!present.contains(BareName(column))) missing.push_back(column);
  }
  return missing;
}

std::optional<int> DatabaseDataYear(AppDatabase& database) {
  try {
    CDataParamSet param(database);
    param.open();
    const int year = param.isEOF() ? 0 : ReadInt(param.curyear);
    return year > 0 ? std::optional<int>(year) : std::nullopt;
  } catch (const DatabaseError&) {
    return std::nullopt;  // a database without its parameter table yet
  }
}

void EnsureParameterRow(AppDatabase& database) {
  if (ReadInt(database.query("select count(*) from inuse").text(0)) > 0) return;
  // Not being updated, no data stamp yet (the first import sets it), no data year yet.
  database.execute("insert into inuse(inuse,updatetime,version,curtime,curyear) values(?,?,?,?,?)",
                   {std::string("0"), std::string(), std::string(), LocalTimeText(),
                    SqlParam(std::monostate())});
}

bool HasMarketRow(AppDatabase& database) {
  return ReadInt(database.query("select count(*) from market").text(0)) > 0;
}

void SetDatabaseDataYear(AppDatabase& database, int dataYear) {
  EnsureParameterRow(database);
  database.execute("update inuse set curyear=?", {std::to_string(dataYear)});
}

}  // namespace quillon
