/*
 * Builds CSV text from each demo table's own rows and imports it into an empty database, checking
 * that the rows read back match. It then feeds each importable table files with one bad row and
 * checks that import refuses the whole file and names the right line. The fixture's Rows helper
 * turns any table into key-ordered text rows with number columns normalized, so two databases
 * compare directly. Every test runs once per backend from test::TestDatabases.
 */
#include "core/import/table_import.h"

#include <gtest/gtest.h>

#include "core/base/numbers.h"
#include "core/db/database_opener.h"
#include "core/home/home_folder.h"
#include "support/small_demo.h"
#include "support/test_databases.h"

namespace quillon {
namespace {

// Fixture over test::SchemaTest, which supplies the empty target database_; Rows takes any
// database, so the same call reads both source and target.
class TableImportTest : public test::SchemaTest {
 protected:
  // A table's rows as text, numbers as numbers, in the order given.
  static std::vector<std::string> Rows(AppDatabase& database, const TableImport& table,
                                       const std::string& order) {
    std::string names;
    for (const ImportColumn& column : table.columns) {
      // Column names are joined by commas, the first without a leading one, so columns a and b
      // give "a,b".
      names += (names.empty() ? "" : ",") + std::string(column.column);
    }
    std::vector<std::string> rows;
    Recordset read = database.query("select " + names + " from " + std::string(table.table) +
                                    " order by " + order);
    for (; !read.isEOF(); read.moveNext()) {
      std::string row;
      for (std::size_t c = 0; c < table.columns.size(); ++c) {
        const std::string text = read.text(static_cast<int>(c));
        // Number cells pass through ReadDouble and std::to_string, so "1.5" and "1.50" both become
        // "1.500000" and only the value counts. Empty number cells stay empty and skip ReadDouble.
        // Every cell ends in "|", so an empty last cell still shows.
        row += (table.columns[c].kind == ImportKind::Number && !text.empty()
                    ? std::to_string(ReadDouble(text))
                    : text) +
               "|";
      }
      rows.push_back(row);
    }
    return rows;
  }
};

// The demo's rows of each table, written as a file of the table's Chinese titles and imported
// into an empty database, are the same rows; a second import changes nothing.
TEST_P(TableImportTest, TheDemosRowsComeBackTheSame) {
  // The source is a demo home opened as its own database, separate from the fixture's empty one.
  test::DemoTempHome demo(test::SmallDemo(12, 3));
  AppDatabase source;
  source.open(OpenHomeDatabase(HomeFolder(demo.path()), ""));
  const struct {
    const char* name;
    const char* order;
  } tables[] = {{"holdings", "code,date"},
                {"holders", "code,date"},
                {"sectors", "blockname,type"},
                {"turnover", "code,type,rate"},
                {"fqprice", "code,date"}};
  for (const auto& entry : tables) {
    SCOPED_TRACE(entry.name);
    // The pointer is dereferenced at once, so every name in the list must be one
    // FindImportableTable knows.
    const TableImport& table = *FindImportableTable(entry.name);
    std::string file;
    for (const ImportColumn& column : table.columns) {
      // The header row uses each column's first title, which the import must map back to the
      // column.
      file += (file.empty() ? "" : ",") + std::string(column.names.front());
    }
    file += "\n";
    std::string names;
    for (const ImportColumn& column : table.columns) {
      names += (names.empty() ? "" : ",") + std::string(column.column);
    }
    // Source rows are read in stored order (rowid, or id for the table named trunoverrateavg), so
    // the file keeps the demo's order rather than the compare order.
    const std::string order = std::string(table.table) == "trunoverrateavg" ? "id" : "rowid";
    Recordset read = source.query("select " + names + " from " + std::string(table.table) +
                                  " order by " + order);
    for (; !read.isEOF(); read.moveNext()) {
      for (std::size_t c = 0; c < table.columns.size(); ++c) {
        // Cells go in as the database prints them, comma-joined under the header.
        file += (c == 0 ? "" : ",") + read.text(static_cast<int>(c));
      }
      file += "\n";
    }
    read.close();
    // The same file is imported twice and both passes must be written; the comparison below then
    // shows the second pass added or altered nothing.
    for (int pass = 0; pass < 2; ++pass) {
      SilentProgress silent;
      const ImportReport report = ImportTable(database_, ParseCsv(file), {}, table, silent);
      ASSERT_TRUE(report.written) << ImportReportText(report, entry.name);
    }
    // Both sides are compared under each table's own key order, so the target's storage order does
    // not matter.
    EXPECT_EQ(Rows(database_, table, entry.order), Rows(source, table, entry.order));
    // Guards against a pass on two empty tables.
    EXPECT_FALSE(Rows(source, table, entry.order).empty());
  }
  // The "block" table, which a sectors import also fills, must match too; the one-column
  // TableImport is built inline only so Rows can read it.
  EXPECT_EQ(Rows(database_,
                 {ImportFileId::Sectors, "block", {{"blockname", {"板块"}, ImportKind::Text}}, {}},
                 "blockname"),
            Rows(source,
                 {ImportFileId::Sectors, "block", {{"blockname", {"板块"}, ImportKind::Text}}, {}},
                 "blockname"));
}

// What a table's cells must be beyond their kinds, and the sector lists of a name of both types.
TEST_P(TableImportTest, EachTableRefusesWhatItCannotHold) {
  SilentProgress silent;
  // Every call imports into the one fixture database, so rows from earlier successful imports stay
  // for later calls.
  const auto import = [&](const char* name, const std::string& file) {
    return ImportTable(database_, ParseCsv(file), {}, *FindImportableTable(name), silent);
  };
  const struct {
    const char* table;
    const char* file;
    int badLine;
  } cases[] = {
      {"sectors", "板块,类型\n新能源,0\n高铁,2\n", 3},
      {"turnover", "代码,换手率,周期\n600000,1.5,7\n600000,1.5,8\n", 3},
      {"fqprice", "代码,日期,复权价\n600000,2012-06-30,5\n600000,2012-06-15,5\n", 3},
      {"fqprice", "代码,日期,复权价\n600000,2012-02-29,-1\n", 2},
      {"holders", "代码,日期,股东人数\n600000,2012-06-30,-5\n", 2},
      {"holders", "代码,日期,股东人数\n600000,2012-06-30,1.5\n", 2},
      {"holdings", "代码,日期,基金家数\n600000,2012-06-30,-66\n", 2},
      {"holdings", "代码,日期,持股市值\n600000,2012-06-30,-1\n", 2},
      {"turnover", "代码,换手率,周期\n600000,-0.5,7\n", 2},
      {"sectors", "板块,类型,资金\n新能源,0,-3\n", 2},
      {"sectors", "板块,类型\n\"  \",0\n", 2},  // a sector without a name
      {"sectors", "板块,类型\n-,0\n", 2},
  };
  // One bad row keeps the whole file from being written, and the report lists that row alone with
  // its line.
  for (const auto& c : cases) {
    const ImportReport report = import(c.table, c.file);
    EXPECT_FALSE(report.written) << c.file;
    ASSERT_EQ(report.bad.size(), 1u) << c.file;
    EXPECT_EQ(report.bad[0].line, c.badLine) << report.bad[0].reason;
  }

  // Across three imports X gets type 0 then 1 and Y gets type 1 then 0, so each name ends up with
  // rows of both types.
  ASSERT_TRUE(import("sectors", "板块,类型\nX,0\n").written);
  ASSERT_TRUE(import("sectors", "板块,类型\nX,1\nY,1\n").written);
  ASSERT_TRUE(import("sectors", "板块,类型\nY,0\n").written);
  const auto names = [&](const char* list) {
    std::vector<std::string> found;
    Recordset rows =
        database_.query(std::string("select blockname from ") + list + " order by blockname");
    for (; !rows.isEOF(); rows.moveNext()) found.push_back(rows.text(0));
    return found;
  };
  // Both have rows of both types in block3: each is in both lists, once.
  EXPECT_EQ(names("block"), (std::vector<std::string>{"X", "Y"}));
  EXPECT_EQ(names("block2"), (std::vector<std::string>{"X", "Y"}));
}

// Runs each test on every backend, naming each instance after the backend.
INSTANTIATE_TEST_SUITE_P(Backends, TableImportTest, ::testing::ValuesIn(test::TestDatabases()),
                         [](const auto& backend) { return backend.param.name; });

}  // namespace
}  // namespace quillon
