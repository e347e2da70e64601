#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillon {

enum class SqlDialect { SqlServer, Sqlite, Postgres };

// Statements are written in the server's T-SQL. For the other databases the few T-SQL-only
// forms are rewritten: [name] becomes "name" (lower case for PostgreSQL, where the schema's
// names are folded), the [dbo]. prefix goes, and "select top N ..." becomes "select ... limit N"
// at the end of the same parenthesis level. String literals are never touched.
std::string TranslateSql(std::string_view sql, SqlDialect dialect);

// The statements of a script: separated by a semicolon at a line end, "--" comment lines dropped.
std::vector<std::string> SplitSqlScript(std::string_view script);

}  // namespace quillon
