#include "core/import/table_import.h"

#include <gtest/gtest.h>

#include "core/base/numbers.h"
#include "core/db/database_opener.h"
#include "core/home/home_folder.h"
#include "support/small_demo.h"
#include "support/test_databases.h"

namespace quillon {
namespace {

class TableImportTest : public test::SchemaTest {
 protected:
  // A table's rows as text, numbers as numbers, in the order given.
  static std::vector<std::string> Rows(AppDatabase& database, const TableImport& table,
                                       const std::string& order) {
    std::string names;
    for (const ImportColumn& column : table.columns) {
      names += (names.empty() ? "" : ",") + std::string(column.column);
    }
    std::vector<std::string> rows;
    Recordset read = database.query("select " + names + " from " + std::string(table.table) +
                                    " order by " + order);
    for (; !read.isEOF(); read.moveNext()) {
      std::string row;
      for (std::size_t c = 0; c < table.columns.size(); ++c) {
        const std::string text = read.text(static_cast<int>(c));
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
    const TableImport& table = *FindImportableTable(entry.name);
    std::string file;
    for (const ImportColumn& column : table.columns) {
      file += (file.empty() ? "" : ",") + std::string(column.names.front());
    }
    file += "\n";
    std::string names;
    for (const ImportColumn& column : table.columns) {
      names += (names.empty() ? "" : ",") + std::string(column.column);
    }
    const std::string order = std::string(table.table) == "trunoverrateavg" ? "id" : "rowid";
    Recordset read = source.query("select " + names + " from " + std::string(table.table) +
                                  " order by " + order);
    for (; !read.isEOF(); read.moveNext()) {
      for (std::size_t c = 0; c < table.columns.size(); ++c) {
        file += (c == 0 ? "" : ",") + read.text(static_cast<int>(c));
      }
      file += "\n";
    }
    read.close();
    for (int pass = 0; pass < 2; ++pass) {
      const ImportReport report = ImportTable(database_, ParseCsv(file), {}, table);
      ASSERT_TRUE(report.written) << ImportReportText(report, entry.name);
    }
    EXPECT_EQ(Rows(database_, table, entry.order), Rows(source, table, entry.order));
    EXPECT_FALSE(Rows(source, table, entry.order).empty());
  }
  EXPECT_EQ(
      Rows(database_, {"", "block", {{"blockname", {"板块"}, ImportKind::Text}}, {}}, "blockname"),
      Rows(source, {"", "block", {{"blockname", {"板块"}, ImportKind::Text}}, {}}, "blockname"));
}

INSTANTIATE_TEST_SUITE_P(Backends, TableImportTest, ::testing::ValuesIn(test::TestDatabases()),
                         [](const auto& backend) { return backend.param.name; });

}  // namespace
}  // namespace quillon
