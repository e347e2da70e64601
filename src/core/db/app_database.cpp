#include "db/app_database.h"

#include "db/database_error.h"

namespace quillon {

AppDatabase::AppDatabase() = default;
AppDatabase::~AppDatabase() = default;

void AppDatabase::open(std::unique_ptr<DatabaseBackend> backend) { backend_ = std::move(backend); }

DatabaseBackend& AppDatabase::backend() const {
  if (!backend_) throw DatabaseError("the database is not open");
  return *backend_;
}

SqlDialect AppDatabase::dialect() const { return backend().dialect(); }

void AppDatabase::execute(std::string_view sql, const SqlParams& params) {
  backend().execute(TranslateSql(sql, dialect()), params);
}

Recordset AppDatabase::query(std::string_view sql, const SqlParams& params) {
  return Recordset(backend().query(TranslateSql(sql, dialect()), params));
}

void AppDatabase::executeScript(const std::string& script) { backend().executeScript(script); }

void AppDatabase::setQueryTimeout(int seconds) { backend().setQueryTimeout(seconds); }

AppDatabase::Transaction::Transaction(AppDatabase& database) : database_(database) {
  database_.backend().beginTransaction();
}

AppDatabase::Transaction::~Transaction() {
  if (!open_) return;
  try {
    database_.backend().endTransaction(false);
  } catch (const DatabaseError&) {
    // The connection is gone; nothing is left to roll back.
  }
}

void AppDatabase::Transaction::commit() {
  open_ = false;
  database_.backend().endTransaction(true);
}

}  // namespace quillon
