#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/base/data_years.h"
#include "core/db/app_database.h"

namespace quillon {

// The schema file for a dialect: every table the program uses whose columns do not depend on
// the data year, and the view mainview.
std::string SchemaScript(SqlDialect dialect);

// Creates what is missing of the schema for a data year: the tables of the schema file, the
// market tables with the columns of the data year's years, and the per-year PE and PB tables of
// nine years before the data year to the data year. Existing tables and their rows stay; a
// market table from another data year gets the columns it lacks.
void CreateSchema(AppDatabase& database, const DataYears& years);

// The columns of stockdata beyond the Part's five that keep what an import gives of a day.
inline const std::vector<std::string> kStockdataDayFields = {"[open]", "[high]", "[low]",
                                                             "[amount]"};

// The tables of the schema file alone, for a database whose data year is not known yet.
void CreateYearlessSchema(AppDatabase& database);

// The given columns ("[hs3002012pe]") that a table lacks, in their order. DatabaseError when
// the table cannot be read.
std::vector<std::string> MissingColumns(AppDatabase& database, const std::string& table,
                                        const std::vector<std::string>& columns);

// The data year the database names (inuse.curyear); none when it names none or has no parameter
// table yet.
std::optional<int> DatabaseDataYear(AppDatabase& database);
// The parameter row a login reads, made when missing: not being updated, with no data stamp and
// no data year yet.
void EnsureParameterRow(AppDatabase& database);
// Whether the market table holds its row of index figures. Database failures are DatabaseError.
bool HasMarketRow(AppDatabase& database);
// Makes a data year the database's: curyear in the parameter row, which is made when missing.
void SetDatabaseDataYear(AppDatabase& database, int dataYear);

}  // namespace quillon
