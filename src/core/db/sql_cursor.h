#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "core/db/sql_dialect.h"

namespace quillon {

// A value bound to a statement's "?" placeholder (std::monostate binds NULL). Values are never
// formatted into statement text.
using SqlParam = std::variant<std::monostate, std::int64_t, double, std::string>;
using SqlParams = std::vector<SqlParam>;

// The rows of one query, read forward. Every value arrives as text; NULL reads as "".
class SqlCursor {
 public:
  virtual ~SqlCursor() = default;
  // Moves to the next row; false once there is none.
  virtual bool fetch() = 0;
  virtual int columnCount() const = 0;
  virtual std::string columnName(int column) const = 0;
  virtual std::string text(int column) const = 0;
  // The value read as C's atof reads its text (NULL: 0); backends may read it without the text.
  virtual double number(int column) const;
  // No value: NULL or an empty text.
  virtual bool isNull(int column) const { return text(column).empty(); }
};

// A statement prepared once and run many times with different values.
class PreparedSql {
 public:
  virtual ~PreparedSql() = default;
  // The number of rows it changed.
  virtual std::int64_t execute(const SqlParams& params) = 0;
};

// One connection to one kind of database.
class DatabaseBackend {
 public:
  virtual ~DatabaseBackend() = default;
  virtual SqlDialect dialect() const = 0;
  // Runs a statement without result; the number of rows it changed.
  virtual std::int64_t execute(const std::string& sql, const SqlParams& params) = 0;
  // By default the statement text is kept and sent again each time.
  virtual std::unique_ptr<PreparedSql> prepare(const std::string& sql);
  virtual std::unique_ptr<SqlCursor> query(const std::string& sql, const SqlParams& params) = 0;
  // Several statements without parameters, as a schema file holds them.
  virtual void executeScript(const std::string& sql) = 0;
  virtual void setQueryTimeout(int seconds) = 0;
  virtual void beginTransaction() = 0;
  virtual void endTransaction(bool commit) = 0;
};

}  // namespace quillon
