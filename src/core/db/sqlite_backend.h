#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

#include "core/db/sql_cursor.h"

struct sqlite3;
struct sqlite3_stmt;

namespace quillon {

// The embedded database: one SQLite file. Statements without a result stay prepared and are
// reused, so bulk writes inside a transaction cost one step each.
class SqliteBackend final : public DatabaseBackend {
 public:
  // Opens (and creates when missing) the database file; DatabaseError when it cannot.
  explicit SqliteBackend(const std::filesystem::path& file);
  ~SqliteBackend() override;
  SqliteBackend(const SqliteBackend&) = delete;
  SqliteBackend& operator=(const SqliteBackend&) = delete;

  SqlDialect dialect() const override { return SqlDialect::Sqlite; }
  std::int64_t execute(const std::string& sql, const SqlParams& params) override;
  std::unique_ptr<PreparedSql> prepare(const std::string& sql) override;
  std::unique_ptr<SqlCursor> query(const std::string& sql, const SqlParams& params) override;
  void executeScript(const std::string& sql) override;
  void beginTransaction() override;
  void endTransaction(bool commit) override;
  void setQueryTimeout(int seconds) override;

 private:
  sqlite3* db_ = nullptr;
  std::mutex preparedMutex_;
  std::map<std::string, sqlite3_stmt*, std::less<>> prepared_;
};

}  // namespace quillon
