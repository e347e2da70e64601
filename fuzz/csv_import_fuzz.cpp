// The import's reading of a user's file: any bytes decode and parse, every row names a line of
// the file, and the checks over the stock columns never take a bad cell as a value.
#include "core/import/csv_text.h"
#include "core/import/import_rows.h"
#include "core/import/stock_import.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quillon;
  fuzz::FuzzInput input(data, size);
  const std::uint8_t choice = input.takeByte();
  const TextEncoding encoding = choice % 3 == 0   ? TextEncoding::Detect
                                : choice % 3 == 1 ? TextEncoding::Utf8
                                                  : TextEncoding::Gbk;
  const std::string_view bytes = input.rest();
  const CsvText csv = ReadCsvText(bytes, encoding);
  int previous = 1;
  for (const CsvRow& row : csv.rows) {
    fuzz::Require(row.line > previous);  // each row starts after the header and the row before
    previous = row.line;
  }
  const ImportRows rows = CheckImportRows(csv, YearColumns(), {0, 1});
  fuzz::Require(rows.rows.size() == rows.lines.size());
  fuzz::Require(rows.rows.size() + rows.bad.size() <= csv.rows.size());
  for (const SqlParams& row : rows.rows) {
    const std::string code = TextOf(row[0]);
    fuzz::Require(code.size() == 6);
    fuzz::Require(NumberOf(row[1]).has_value());
  }
  return 0;
}
