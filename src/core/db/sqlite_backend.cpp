#include "core/db/sqlite_backend.h"

#include <sqlite3.h>

#include "core/db/database_error.h"

namespace quillon {
namespace {

[[noreturn]] void Fail(sqlite3* db) { throw DatabaseError(sqlite3_errmsg(db)); }

// Texts are copied unless the caller keeps them alive until the statement has run.
void Bind(sqlite3* db, sqlite3_stmt* statement, const SqlParams& params,
          sqlite3_destructor_type keep = SQLITE_TRANSIENT) {
  for (std::size_t i = 0; i < params.size(); ++i) {
    const int slot = static_cast<int>(i) + 1;
    const int result = std::visit(
        [&](const auto& value) {
          using T = std::decay_t<decltype(value)>;
          if constexpr (std::is_same_v<T, std::monostate>) {
            return sqlite3_bind_null(statement, slot);
          } else if constexpr (std::is_same_v<T, std::int64_t>) {
            return sqlite3_bind_int64(statement, slot, value);
          } else if constexpr (std::is_same_v<T, double>) {
            return sqlite3_bind_double(statement, slot, value);
          } else {
            return sqlite3_bind_text(statement, slot, value.data(), static_cast<int>(value.size()),
                                     keep);
          }
        },
        params[i]);
    if (result != SQLITE_OK) Fail(db);
  }
}

class Statement {
 public:
  Statement(sqlite3* db, const std::string& sql, const SqlParams& params) : db_(db) {
    if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &statement_, nullptr) !=
        SQLITE_OK) {
      Fail(db);
    }
    if (statement_ == nullptr) throw DatabaseError("empty statement: " + sql);
    try {
      Bind(db, statement_, params);
    } catch (...) {
      sqlite3_finalize(statement_);
      throw;
    }
  }
  ~Statement() { sqlite3_finalize(statement_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // True while a row is there.
  bool step() {
    const int result = sqlite3_step(statement_);
    if (result == SQLITE_ROW) return true;
    if (result == SQLITE_DONE) return false;
    Fail(db_);
  }
  sqlite3_stmt* get() const { return statement_; }

 private:
  sqlite3* db_;
  sqlite3_stmt* statement_ = nullptr;
};

class SqliteCursor final : public SqlCursor {
 public:
  SqliteCursor(sqlite3* db, const std::string& sql, const SqlParams& params)
      : statement_(db, sql, params) {}

  bool fetch() override { return statement_.step(); }
  int columnCount() const override { return sqlite3_column_count(statement_.get()); }
  std::string columnName(int column) const override {
    const char* name = sqlite3_column_name(statement_.get(), column);
    return name ? name : "";
  }
  double number(int column) const override {
    // A text is read as atof reads it; numbers and NULL (0) directly.
    if (sqlite3_column_type(statement_.get(), column) == SQLITE_TEXT) {
      return SqlCursor::number(column);
    }
    return sqlite3_column_double(statement_.get(), column);
  }
  bool isNull(int column) const override {
    const int type = sqlite3_column_type(statement_.get(), column);
    return type == SQLITE_NULL ||
           (type == SQLITE_TEXT && sqlite3_column_bytes(statement_.get(), column) == 0);
  }
  std::string text(int column) const override {
    const auto* value = sqlite3_column_text(statement_.get(), column);
    if (value == nullptr) return {};
    return std::string(reinterpret_cast<const char*>(value),
                       static_cast<std::size_t>(sqlite3_column_bytes(statement_.get(), column)));
  }

 private:
  Statement statement_;
};

// A statement kept prepared: each run binds the values (no copies: they outlive the step),
// steps it to its end and resets it.
class SqlitePrepared final : public PreparedSql {
 public:
  SqlitePrepared(sqlite3* db, std::mutex& mutex, const std::string& sql) : db_(db), mutex_(mutex) {
    if (sqlite3_prepare_v3(db, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                           &statement_, nullptr) != SQLITE_OK) {
      Fail(db);
    }
    if (statement_ == nullptr) throw DatabaseError("empty statement: " + sql);
  }
  ~SqlitePrepared() override { sqlite3_finalize(statement_); }
  SqlitePrepared(const SqlitePrepared&) = delete;
  SqlitePrepared& operator=(const SqlitePrepared&) = delete;

  std::int64_t execute(const SqlParams& params) override {
    std::lock_guard guard(mutex_);
    // The connection's own lock once for the run, not once for every value bound.
    sqlite3_mutex* connection = sqlite3_db_mutex(db_);
    sqlite3_mutex_enter(connection);
    const std::unique_ptr<sqlite3_mutex, decltype(&sqlite3_mutex_leave)> held(connection,
                                                                              &sqlite3_mutex_leave);
    Bind(db_, statement_, params, SQLITE_STATIC);
    int result = SQLITE_ROW;
    while (result == SQLITE_ROW) result = sqlite3_step(statement_);
    if (result != SQLITE_DONE) {
      const std::string text = sqlite3_errmsg(db_);
      sqlite3_reset(statement_);
      throw DatabaseError(text);
    }
    sqlite3_reset(statement_);
    return sqlite3_changes64(db_);
  }

 private:
  sqlite3* db_;
  std::mutex& mutex_;
  sqlite3_stmt* statement_ = nullptr;
};

}  // namespace

std::unique_ptr<PreparedSql> SqliteBackend::prepare(const std::string& sql) {
  return std::make_unique<SqlitePrepared>(db_, preparedMutex_, sql);
}

SqliteBackend::SqliteBackend(const std::filesystem::path& file) {
  const int result =
      sqlite3_open_v2(file.string().c_str(), &db_,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
  if (result != SQLITE_OK) {
    const std::string text = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(result);
    sqlite3_close(db_);
    db_ = nullptr;
    throw DatabaseError(text + ": " + file.string());
  }
  sqlite3_busy_timeout(db_, 30000);
  // A bulk write (an import, a growth build) touches more pages than the default 2 MB cache
  // holds; without room it spills them to disk before the commit.
  sqlite3_exec(db_, "PRAGMA cache_size=-65536", nullptr, nullptr, nullptr);
}

SqliteBackend::~SqliteBackend() {
  for (auto& [sql, statement] : prepared_) sqlite3_finalize(statement);
  sqlite3_close(db_);
}

std::int64_t SqliteBackend::execute(const std::string& sql, const SqlParams& params) {
  std::lock_guard guard(preparedMutex_);
  auto found = prepared_.find(sql);
  if (found == prepared_.end()) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr) !=
        SQLITE_OK) {
      Fail(db_);
    }
    if (statement == nullptr) throw DatabaseError("empty statement: " + sql);
    found = prepared_.emplace(sql, statement).first;
  }
  sqlite3_stmt* statement = found->second;
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  Bind(db_, statement, params);
  int result = SQLITE_ROW;
  while (result == SQLITE_ROW) result = sqlite3_step(statement);
  if (result != SQLITE_DONE) {
    const std::string text = sqlite3_errmsg(db_);
    sqlite3_reset(statement);
    throw DatabaseError(text);
  }
  sqlite3_reset(statement);
  return sqlite3_changes64(db_);
}

std::unique_ptr<SqlCursor> SqliteBackend::query(const std::string& sql, const SqlParams& params) {
  return std::make_unique<SqliteCursor>(db_, sql, params);
}

void SqliteBackend::executeScript(const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string text = error ? error : sqlite3_errmsg(db_);
    sqlite3_free(error);
    throw DatabaseError(text);
  }
}

// Every transaction of the program writes: taking the write lock at once lets a second writer
// wait its turn under the busy timeout, where two deferred transactions that both read first
// could not both become writers and one would fail at once.
void SqliteBackend::beginTransaction() { executeScript("begin immediate"); }

void SqliteBackend::endTransaction(bool commit) { executeScript(commit ? "commit" : "rollback"); }

void SqliteBackend::setQueryTimeout(int seconds) { sqlite3_busy_timeout(db_, seconds * 1000); }

}  // namespace quillon
