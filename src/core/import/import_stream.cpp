#include "core/import/import_stream.h"

#include <ios>
#include <new>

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

// A pass over the file in one transaction, the keys in order or in importkeys.
PassEnd RunPass(AppDatabase& database, CsvSource& source, const RowRules& rules,
                const RowChecker& checker, const ImportOptions& options, const std::string& what,
                StudyProgress& progress, RowWriter& writer, ImportReport& report, bool keyTable) {
  AppDatabase::Transaction transaction(database);
  KeyLog keys(database, rules, keyTable, writer.keyOrder());
  writer.begin(keyTable);
  source.restart();
  std::vector<CsvRow> rows;
  std::vector<SqlParams> good;
  SqlParams values;
  std::string problem;
  long long goodRows = 0;
  bool writing = true;  // until a bad row that is not to be skipped
  while (source.next(rows)) {
    if (!progress.step(source.stepsDone(), source.steps(), what)) {
      ReportCancelled(report);
      return PassEnd::Cancelled;
    }
    good.clear();
    for (const CsvRow& row : rows) {
      bool ok = checker.check(row, values, problem);
      if (ok && !rules.keyColumns.empty()) {
        const KeyLog::Seen seen = keys.see(values, row.line);
        if (seen.outOfOrder) return PassEnd::OutOfOrder;
        if (seen.earlier) {
          problem = Format("与第 %d 行重复", *seen.earlier);
          ok = false;
        }
      }
      if (ok && rules.rowProblem) {
        problem = rules.rowProblem(values);
        ok = problem.empty();
      }
      if (!ok) {
        AddBadLine(report, row.line, std::move(problem));
        writing = writing && options.skipBad;
        continue;
      }
      good.push_back(std::move(values));
    }
    goodRows += static_cast<long long>(good.size());
    if (writing && !good.empty()) writer.write(good);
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
