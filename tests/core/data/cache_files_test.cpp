#include "core/data/cache_files.h"

#include <gtest/gtest.h>

#include "core/data/archive.h"
#include "support/temp_home.h"

namespace quillon {
namespace {

Row NumberedRow(std::size_t size, const std::string& first) {
  Row row(size);
  row.set(0, first);
  for (std::size_t i = 1; i < size; ++i) row.set(i, std::to_string(i));
  return row;
}

std::string Encode(const Table& table) {
  ArchiveWriter writer;
  for (const Row& row : table) writer.writeStringArray(row);
  return writer.takeBytes();
}

std::string Int32(std::int32_t value) {
  ArchiveWriter writer;
  writer.writeUInt32(static_cast<std::uint32_t>(value));
  return writer.takeBytes();
}

class CacheFilesTest : public ::testing::Test {
 protected:
  void writeTable(const char* file, const Table& table) {
    home_.writeFile(std::filesystem::path("data") / file, Encode(table));
  }

  test::TempHome home_;
  AppSettings settings_;
  DataTables tables_;
};

TEST_F(CacheFilesTest, LoadsEveryTableByItsCount) {
  const Table stocks = {NumberedRow(261, "000001"), NumberedRow(261, "600036")};
  const Table industries = {NumberedRow(36, "银行")};
  const Table market(9, NumberedRow(13, "沪深300      pe"));
  const Table own = {NumberedRow(5, "600036")};
  writeTable(kStockFile, stocks);
  writeTable(kIndustryFile, industries);
  writeTable(kMarketFile, market);
  writeTable(kOwnStockFile, own);
  home_.writeFile("data/ownstockcount.dat", Int32(1));
  settings_.stockCount = 2;
  settings_.tradeCount = 1;
  settings_.marketRowCount = 9;

  const CacheLoadReport report = LoadCacheFiles(home_.path(), settings_, tables_);
  EXPECT_TRUE(report.problems.empty());
  EXPECT_EQ(tables_.stockTable, stocks);
  EXPECT_EQ(tables_.industryTable, industries);
  EXPECT_EQ(tables_.marketFigures, market);
  EXPECT_EQ(tables_.ownStockList, own);
  EXPECT_EQ(settings_.ownStockCount, 1);
}

TEST_F(CacheFilesTest, ZeroCountsAndMissingFilesLeaveTablesEmpty) {
  writeTable(kStockFile, {NumberedRow(261, "000001")});
  settings_.stockCount = 0;     // the file is there but not counted
  settings_.tradeCount = 3;     // counted but no file
  settings_.ownStockCount = 5;  // no "ownstockcount.dat": the count stays as it is
  const CacheLoadReport report = LoadCacheFiles(home_.path(), settings_, tables_);
  EXPECT_TRUE(report.problems.empty());
  EXPECT_TRUE(tables_.stockTable.empty());
  EXPECT_TRUE(tables_.industryTable.empty());
  EXPECT_TRUE(tables_.ownStockList.empty());
  EXPECT_EQ(settings_.ownStockCount, 5);
}

TEST_F(CacheFilesTest, WrongFirstRowSizeEmptiesTheCheckedTables) {
  writeTable(kOwnStockFile, {NumberedRow(6, "600036"), NumberedRow(5, "000001")});
  home_.writeFile("data/ownstockcount.dat", Int32(2));
  writeTable(kIndustryFile, {NumberedRow(35, "银行")});
  writeTable(kMarketFile, {NumberedRow(12, "pe")});
  writeTable(kStockFile, {NumberedRow(100, "000001")});  // the stock table is not checked
  settings_.tradeCount = 1;
  settings_.marketRowCount = 1;
  settings_.stockCount = 1;

  const CacheLoadReport report = LoadCacheFiles(home_.path(), settings_, tables_);
  EXPECT_TRUE(tables_.ownStockList.empty());
  EXPECT_EQ(settings_.ownStockCount, 2);  // the counter file still reports its count
  EXPECT_TRUE(tables_.industryTable.empty());
  EXPECT_TRUE(tables_.marketFigures.empty());
  EXPECT_EQ(tables_.stockTable.size(), 1u);
  EXPECT_EQ(report.problems.size(), 3u);
}

TEST_F(CacheFilesTest, ShortOrCorruptFileKeepsTheRowsReadSoFar) {
  const Table stocks = {NumberedRow(261, "000001"), NumberedRow(261, "000002")};
  std::string bytes = Encode(stocks);
  bytes += Encode({NumberedRow(261, "000003")}).substr(0, 100);  // third row cut off
  home_.writeFile("data/stock.dat", bytes);
  settings_.stockCount = 5;

  const CacheLoadReport report = LoadCacheFiles(home_.path(), settings_, tables_);
  EXPECT_EQ(tables_.stockTable, stocks);  // no empty rows for the ones the file lacks
  ASSERT_EQ(report.problems.size(), 1u);
  EXPECT_NE(report.problems[0].find("2 of 5 rows"), std::string::npos) << report.problems[0];
}

// A write stopped between a table and its count leaves the file ahead of the count: the file,
// always written whole, is loaded whole.
TEST_F(CacheFilesTest, AFileAheadOfItsCountLoadsEveryRow) {
  const Table stocks = {NumberedRow(261, "000001"), NumberedRow(261, "000002"),
                        NumberedRow(261, "000003")};
  writeTable(kStockFile, stocks);
  settings_.stockCount = 2;
  const CacheLoadReport report = LoadCacheFiles(home_.path(), settings_, tables_);
  EXPECT_EQ(tables_.stockTable, stocks);
  ASSERT_EQ(report.problems.size(), 1u);
  EXPECT_NE(report.problems[0].find("3 rows, more than the 2 counted"), std::string::npos)
      << report.problems[0];
}

// Memory follows the rows read, never the file's size: a bound of empty rows for a 3,000-stock
// file took seven times the memory of the rows themselves.
TEST_F(CacheFilesTest, NoTableHoldsMoreRowsThanItRead) {
  const Table stocks(40, NumberedRow(261, "000001"));
  writeTable(kStockFile, stocks);
  const auto path = DataFilePath(home_.path(), kStockFile);
  const struct {
    const char* name;
    std::int32_t count;
  } cases[] = {{"every row", kEveryRow}, {"counted", 40}, {"counted ahead", 1000}};
  for (const auto& c : cases) {
    Table rows(5000);  // a previous, larger table
    ReadTableFile(path, c.count, rows);
    EXPECT_EQ(rows.size(), 40u) << c.name;
    EXPECT_EQ(rows.capacity(), 40u) << c.name;
  }
  settings_.stockCount = 40;
  LoadCacheFiles(home_.path(), settings_, tables_);
  EXPECT_EQ(tables_.stockTable.capacity(), 40u);
}

// Reading every row means to the file's end: a stray byte after the last whole row is told, even
// where no further row could fit (a finding of the fuzzer).
TEST_F(CacheFilesTest, EveryRowReadsToTheEndAndTellsAStrayByte) {
  const auto path = DataFilePath(home_.path(), kStockFile);
  home_.writeFile("data/stock.dat", Encode({Row(), Row()}) + "\xff");
  Table rows;
  const TableReadResult result = ReadTableFile(path, kEveryRow, rows);
  EXPECT_EQ(rows.size(), 2u);
  EXPECT_NE(result.error, "");
  home_.writeFile("data/stock.dat", std::string("\xff", 1));
  EXPECT_NE(ReadTableFile(path, kEveryRow, rows).error, "");
  EXPECT_TRUE(rows.empty());
}

TEST_F(CacheFilesTest, AbsurdCountsNeitherCrashNorAllocate) {
  writeTable(kStockFile, {NumberedRow(261, "000001")});
  settings_.stockCount = 2000000000;
  settings_.marketRowCount = -5;
  home_.writeFile("data/ownstockcount.dat", "\x01\x00");  // two bytes instead of four
  const CacheLoadReport report = LoadCacheFiles(home_.path(), settings_, tables_);
  EXPECT_EQ(tables_.stockTable.front()[0], "000001");
  EXPECT_LE(tables_.stockTable.size(), 2000u);
  EXPECT_TRUE(tables_.marketFigures.empty());
  EXPECT_TRUE(tables_.ownStockList.empty());
  EXPECT_EQ(report.problems.size(), 2u);
}

TEST_F(CacheFilesTest, WrittenTableReadsBackUnchanged) {
  const Table table = {{"600036", "招商银行", "8.51", "", "2012-03-01 10:00:00"},
                       {"000001", "平安银行", "", "7.0", "2012-03-02 11:00:00"}};
  const auto path = DataFilePath(home_.path(), kOwnStockFile);
  std::error_code error;
  ASSERT_TRUE(WriteTableFile(path, table, error)) << error.message();
  Table back;
  const TableReadResult result = ReadTableFile(path, 2, back);
  EXPECT_TRUE(result.error.empty()) << result.error;
  EXPECT_EQ(back, table);
}

}  // namespace
}  // namespace quillon
