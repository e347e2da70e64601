#pragma once

#include <memory>
#include <string>

#include "core/db/sql_cursor.h"

namespace quillon {

// Builds the connect text from its format, where the first three "%s" take the server address,
// the user id and the password. A value holding ';', '{' or '}' is put in braces, so that it
// can never add or change a keyword of the connect text.
std::string BuildConnectText(const std::string& format, const std::string& server,
                             const std::string& userId, const std::string& password);

// A connection through the system's ODBC driver manager (unixODBC here), opened without any
// driver dialog. Text crosses as UTF-16, so every driver sees the same characters. The dialect
// follows the database the driver names: SQL Server, PostgreSQL or SQLite.
class OdbcBackend final : public DatabaseBackend {
 public:
  // DatabaseError with the driver's text when the connection fails; the connect text itself,
  // which holds the password, is never part of a message.
  explicit OdbcBackend(const std::string& connectText);
  ~OdbcBackend() override;
  OdbcBackend(const OdbcBackend&) = delete;
  OdbcBackend& operator=(const OdbcBackend&) = delete;

  SqlDialect dialect() const override { return dialect_; }
  std::int64_t execute(const std::string& sql, const SqlParams& params) override;
  std::unique_ptr<SqlCursor> query(const std::string& sql, const SqlParams& params) override;
  void executeScript(const std::string& sql) override;
  void beginTransaction() override;
  void endTransaction(bool commit) override;
  void setQueryTimeout(int seconds) override { queryTimeout_ = seconds; }

 private:
  struct Handles;
  std::unique_ptr<Handles> handles_;
  SqlDialect dialect_ = SqlDialect::SqlServer;
  int queryTimeout_ = 0;
};

}  // namespace quillon
