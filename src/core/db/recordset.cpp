#include "core/db/recordset.h"

#include <cctype>

#include "core/db/database_error.h"

namespace quillon {
namespace {

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

Recordset::Recordset(std::unique_ptr<SqlCursor> cursor) : cursor_(std::move(cursor)) {
  eof_ = !cursor_->fetch();
}

void Recordset::moveNext() {
  if (eof_) throw DatabaseError("move past the end of a recordset");
  eof_ = !cursor_->fetch();
}

std::string Recordset::text(int column) const {
  if (eof_ || !cursor_) throw DatabaseError("no current row");
  if (column < 0 || column >= cursor_->columnCount()) {
    throw DatabaseError("no column " + std::to_string(column) + " in the result");
  }
  return cursor_->text(column);
}

std::string Recordset::text(std::string_view name) const {
  if (!cursor_) throw DatabaseError("no current row");
  for (int column = 0; column < cursor_->columnCount(); ++column) {
    if (SameName(cursor_->columnName(column), name)) return text(column);
  }
  throw DatabaseError("no column " + std::string(name) + " in the result");
}

std::optional<double> Recordset::numberOrNone(int column) const {
  const double value = number(column);  // checks the row and the column
  if (cursor_->isNull(column)) return std::nullopt;
  return value;
}

double Recordset::number(int column) const {
  if (eof_ || !cursor_) throw DatabaseError("no current row");
  if (column < 0 || column >= cursor_->columnCount()) {
    throw DatabaseError("no column " + std::to_string(column) + " in the result");
  }
  return cursor_->number(column);
}

}  // namespace quillon
