#pragma once

#include <iosfwd>
#include <string>

#include "core/data/table.h"

namespace quillon {

enum class TableFormat { Tsv, Csv };

// One line per row, no header. TSV writes a tab, a line feed or a backslash inside a cell as
// \t, \n or \\; CSV follows RFC 4180 (quoted where needed, CRLF line ends).
void WriteTable(std::ostream& out, const Table& table, TableFormat format);
std::string TableText(const Table& table, TableFormat format);

}  // namespace quillon
