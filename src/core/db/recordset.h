#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/db/sql_cursor.h"

namespace quillon {

// The rows of an ad-hoc query, walked forward: read the current row's values by column name or
// position, then moveNext() until isEOF(). Values arrive as text.
class Recordset {
 public:
  explicit Recordset(std::unique_ptr<SqlCursor> cursor);

  bool isEOF() const { return eof_; }
  void moveNext();
  int columnCount() const { return cursor_->columnCount(); }
  std::string columnName(int column) const { return cursor_->columnName(column); }
  // DatabaseError for a position or name the query does not deliver.
  std::string text(int column) const;
  std::string text(std::string_view name) const;
  // The value as a number, read as atof reads its text.
  double number(int column) const;
  // The value as a number; nothing for NULL or an empty text.
  std::optional<double> numberOrNone(int column) const;
  void close() {
    cursor_.reset();
    eof_ = true;
  }

 private:
  std::unique_ptr<SqlCursor> cursor_;
  bool eof_ = true;
};

}  // namespace quillon
