// The T-SQL translator and the schema script splitter take any text. T-SQL passes through as
// it is, and so does a statement without any of the forms that are rewritten.
#include <algorithm>
#include <cctype>

#include "core/db/sql_dialect.h"
#include "fuzz_input.h"

namespace {

bool ContainsWord(std::string_view text, std::string_view word) {
  return std::search(text.begin(), text.end(), word.begin(), word.end(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == b;
         }) != text.end();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quillon;
  const std::string_view sql(reinterpret_cast<const char*>(data), size);
  const bool plain = sql.find('[') == std::string_view::npos && !ContainsWord(sql, "dbo") &&
                     !ContainsWord(sql, "top");
  for (const SqlDialect dialect :
       {SqlDialect::SqlServer, SqlDialect::Sqlite, SqlDialect::Postgres}) {
    const std::string translated = TranslateSql(sql, dialect);
    if (dialect == SqlDialect::SqlServer || plain) fuzz::Require(translated == sql);
  }
  SplitSqlScript(sql);
  return 0;
}
