#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/base/study_progress.h"
#include "core/db/app_database.h"
#include "core/import/csv_text.h"
#include "core/import/import_report.h"
#include "core/import/import_rows.h"

namespace quillon {

// How an import checks a file's rows: its known columns, the columns a row's key is made of
// (none: rows may repeat) and what may be wrong with a whole row beyond its cells.
struct RowRules {
  const std::vector<ImportColumn>& columns;
  std::vector<std::size_t> keyColumns;
  std::function<std::string(const SqlParams&)> rowProblem;  // empty: nothing more is checked
};

// The orders of keys a writer takes without a key table: keys ascending (a stock's years one
// after the other), or keys in runs (all the rows of a stock, or of a day, together, each run in
// one direction: a market's days one after another, a stock's days newest first).
enum class KeyOrder { Ascending, Runs };

// The keys a file's rows have given, to find a row that repeats an earlier one. A file in one
// of the usual orders needs only its last key and the runs it has ended; in any other order
// every key goes into a table of the import's own, "importkeys" (its columns named as the key
// columns, and the line), which lives only as long as the import's transaction.
class KeyLog {
 public:
  static constexpr const char* kTable = "importkeys";

  KeyLog(AppDatabase& database, const RowRules& rules, bool staged, KeyOrder order);

  struct Seen {
    std::optional<int> earlier;  // the line of the earlier row with the same key
    bool outOfOrder = false;     // in order mode: a key before the last one
  };
  // A good row's key; remembered unless it repeats.
  Seen see(const SqlParams& values, int line);
  // Before the import commits: the table goes.
  void drop();

 private:
  // Runs of one key column's value, the other column's values in one direction within a run.
  struct Runs {
    std::size_t by = 0;  // the key column the runs are of
    bool possible = true;
    std::string run, within;
    int direction = 0;  // within the run: 1 ascending, -1 descending, 0 not yet known
    std::unordered_set<std::string> ended;
  };
  bool inRuns(Runs& runs, const SqlParams& values);

  AppDatabase& database_;
  const RowRules& rules_;
  bool staged_;
  KeyOrder order_;
  std::string key_, last_;
  int lastLine_ = 0;
  std::vector<Runs> runs_;
  std::optional<AppDatabase::Statement> insert_;
  SqlParams params_;
};

// Writes an import's good rows a batch at a time, inside the import's one transaction.
class RowWriter {
 public:
  virtual ~RowWriter() = default;
  // Whether the rows must reach the writer with their keys in importkeys whatever their order.
  virtual bool needsKeyTable() const { return false; }
  // The order of keys the writer takes without a key table.
  virtual KeyOrder keyOrder() const { return KeyOrder::Runs; }
  // Before the first batch. `keyTable`: the file's keys are in importkeys and its rows come in
  // no known order; else they come in key order.
  virtual void begin(bool keyTable) = 0;
  virtual void write(std::vector<SqlParams>& rows) = 0;
  // After the last batch of an accepted file; false when the user cancelled.
  virtual bool finish(ImportReport& report, StudyProgress& progress) = 0;
};

// A value as an element of a PostgreSQL array literal: texts in double quotes with their quotes
// and backslashes escaped, numbers in their shortest exact form, NULL for no value.
void AppendArrayElement(std::string& literal, const SqlParam& value);

// Rows inserted many at a time: one statement for many rows costs one round trip to a server
// and one statement's set-up. PostgreSQL takes each column as one array parameter (unnest),
// which its ODBC driver passes whole; the others take a statement of many rows of parameters.
// The rows wait until there are enough of them, or until flush().
class BatchInsert {
 public:
  // The table with its columns ("t(a,b)"), each column's PostgreSQL type, and what a row whose
  // key is there already does ("on conflict(a) do update set b=excluded.b"; empty: none is).
  BatchInsert(AppDatabase& database, std::string table, std::vector<std::string> types,
              std::string onConflict = {});

  void add(const SqlParams& row);
  void flush();

 private:
  std::string statement(std::size_t rows) const;
  SqlParams columnArrays() const;

  AppDatabase& database_;
  std::string table_;
  std::vector<std::string> types_;
  std::string onConflict_;
  bool arrays_;
  std::size_t rows_;
  AppDatabase::Statement full_;
  SqlParams values_;
};

// Reads, checks and writes a file in one pass, a piece at a time, in one transaction: memory
// holds a piece, whatever the file's size. A file refused (a bad row not skipped, no good row,
// a quote never closed), a cancel or a failure of the database roll back: the database stays as
// it was. A file not in key order is read a second time, its keys kept in the database.
void ImportInOnePass(AppDatabase& database, CsvSource& source, const RowRules& rules,
                     const ImportOptions& options, const std::string& what, StudyProgress& progress,
                     RowWriter& writer, ImportReport& report);

// Why an import stopped when the memory or the disk ran out, or the database's own text.
std::string DatabaseFailureText(const std::string& text);
extern const char* const kOutOfMemoryText;

}  // namespace quillon
