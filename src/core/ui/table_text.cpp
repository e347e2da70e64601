#include "core/ui/table_text.h"

#include <ostream>
#include <sstream>
#include <string>

namespace quillon {
namespace {

void WriteTsvCell(std::ostream& out, std::string_view cell) {
  for (const char c : cell) {
    switch (c) {
      case '\t':
        out << "\\t";
        break;
      case '\n':
        out << "\\n";
        break;
      case '\\':
        out << "\\\\";
        break;
      default:
        out << c;
    }
  }
}

void WriteCsvCell(std::ostream& out, std::string_view cell) {
  if (cell.find_first_of(",\"\r\n") == std::string_view::npos) {
    out << cell;
    return;
  }
  out << '"';
  for (const char c : cell) {
    if (c == '"') out << '"';
    out << c;
  }
  out << '"';
}

}  // namespace

void WriteTable(std::ostream& out, const Table& table, TableFormat format) {
  const bool tsv = format == TableFormat::Tsv;
  for (const Row& row : table) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      if (i > 0) out << (tsv ? '\t' : ',');
      if (tsv) {
        WriteTsvCell(out, row[i]);
      } else {
        WriteCsvCell(out, row[i]);
      }
    }
    out << (tsv ? "\n" : "\r\n");
  }
}

std::string TableText(const Table& table, TableFormat format) {
  std::ostringstream text;
  WriteTable(text, table, format);
  return text.str();
}

}  // namespace quillon
