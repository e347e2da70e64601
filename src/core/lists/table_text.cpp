#include "core/lists/table_text.h"

#include <memory>
#include <ostream>
#include <string>

namespace quillon {
namespace {

// Rows are gathered into a block of this size and written at once: a stream written a character
// or a cell at a time runs at a fraction of the speed.
constexpr std::size_t kBlockBytes = std::size_t{1} << 20;

// The most bytes a row takes as TSV: every character escaped, a separator or line end per cell.
std::size_t TsvBound(const Row& row) {
  std::size_t bound = row.size() + 1;
  for (const std::string_view cell : row) bound += 2 * cell.size();
  return bound;
}

// Writes the row as a TSV line at `to`, which has room for TsvBound(row); returns its end. The
// characters are copied one by one: nearly all cells are a few characters long.
char* WriteTsvRow(char* to, const Row& row) {
  for (std::size_t i = 0; i < row.size(); ++i) {
    if (i > 0) *to++ = '\t';
    for (const char c : row[i]) {
      if (c == '\t' || c == '\n' || c == '\\') {
        *to++ = '\\';
        *to++ = c == '\t' ? 't' : c == '\n' ? 'n' : '\\';
      } else {
        *to++ = c;
      }
    }
  }
  *to++ = '\n';
  return to;
}

void AppendCsvCell(std::string& text, std::string_view cell) {
  if (cell.find_first_of(",\"\r\n") == std::string_view::npos) {
    text.append(cell);
    return;
  }
  text += '"';
  std::size_t start = 0;
  for (std::size_t quote = cell.find('"'); quote != std::string_view::npos;
       quote = cell.find('"', start)) {
    text.append(cell.substr(start, quote + 1 - start));
    text += '"';
    start = quote + 1;
  }
  text.append(cell.substr(start));
  text += '"';
}

void AppendRow(std::string& text, const Row& row, TableFormat format) {
  if (format == TableFormat::Tsv) {
    const std::size_t start = text.size();
    text.resize(start + TsvBound(row));
    text.resize(static_cast<std::size_t>(WriteTsvRow(text.data() + start, row) - text.data()));
    return;
  }
  for (std::size_t i = 0; i < row.size(); ++i) {
    if (i > 0) text += ',';
    AppendCsvCell(text, row[i]);
  }
  text += "\r\n";
}

void WriteTsv(std::ostream& out, const Table& table) {
  const auto block = std::make_unique_for_overwrite<char[]>(kBlockBytes);
  std::size_t used = 0;
  const auto flush = [&] {
    out.write(block.get(), static_cast<std::streamsize>(used));
    used = 0;
  };
  for (const Row& row : table) {
    const std::size_t bound = TsvBound(row);
    if (used + bound > kBlockBytes) flush();
    if (bound > kBlockBytes) {
      const std::string line = TableText({row}, TableFormat::Tsv);
      out.write(line.data(), static_cast<std::streamsize>(line.size()));
      continue;
    }
    used = static_cast<std::size_t>(WriteTsvRow(block.get() + used, row) - block.get());
  }
  flush();
}

}  // namespace

void WriteTable(std::ostream& out, const Table& table, TableFormat format) {
  if (format == TableFormat::Tsv) {
    WriteTsv(out, table);
    return;
  }
  std::string block;
  for (const Row& row : table) {
    AppendRow(block, row, format);
    if (block.size() >= kBlockBytes) {
      out.write(block.data(), static_cast<std::streamsize>(block.size()));
      block.clear();
    }
  }
  out.write(block.data(), static_cast<std::streamsize>(block.size()));
}

std::string TableText(const Table& table, TableFormat format) {
  std::string text;
  for (const Row& row : table) AppendRow(text, row, format);
  return text;
}

}  // namespace quillon
