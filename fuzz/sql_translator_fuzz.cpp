// The T-SQL translator and the schema script splitter take any text.
#include "core/db/sql_dialect.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quillon;
  const std::string_view sql(reinterpret_cast<const char*>(data), size);
  for (const SqlDialect dialect :
       {SqlDialect::SqlServer, SqlDialect::Sqlite, SqlDialect::Postgres}) {
    const std::string translated = TranslateSql(sql, dialect);
    if (dialect == SqlDialect::SqlServer) fuzz::Require(translated == sql);
  }
  SplitSqlScript(sql);
  return 0;
}
