/*
 * Checks TableText's TSV and CSV output cell by cell, and that WriteTable, which streams in
 * blocks, writes exactly TableText's bytes for a table of several megabytes.
 */
#include "core/lists/table_text.h"

#include <gtest/gtest.h>

#include <sstream>

namespace quillon {
namespace {

TEST(TableText, EscapesTsvAndQuotesCsv) {
  struct Case {
    const char* cell;
    const char* tsv;
    const char* csv;
  };
  // TSV backslash-escapes tab, newline and backslash and leaves quotes, commas and CR alone; CSV
  // leaves tab and backslash but quotes cells holding a newline, comma, quote or CR, doubling
  // inner quotes.
  const Case cases[] = {
      {"plain", "plain", "plain"},
      {"", "", ""},
      {"a\tb", "a\\tb", "a\tb"},
      {"two\nlines", "two\\nlines", "\"two\nlines\""},
      {"back\\slash\\", "back\\\\slash\\\\", "back\\slash\\"},
      {"1,000", "1,000", "\"1,000\""},
      {"say \"hi\"", "say \"hi\"", "\"say \"\"hi\"\"\""},
      {"\"", "\"", "\"\"\"\""},
      {"cr\r", "cr\r", "\"cr\r\""},
      {"招商银行", "招商银行", "招商银行"},
  };
  for (const Case& c : cases) {
    // The second cell "x" shows what follows each escaped cell: tab and "\n" for TSV, comma and
    // "\r\n" for CSV.
    const Table table = {Row{c.cell, "x"}};
    EXPECT_EQ(TableText(table, TableFormat::Tsv), std::string(c.tsv) + "\tx\n") << c.cell;
    EXPECT_EQ(TableText(table, TableFormat::Csv), std::string(c.csv) + ",x\r\n") << c.cell;
  }
}

// A table larger than one written block comes out whole and in order.
TEST(TableText, AStreamGetsTheSameBytesAcrossBlocks) {
  Table table;
  for (int i = 0; i < 40000; ++i) table.push_back(Row{std::to_string(i), std::string(40, 'a')});
  // A row larger than a block, with characters to escape, between the others.
  table.insert(table.begin() + 20000, Row{std::string(700000, '\t'), "x\\y"});
  std::ostringstream out;
  WriteTable(out, table, TableFormat::Tsv);
  EXPECT_GT(out.str().size(), std::size_t{3} << 20);
  EXPECT_EQ(out.str(), TableText(table, TableFormat::Tsv));
  // 44 bytes: "0", a tab, 40 a's, the newline, and the "1" that starts the next row.
  EXPECT_EQ(out.str().substr(0, 44), "0\t" + std::string(40, 'a') + "\n1");
  std::string escaped;
  for (int i = 0; i < 700000; ++i) escaped += "\\t";
  EXPECT_NE(out.str().find("\n" + escaped + "\tx\\\\y\n20000\t"), std::string::npos);
}

}  // namespace
}  // namespace quillon
