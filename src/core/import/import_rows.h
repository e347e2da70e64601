#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/db/sql_cursor.h"
#include "core/import/csv_text.h"

namespace quillon {

// What a column of an imported file holds, and how its cells are checked.
enum class ImportKind {
  Code,    // six digits
  Year,    // 1990 to 2100
  Date,    // a day that exists: 2025-06-30, 2025/06/30 or 20250630, stored as 2025-06-30
  Number,  // a finite number; empty, "-" and "--" are no value
  Text,
};

// The values a number column can take: prices above 0, counts and amounts not negative.
enum class ImportBound {
  Any,
  NotNegative,
  Positive,
  Count,  // a whole number, not negative
};

// A column an import knows: the database column it fills, the names a header may give it (the
// Chinese title first, then the English alias and the usual alternatives), whether every file of
// the kind must have it and, for a number, its values.
struct ImportColumn {
  std::string_view column;
  std::vector<std::string_view> names;
  ImportKind kind = ImportKind::Number;
  bool required = false;
  ImportBound bound = ImportBound::Any;
};

// A refused row: its line in the file (the header is line 1) and why.
struct BadLine {
  int line = 0;
  std::string reason;
};

// The rows of a file, checked: one value per known column (no value where the file has no such
// column or the cell is empty), in the columns' order.
struct ImportRows {
  std::vector<bool> given;  // per known column: the file has it
  std::vector<int> lines;
  std::vector<SqlParams> rows;
  std::vector<BadLine> bad;
  std::string fileError;  // a header that cannot be read: nothing of the file is used
};

// Checks the rows of a file one at a time: maps the header to the known columns (an unknown or
// repeated column, or a required one missing, is a file error) and checks each row's cells (a
// bad cell or the wrong number of cells makes a bad row).
class RowChecker {
 public:
  RowChecker(const CsvHead& head, const std::vector<ImportColumn>& columns);
  // Why nothing of the file can be used; empty when its header is fine.
  const std::string& fileError() const { return fileError_; }
  const std::vector<bool>& given() const { return given_; }  // per known column: the file has it
  // The row's values, one per known column; false, with the problem, for a bad row.
  bool check(const CsvRow& row, SqlParams& values, std::string& problem) const;

 private:
  const std::vector<ImportColumn>& columns_;
  std::size_t width_;
  std::string encoding_;
  std::vector<int> known_;  // per header cell: its known column, or -1
  std::vector<bool> given_;
  std::string fileError_;
};

// A row's key: its key columns' values, each ended by a tab. Codes, dates and years compare in
// their natural order.
void KeyText(const SqlParams& values, const std::vector<std::size_t>& keyColumns, std::string& key);

// The file error of a quote never closed: everything after it would be read as one value.
std::string OpenQuoteError(int line);

// Every row of a file checked and kept in memory (for the files that become one file of the
// data folder, which holds them all anyway). Rows whose key columns repeat an earlier good row
// are bad lines too (no key columns: a series, whose rows may repeat).
ImportRows CollectImportRows(CsvSource& source, const std::vector<ImportColumn>& columns,
                             const std::vector<std::size_t>& keyColumns);
ImportRows CheckImportRows(const CsvText& csv, const std::vector<ImportColumn>& columns,
                           const std::vector<std::size_t>& keyColumns);

// Rows whose problem (empty: none) the function names become bad lines, in line order with the
// others.
void RefuseRows(ImportRows& rows, const std::function<std::string(const SqlParams&)>& problemOf);

// The columns every kind of file shares: the stock's code (代码, also 股票代码, 证券代码) and a
// day (日期), both required.
ImportColumn CodeColumn();
ImportColumn DayColumn();

// The database names of columns, comma separated, each in brackets: "[code],[date]".
std::string ColumnNames(const std::vector<ImportColumn>& columns);

// The index of a known column by its database name.
std::size_t ColumnIndex(const std::vector<ImportColumn>& columns, std::string_view column);

// Digits only, at least one.
bool AllDigits(std::string_view text);

// A checked value as a number or a text; nothing for no value.
std::optional<double> NumberOf(const SqlParam& value);
std::string TextOf(const SqlParam& value);

}  // namespace quillon
