/*
 * Turns the rows of a CSV source into typed SQL values by a list of column specs. The header is
 * matched to the columns by case-insensitive alias. RowChecker then converts each row's cells and
 * finds missing required values. CollectImportRows drives the checker over every row, refuses
 * repeated keys and keeps each good row beside its file line. A caller may refuse further rows
 * with RefuseRows, which keeps rows, lines and bad lines in step.
 */
#include "core/import/import_rows.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <unordered_map>
#include <variant>

#include "core/base/calendar.h"
#include "core/base/format.h"
#include "core/base/gbk.h"

namespace quillon {
namespace {

// Only ASCII letters change; bytes of multibyte characters pass through, so Chinese aliases
// compare byte for byte.
std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  });
  return lower;
}

// The value stays 0 when parsing fails; callers first check for exactly four ASCII digits, so
// "2025" gives 2025.
int Digits(std::string_view text) {
  int value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// The days a price or a report can have: the exchanges opened in 1990.
constexpr int kFirstYear = 1990;
constexpr int kLastYear = 2100;

// A text cell that names nothing: empty, blanks (full-width ones too), "-" or "--".
bool NoText(std::string_view text) {
  // The three-byte step skips the full-width space as UTF-8 encodes it; " - " keeps "-" and counts
  // as no text.
  std::string kept;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.substr(i, 3) == "\u3000") {
      i += 2;
    } else if (text[i] != ' ') {
      kept += text[i];
    }
  }
  return kept.empty() || kept == "-" || kept == "--";
}

// Control characters say a cell was cut or pasted wrongly: NUL, line ends, tabs, escapes.
std::optional<unsigned char> ControlCharacter(std::string_view cell) {
  // Returns the first control byte found; 0x7F (DEL) counts with those below 0x20.
  for (const char c : cell) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return byte;
  }
  return std::nullopt;
}

// Why a number is not a value of its column, or nothing.
const char* BoundBroken(ImportBound bound, double value) {
  // For Count, 2.5 and -1 are both refused; 0 passes.
  switch (bound) {
    case ImportBound::Any:
      return nullptr;
    case ImportBound::NotNegative:
      return value < 0 ? "不能是负数" : nullptr;
    case ImportBound::Positive:
      return value <= 0 ? "必须大于 0" : nullptr;
    case ImportBound::Count:
      return value < 0 || value != std::floor(value) ? "应是不小于 0 的整数" : nullptr;
  }
  return nullptr;
}

// The value of a cell, or why it is not one.
SqlParam CellValue(const ImportColumn& column, const std::string& cell, std::string& problem) {
  // The column's first alias names it in every message.
  const std::string title(column.names.front());
  if (const auto control = ControlCharacter(cell)) {
    problem = Format("%s 含有控制字符 \\x%02X", title.c_str(), *control);
    return std::monostate();
  }
  // An empty or dash cell is a null value, not an error, for numbers, years and dates; the
  // required check in RowChecker::check catches it. Codes and texts go on to their own checks.
  if (column.kind != ImportKind::Text && column.kind != ImportKind::Code &&
      (cell.empty() || cell == "-" || cell == "--")) {
    return std::monostate();
  }
  switch (column.kind) {
    case ImportKind::Code:
      // Kept as text, so the leading zeros of "000001" survive.
      if (cell.size() == 6 && AllDigits(cell)) return cell;
      problem = Format("%s \"%s\" 不是六位数字", title.c_str(), cell.c_str());
      break;
    case ImportKind::Year:
      if (cell.size() == 4 && AllDigits(cell) && Digits(cell) >= kFirstYear &&
          Digits(cell) <= kLastYear) {
        return std::int64_t{Digits(cell)};
      }
      problem = Format("%s \"%s\" 不是 %d 到 %d 之间的年份", title.c_str(), cell.c_str(),
                       kFirstYear, kLastYear);
      break;
    case ImportKind::Date: {
      // The year is tested before ok() so that an out-of-range year gets its own message;
      // 2025-02-30 passes the year test and fails ok(). A good date is stored in DateText's form,
      // whatever form the file used.
      const auto date = ReadFileDate(cell);
      if (!date) {
        problem = Format("%s \"%s\" 不是日期 (写作 2025-06-30、2025/6/30 或 20250630)",
                         title.c_str(), cell.c_str());
        break;
      }
      const int year = static_cast<int>(date->year());
      if (year < kFirstYear || year > kLastYear) {
        problem = Format("%s \"%s\" 不在 %d 到 %d 年之间", title.c_str(), cell.c_str(), kFirstYear,
                         kLastYear);
      } else if (!date->ok()) {
        problem = Format("%s \"%s\" 不是存在的日期", title.c_str(), cell.c_str());
      } else {
        return DateText(std::chrono::sys_days(*date));
      }
      break;
    }
    case ImportKind::Number: {
      double value = 0;
      // The whole cell must be consumed, so "12abc" is refused. Infinities and NaN parse but fail
      // isfinite, and an overflowing exponent sets an error.
      const auto [end, error] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
      if (error != std::errc() || end != cell.data() + cell.size() || !std::isfinite(value)) {
        problem = Format("%s \"%s\" 不是数字", title.c_str(), cell.c_str());
      } else if (const char* broken = BoundBroken(column.bound, value)) {
        problem = Format("%s \"%s\" %s", title.c_str(), cell.c_str(), broken);
      } else {
        return value;
      }
      break;
    }
    case ImportKind::Text:
      // Every text ends up in a GBK file: a character it lacks would turn into "?".
      if (FitsGbk(cell)) return cell;
      problem = Format("%s \"%s\" 含有 GBK 编码没有的字符", title.c_str(), cell.c_str());
      break;
  }
  return std::monostate();
}

// Each header cell's known column; a file error for an unknown, repeated or missing one.
std::vector<int> MapHeader(const std::vector<std::string>& header,
                           const std::vector<ImportColumn>& columns, std::vector<bool>& given,
                           std::string& error) {
  // -1 marks a header cell with no column; given records which columns the header named.
  std::vector<int> known(header.size(), -1);
  given.assign(columns.size(), false);
  for (std::size_t h = 0; h < header.size(); ++h) {
    // A column without a name (a spreadsheet's trailing separator) is left out while its cells
    // are empty.
    if (header[h].empty()) continue;
    const std::string name = Lower(header[h]);
    // The first column with a matching alias takes the cell; the alias loop continues but cannot
    // change it.
    for (std::size_t c = 0; c < columns.size() && known[h] < 0; ++c) {
      for (const std::string_view alias : columns[c].names) {
        if (Lower(alias) == name) known[h] = static_cast<int>(c);
      }
    }
    if (known[h] < 0) {
      error = Format("第 1 行: 未知的列 \"%s\"", header[h].c_str());
      return {};
    }
    // Two aliases of one column, such as 代码 and code, count as a repeat.
    if (given[static_cast<std::size_t>(known[h])]) {
      error = Format("第 1 行: 列 \"%s\" 出现了两次", header[h].c_str());
      return {};
    }
    given[static_cast<std::size_t>(known[h])] = true;
  }
  for (std::size_t c = 0; c < columns.size(); ++c) {
    if (columns[c].required && !given[c]) {
      error = Format("第 1 行: 缺少列 \"%s\"", std::string(columns[c].names.front()).c_str());
      return {};
    }
  }
  return known;
}

}  // namespace

bool AllDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Errors are taken in order: unreadable text, no header, undecodable header bytes, then header
// mapping. known_ is filled only in the last case, so check must not run while fileError_ is set.
RowChecker::RowChecker(const CsvHead& head, const std::vector<ImportColumn>& columns)
    : columns_(columns), width_(head.header.size()), encoding_(head.encoding) {
  if (!head.textError.empty()) {
    fileError_ = head.textError;
  } else if (head.header.empty()) {
    fileError_ = "文件是空的: 第 1 行应是列名";
  } else if (head.headerBadText) {
    fileError_ = Format("第 1 行: 含有按 %s 读不出的字节 (用 --encoding 指定文件的编码)",
                        head.encoding.c_str());
  } else {
    known_ = MapHeader(head.header, columns, given_, fileError_);
  }
}

bool RowChecker::check(const CsvRow& row, SqlParams& values, std::string& problem) const {
  problem.clear();
  if (row.cells.size() != width_) {
    problem = Format("有 %zu 个值, 列名有 %zu 个", row.cells.size(), width_);
    return false;
  }
  // Sized before any early return, so the caller's values always have one slot per column.
  values.assign(columns_.size(), std::monostate());
  if (row.badText) {
    problem = Format("含有按 %s 读不出的字节 (用 --encoding 指定文件的编码)", encoding_.c_str());
    return false;
  }
  // Stops at the first bad cell; an unnamed column with a value is refused.
  for (std::size_t h = 0; h < row.cells.size() && problem.empty(); ++h) {
    if (known_[h] < 0) {
      if (!row.cells[h].empty()) problem = Format("第 %zu 列没有列名, 却有值", h + 1);
      continue;
    }
    const auto c = static_cast<std::size_t>(known_[h]);
    values[c] = CellValue(columns_[c], row.cells[h], problem);
  }
  // A required text holding only blanks or dashes counts as missing, like a null.
  for (std::size_t c = 0; c < columns_.size() && problem.empty(); ++c) {
    const auto* text = std::get_if<std::string>(&values[c]);
    if (columns_[c].required &&
        (std::holds_alternative<std::monostate>(values[c]) || (text && NoText(*text)))) {
      problem = Format("缺少%s", std::string(columns_[c].names.front()).c_str());
    }
  }
  return problem.empty();
}

// Checked cells cannot hold a tab, because control characters are refused, so the tab keeps keys
// from running together.
void KeyText(const SqlParams& values, const std::vector<std::size_t>& keyColumns,
             std::string& key) {
  key.clear();
  for (const std::size_t k : keyColumns) {
    if (const auto* text = std::get_if<std::string>(&values[k])) {
      key += *text;
    } else {
      key += TextOf(values[k]);
    }
    key += '\t';
  }
}

std::string OpenQuoteError(int line) { return Format("第 %d 行: 引号没有结束", line); }

ImportRows CollectImportRows(CsvSource& source, const std::vector<ImportColumn>& columns,
                             const std::vector<std::size_t>& keyColumns) {
  ImportRows result;
  // The opening quote line is asked before and after the rows, as an unclosed quote may only show
  // up once reading reaches it.
  const RowChecker checker(source.head(), columns);
  result.fileError =
      source.openQuoteLine() > 0 ? OpenQuoteError(source.openQuoteLine()) : checker.fileError();
  result.given = checker.given();
  if (!result.fileError.empty()) return result;
  std::unordered_map<std::string, int> lineOfKey;
  std::string key;
  std::vector<CsvRow> rows;
  // The source is rewound before the rows are read.
  source.restart();
  while (source.next(rows)) {
    for (const CsvRow& row : rows) {
      SqlParams values;
      std::string problem;
      // Only rows that passed the check claim a key; the first line with a key keeps it, and each
      // later one is refused with that line's number.
      if (checker.check(row, values, problem) && !keyColumns.empty()) {
        KeyText(values, keyColumns, key);
        const auto [earlier, isNew] = lineOfKey.try_emplace(key, row.line);
        if (!isNew) problem = Format("与第 %d 行重复", earlier->second);
      }
      if (!problem.empty()) {
        result.bad.push_back({row.line, std::move(problem)});
        continue;
      }
      result.lines.push_back(row.line);
      result.rows.push_back(std::move(values));
    }
  }
  // Discards every row and bad line collected, since the quote swallowed the rest of the file.
  if (const int quote = source.openQuoteLine(); quote > 0) {
    // Everything after it would be read as one value.
    result = {};
    result.fileError = OpenQuoteError(quote);
  }
  return result;
}

ImportRows CheckImportRows(const CsvText& csv, const std::vector<ImportColumn>& columns,
                           const std::vector<std::size_t>& keyColumns) {
  // With a readable header, an unclosed quote is reported without checking any row.
  if (csv.openQuoteLine > 0 && csv.textError.empty() && !csv.header.empty() && !csv.headerBadText) {
    ImportRows result;
    result.fileError = OpenQuoteError(csv.openQuoteLine);
    return result;
  }
  return CollectImportRows(CsvInput(csv).source(), columns, keyColumns);
}

ImportColumn CodeColumn() {
  return {"code", {"代码", "code", "股票代码", "证券代码", "stock_code"}, ImportKind::Code, true};
}

ImportColumn DayColumn() { return {"date", {"日期", "date"}, ImportKind::Date, true}; }

// Columns code and date give "[code],[date]".
std::string ColumnNames(const std::vector<ImportColumn>& columns) {
  std::string names;
  for (const ImportColumn& column : columns) {
    names.append(names.empty() ? "[" : ",[").append(column.column).append("]");
  }
  return names;
}

// Returns the list's size when no column has that name.
std::size_t ColumnIndex(const std::vector<ImportColumn>& columns, std::string_view column) {
  for (std::size_t c = 0; c < columns.size(); ++c) {
    if (columns[c].column == column) return c;
  }
  return columns.size();
}

std::optional<double> NumberOf(const SqlParam& value) {
  if (const auto* number = std::get_if<double>(&value)) return *number;
  if (const auto* integer = std::get_if<std::int64_t>(&value)) {
    return static_cast<double>(*integer);
  }
  return std::nullopt;
}

std::string TextOf(const SqlParam& value) {
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  if (const auto* integer = std::get_if<std::int64_t>(&value)) return std::to_string(*integer);
  // %.17g gives a double's exact value, so equal numbers written as 0.1 and 0.10 yield the same
  // key text.
  if (const auto* number = std::get_if<double>(&value)) return Format("%.17g", *number);
  return {};
}

// Compacts the rows in place, keeping their order and the lines in step. The bad lines are then
// sorted by line, so rows refused here fall among the earlier ones; lines with the same number
// keep their order.
void RefuseRows(ImportRows& rows, const std::function<std::string(const SqlParams&)>& problemOf) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < rows.rows.size(); ++i) {
    std::string problem = problemOf(rows.rows[i]);
    if (!problem.empty()) {
      rows.bad.push_back({rows.lines[i], std::move(problem)});
      continue;
    }
    if (kept != i) {  // a vector moved onto itself would be emptied
      rows.rows[kept] = std::move(rows.rows[i]);
      rows.lines[kept] = rows.lines[i];
    }
    ++kept;
  }
  rows.rows.resize(kept);
  rows.lines.resize(kept);
  std::stable_sort(rows.bad.begin(), rows.bad.end(),
                   [](const BadLine& a, const BadLine& b) { return a.line < b.line; });
}

}  // namespace quillon
