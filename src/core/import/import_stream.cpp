#include "core/import/import_stream.h"

#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <deque>
#include <exception>
#include <ios>
#include <iterator>
#include <mutex>
#include <new>
#include <thread>

#include "core/base/format.h"
#include "core/db/database_error.h"

namespace quillon {
namespace {

// The SQL type of a key column in importkeys.
const char* KeyType(ImportKind kind) {
  switch (kind) {
    case ImportKind::Year:
      return "integer";
    case ImportKind::Number:
      return "double precision";
    default:
      return "text";
  }
}

enum class PassEnd { Written, Refused, OutOfOrder, Cancelled };

// A row as read and checked: its values, or the problem of its cells; the problem of the whole
// row is told apart, as a repeated key is told before it.
struct CheckedRow {
  int line = 0;
  bool cellsOk = false;
  SqlParams values;
  std::string problem;
};

struct CheckedBatch {
  std::vector<CheckedRow> rows;
  int stepsDone = 0;
  int steps = 0;
};

// Reads and checks a file's rows on a thread of its own, a few batches ahead of the one writing
// them: the two halves of an import run side by side, and only those batches are held. What
// the reading throws is thrown again by next().
class CheckedReader {
 public:
  CheckedReader(CsvSource& source, const RowChecker& checker, const RowRules& rules)
      : source_(source), checker_(checker), rules_(rules) {
    source_.restart();
    thread_ = std::thread([this] { read(); });
  }
  ~CheckedReader() {
    {
      const std::lock_guard lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }
  CheckedReader(const CheckedReader&) = delete;
  CheckedReader& operator=(const CheckedReader&) = delete;

  // The next batch; false at the end of the file.
  bool next(CheckedBatch& batch) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !ready_.empty() || done_; });
    if (ready_.empty()) {
      if (failure_) std::rethrow_exception(failure_);
      return false;
    }
    batch = std::move(ready_.front());
    ready_.pop_front();
    lock.unlock();
    changed_.notify_all();
    return true;
  }

 private:
  static constexpr std::size_t kAhead = 2;

  void read() {
    try {
      std::vector<CsvRow> rows;
      while (source_.next(rows)) {
        CheckedBatch batch{{}, source_.stepsDone(), source_.steps()};
        batch.rows.resize(rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) check(rows[i], batch.rows[i]);
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return ready_.size() < kAhead || stop_; });
        if (stop_) return;
        ready_.push_back(std::move(batch));
        lock.unlock();
        changed_.notify_all();
      }
    } catch (...) {
      const std::lock_guard lock(mutex_);
      failure_ = std::current_exception();
    }
    {
      const std::lock_guard lock(mutex_);
      done_ = true;
    }
    changed_.notify_all();
  }

  void check(const CsvRow& row, CheckedRow& checked) const {
    checked.line = row.line;
    checked.cellsOk = checker_.check(row, checked.values, checked.problem);
    if (checked.cellsOk && rules_.rowProblem) checked.problem = rules_.rowProblem(checked.values);
  }

  CsvSource& source_;
  const RowChecker& checker_;
  const RowRules& rules_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<CheckedBatch> ready_;
  bool done_ = false;
  bool stop_ = false;
  std::exception_ptr failure_;
  std::thread thread_;
};

// A pass over the file in one transaction, the keys in order or in importkeys.
PassEnd RunPass(AppDatabase& database, CsvSource& source, const RowRules& rules,
                const RowChecker& checker, const ImportOptions& options, const std::string& what,
                StudyProgress& progress, RowWriter& writer, ImportReport& report, bool keyTable) {
  AppDatabase::Transaction transaction(database);
  KeyLog keys(database, rules, keyTable, writer.keyOrder());
  writer.begin(keyTable);
  CheckedBatch batch;
  std::vector<SqlParams> good;
  long long goodRows = 0;
  bool writing = true;  // until a bad row that is not to be skipped
  {
    CheckedReader reader(source, checker, rules);
    while (reader.next(batch)) {
      if (!progress.step(batch.stepsDone, batch.steps, what)) {
        ReportCancelled(report);
        return PassEnd::Cancelled;
      }
      good.clear();
      for (CheckedRow& row : batch.rows) {
        bool ok = row.cellsOk;
        if (ok && !rules.keyColumns.empty()) {
          const KeyLog::Seen seen = keys.see(row.values, row.line);
          if (seen.outOfOrder) return PassEnd::OutOfOrder;
          if (seen.earlier) row.problem = Format("与第 %d 行重复", *seen.earlier);
        }
        if (!row.problem.empty()) {
          AddBadLine(report, row.line, std::move(row.problem));
          writing = writing && options.skipBad;
          continue;
        }
        good.push_back(std::move(row.values));
      }
      goodRows += static_cast<long long>(good.size());
      if (writing && !good.empty()) writer.write(good);
    }
  }
  if (const int quote = source.openQuoteLine(); quote > 0) {
    // Everything after it was read as one value.
    report.bad.clear();
    report.badCount = 0;
    report.error = OpenQuoteError(quote);
    return PassEnd::Refused;
  }
  if (!AcceptCounts(report, goodRows, options)) return PassEnd::Refused;
  if (!writer.finish(report, progress)) {
    ReportCancelled(report);
    return PassEnd::Cancelled;
  }
  keys.drop();
  transaction.commit();
  report.written = true;
  report.rowsWritten = goodRows;
  return PassEnd::Written;
}

}  // namespace

// A value as an element of a PostgreSQL array literal: texts in double quotes with their quotes
// and backslashes escaped, numbers in their shortest exact form, NULL for no value.
void AppendArrayElement(std::string& literal, const SqlParam& value) {
  if (std::holds_alternative<std::monostate>(value)) {
    literal += "NULL";
  } else if (const auto* text = std::get_if<std::string>(&value)) {
    literal += '"';
    // Whole stretches between the characters to escape: most texts have none.
    std::string_view rest = *text;
    for (auto special = rest.find_first_of("\"\\"); special != std::string_view::npos;
         special = rest.find_first_of("\"\\")) {
      literal.append(rest.substr(0, special)).append(1, '\\').append(1, rest[special]);
      rest.remove_prefix(special + 1);
    }
    literal.append(rest);
    literal += '"';
  } else {
    char digits[32];
    const double number = std::holds_alternative<double>(value)
                              ? std::get<double>(value)
                              : static_cast<double>(std::get<std::int64_t>(value));
    literal.append(digits, std::to_chars(std::begin(digits), std::end(digits), number).ptr);
  }
}

BatchInsert::BatchInsert(AppDatabase& database, std::string table, std::vector<std::string> types,
                         std::string onConflict)
    : database_(database),
      table_(std::move(table)),
      types_(std::move(types)),
      onConflict_(std::move(onConflict)),
      arrays_(database.dialect() == SqlDialect::Postgres),
      rows_(arrays_ ? 20000 : std::max<std::size_t>(1, 1000 / types_.size())),
      full_(database.prepare(statement(rows_))) {
  values_.reserve(rows_ * types_.size());
}

void BatchInsert::add(const SqlParams& row) {
  values_.insert(values_.end(), row.begin(), row.end());
  if (values_.size() == rows_ * types_.size()) flush();
}

void BatchInsert::flush() {
  if (values_.empty()) return;
  const std::size_t rows = values_.size() / types_.size();
  const SqlParams params = arrays_ ? columnArrays() : SqlParams();
  const SqlParams& given = arrays_ ? params : values_;
  if (rows == rows_) {
    full_.execute(given);
  } else {
    database_.prepare(statement(rows)).execute(given);
  }
  values_.clear();
}

std::string BatchInsert::statement(std::size_t rows) const {
  const std::string conflict = onConflict_.empty() ? "" : " " + onConflict_;
  if (arrays_) {
    std::string arrays;
    for (const std::string& type : types_) {
      // "text array", not "text[]": brackets are the statements' quoted names.
      arrays += (arrays.empty() ? "?::" : ",?::") + type + " array";
    }
    return "insert into " + table_ + " select * from unnest(" + arrays + ")" + conflict;
  }
  std::string marks = "(?";
  for (std::size_t c = 1; c < types_.size(); ++c) marks += ",?";
  marks += ")";
  std::string sql = "insert into " + table_ + " values" + marks;
  for (std::size_t r = 1; r < rows; ++r) sql += "," + marks;
  return sql + conflict;
}

// One array literal per column: "{...}".
SqlParams BatchInsert::columnArrays() const {
  SqlParams arrays;
  arrays.reserve(types_.size());
  const std::size_t rows = values_.size() / types_.size();
  for (std::size_t c = 0; c < types_.size(); ++c) {
    std::string literal;
    literal.reserve(rows * 12);  // a number or a code and a comma, mostly
    literal += '{';
    for (std::size_t at = c; at < values_.size(); at += types_.size()) {
      if (at != c) literal += ',';
      AppendArrayElement(literal, values_[at]);
    }
    literal += '}';
    arrays.emplace_back(std::move(literal));
  }
  return arrays;
}

const char* const kOutOfMemoryText = "内存不够, 导入没有完成: 数据库保持原样";

std::string DatabaseFailureText(const std::string& text) {
  for (const char* full : {"disk is full", "No space left", "could not extend file"}) {
    if (text.find(full) != std::string::npos) {
      return "磁盘空间不够, 导入没有完成: 数据库保持原样 (" + text + ")";
    }
  }
  if (text.find("out of memory") != std::string::npos) return kOutOfMemoryText;
  return text;
}

KeyLog::KeyLog(AppDatabase& database, const RowRules& rules, bool staged, KeyOrder order)
    : database_(database),
      rules_(rules),
      staged_(staged && !rules.keyColumns.empty()),
      order_(order) {
  if (!staged_) {
    if (order_ == KeyOrder::Runs) {
      runs_.resize(rules.keyColumns.size());
      for (std::size_t by = 0; by < runs_.size(); ++by) runs_[by].by = by;
    }
    return;
  }
  std::string columns;
  std::string names;
  std::string marks;
  for (const std::size_t k : rules.keyColumns) {
    const ImportColumn& column = rules.columns[k];
    columns.append(std::string(column.column) + " " + KeyType(column.kind) + ",");
    names.append(std::string(column.column) + ",");
    marks.append("?,");
  }
  database.execute(std::string("drop table if exists ") + kTable);
  database.execute(std::string("create temporary table ") + kTable + " (" + columns +
                   "line integer, primary key (" + names.substr(0, names.size() - 1) + "))");
  insert_.emplace(database.prepare(std::string("insert into ") + kTable + " (" + names +
                                   "line) values (" + marks + "?) on conflict do nothing"));
}

KeyLog::Seen KeyLog::see(const SqlParams& values, int line) {
  if (!staged_) {
    KeyText(values, rules_.keyColumns, key_);
    // In either order a repeat is the row before's key again.
    if (lastLine_ > 0 && key_ == last_) return {lastLine_, false};
    if (order_ == KeyOrder::Ascending) {
      if (lastLine_ > 0 && key_ < last_) return {std::nullopt, true};
    } else {
      bool any = false;
      for (Runs& runs : runs_) any = inRuns(runs, values) || any;
      if (!any) return {std::nullopt, true};
    }
    last_.swap(key_);
    lastLine_ = line;
    return {};
  }
  params_.clear();
  for (const std::size_t k : rules_.keyColumns) params_.push_back(values[k]);
  params_.emplace_back(std::int64_t{line});
  if (insert_->execute(params_) > 0) return {};
  // A repeat: the earlier line is looked up (rare, so not prepared).
  std::string condition;
  for (const std::size_t k : rules_.keyColumns) {
    condition.append(condition.empty() ? "" : " and ")
        .append(rules_.columns[k].column)
        .append("=?");
  }
  params_.pop_back();
  Recordset earlier =
      database_.query(std::string("select line from ") + kTable + " where " + condition, params_);
  const int earlierLine = earlier.isEOF() ? 0 : static_cast<int>(earlier.number(0));
  earlier.close();
  return {earlierLine, false};
}

// Whether the keys so far still come in runs of the column: a run that ended never comes back,
// and within a run the other columns go one way.
bool KeyLog::inRuns(Runs& runs, const SqlParams& values) {
  if (!runs.possible) return false;
  std::string run = TextOf(values[rules_.keyColumns[runs.by]]);
  std::string within;
  for (std::size_t k = 0; k < rules_.keyColumns.size(); ++k) {
    if (k != runs.by) within.append(TextOf(values[rules_.keyColumns[k]])).append("\t");
  }
  if (lastLine_ > 0 && run == runs.run) {
    const int direction = within > runs.within ? 1 : -1;
    if (runs.direction != 0 && direction != runs.direction) {
      runs.possible = false;
      runs.ended = {};
      return false;
    }
    runs.direction = direction;
    runs.within = std::move(within);
    return true;
  }
  if (lastLine_ > 0) runs.ended.insert(std::move(runs.run));
  if (runs.ended.contains(run)) {
    runs.possible = false;
    runs.ended = {};
    return false;
  }
  runs.run = std::move(run);
  runs.within = std::move(within);
  runs.direction = 0;
  return true;
}

void KeyLog::drop() {
  if (!staged_) return;
  insert_.reset();
  database_.execute(std::string("drop table if exists ") + kTable);
}

void ImportInOnePass(AppDatabase& database, CsvSource& source, const RowRules& rules,
                     const ImportOptions& options, const std::string& what, StudyProgress& progress,
                     RowWriter& writer, ImportReport& report) {
  if (const int quote = source.openQuoteLine(); quote > 0) {
    // The header itself never ended.
    report.error = OpenQuoteError(quote);
    return;
  }
  const RowChecker checker(source.head(), rules.columns);
  if (!checker.fileError().empty()) {
    report.error = checker.fileError();
    return;
  }
  bool keyTable = writer.needsKeyTable();
  for (;;) {
    ImportReport pass;
    PassEnd end = PassEnd::Refused;
    try {
      end = RunPass(database, source, rules, checker, options, what, progress, writer, pass,
                    keyTable);
    } catch (const DatabaseError& error) {
      pass.error = DatabaseFailureText(error.what());
    } catch (const std::bad_alloc&) {
      pass.error = kOutOfMemoryText;
    } catch (const std::ios_base::failure&) {
      pass.error = "读文件时出错, 导入没有完成: 数据库保持原样";
    }
    if (end == PassEnd::OutOfOrder && !keyTable) {
      keyTable = true;  // rolled back: again, every key kept
      continue;
    }
    if (end != PassEnd::Written) {
      pass.written = false;
      pass.dataYear.reset();
    }
    report = std::move(pass);
    return;
  }
}

}  // namespace quillon
