#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <string_view>

#include "core/db/recordset.h"
#include "core/db/sql_cursor.h"

namespace quillon {

// The program's one database connection. Statements are written in the server's T-SQL with
// "?" for every value; the backend's dialect decides how they are sent. Statement texts are
// plain ASCII: Chinese texts travel only as bound values, which every ODBC driver carries
// (some drivers take statement text in the system's narrow code page only). Every failure is a
// DatabaseError carrying the driver's text.
class AppDatabase {
 public:
  AppDatabase();
  ~AppDatabase();
  AppDatabase(const AppDatabase&) = delete;
  AppDatabase& operator=(const AppDatabase&) = delete;

  void open(std::unique_ptr<DatabaseBackend> backend);
  // Drops the connection; open() starts a new one.
  void close();
  bool isOpen() const { return backend_ != nullptr; }
  SqlDialect dialect() const;

  // A statement without result (insert, update, delete); the number of rows it changed.
  std::int64_t execute(std::string_view sql, const SqlParams& params = {});
  // A statement sent many times with different values (bulk writes): translated once, and the
  // backend keeps it prepared.
  class Statement {
   public:
    // The number of rows it changed.
    std::int64_t execute(const SqlParams& params);

   private:
    friend class AppDatabase;
    Statement(AppDatabase& database, std::unique_ptr<PreparedSql> prepared)
        : database_(database), prepared_(std::move(prepared)) {}
    AppDatabase& database_;
    std::unique_ptr<PreparedSql> prepared_;
  };
  Statement prepare(std::string_view sql);
  // An ad-hoc query, read forward; the recordset stands on its first row.
  Recordset query(std::string_view sql, const SqlParams& params = {});
  // A script of statements without values, such as the schema.
  void executeScript(const std::string& script);

  // Seconds a statement may run before the driver gives up; 0 waits without limit.
  void setQueryTimeout(int seconds);

  // Strict mode refuses a statement while a recordset of this connection still has rows to
  // deliver, as SQL Server does without multiple active result sets; the program must close
  // each recordset (or read it to its end) before the next statement. On by default when the
  // environment has QUILLON_STRICT_RESULTS=1 (every test runs so).
  void setStrictResults(bool strict) { strict_ = strict; }
  bool strictResults() const { return strict_; }
  int openResults() const { return *openResults_; }

  // Bulk writes go in one transaction: begin, then commit (or the transaction rolls back
  // when it goes out of scope uncommitted).
  class Transaction {
   public:
    explicit Transaction(AppDatabase& database);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

   private:
    AppDatabase& database_;
    bool open_ = true;
  };

 private:
  DatabaseBackend& backend() const;
  // The backend for a new statement; in strict mode none while results are pending.
  DatabaseBackend& idleBackend() const;

  std::unique_ptr<DatabaseBackend> backend_;
  bool strict_;
  std::shared_ptr<std::atomic<int>> openResults_ = std::make_shared<std::atomic<int>>(0);
};

}  // namespace quillon
