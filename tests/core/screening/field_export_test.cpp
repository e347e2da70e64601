/*
 * Tests ExportFields, which writes one GBK text report per industry into the export folder, under
 * a name from IndustryFileName, with columns running from the data year back six years. SetUp
 * gives 600000 several year-slot fields, while 000001 and 000002 have only names; run always
 * passes the data year 2012. Report reads a report back, decoded from GBK, and FieldExportMessage
 * is checked for the file or the code it names.
 */
#include "core/screening/field_export.h"

#include <gtest/gtest.h>

#include "core/base/file_io.h"
#include "core/base/gbk.h"
#include "support/stock_rows.h"
#include "support/temp_home.h"

namespace quillon {
namespace {

// A list row: code, name, 法人代表, 行业.
Row Listed(const char* code, const char* industry) { return Row{code, "", "", industry}; }

std::string Report(const test::TempHome& home, const std::string& file) {
  // An absent file reads as "<missing>", so its absence can be checked by string equality.
  return FromGbk(ReadWholeFile(home.path() / "export" / file).value_or("<missing>"));
}

class FieldExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Slot 9 is the 2012 column and slot 3 the 2006 column, so 主营收入#2 falls outside the report and
    // is never written. 100000000 is written as 10000.00 and 500 as 0.05, both divided by 10,000.
    stocks_ = {test::StockRow("600000", {{"证券名称", "浦发银行"},
                                         {"主营收入#9", "100000000"},
                                         {"主营收入#3", "500"},
                                         {"PE#9", " 23.456 "},
                                         {"PB#8", "123456789012"},
                                         {"主营收入#2", "777"}}),
               test::StockRow("000001", {{"证券名称", "平安银行"}}),
               test::StockRow("000002", {{"证券名称", "万科Ａ"}})};
  }

  FieldExportResult run(const Table& list) {
    return ExportFields(list, stocks_, 2012, home_.path() / "export");
  }

  test::TempHome home_;
  Table stocks_;
};

TEST_F(FieldExportTest, AReportPerIndustryWithTheHeaderOnceAndPaddedColumns) {
  const FieldExportResult result =
      run({Listed("600000", "银行"), Listed("000001", "银行"), Listed("000002", "地产")});
  // Three stocks in two industries give two files.
  ASSERT_EQ(result.written.size(), 2u);
  EXPECT_TRUE(result.failures.empty());
  const std::string bank = Report(home_, "银行.txt");
  // A 12-wide label column, then each year left-aligned in 10 columns, ending in CRLF.
  const std::string header =
      "            2012      2011      2010      2009      2008      2007      2006      \r\n";
  EXPECT_EQ(bank.substr(0, header.size()), header);
  // Only the first file written gets the header; the second opens with CRLF and the code and name.
  EXPECT_EQ(Report(home_, "地产.txt").rfind("\r\n000002万科Ａ\r\n", 0), 0u);  // no header
  // The data year first; a scaled value and one written as stored, trimmed.
  EXPECT_NE(bank.find("\r\n600000浦发银行\r\n主营收入    10000.00  0.00      0.00      0.00      "
                      "0.00      0.00      0.05      \r\n"),
            std::string::npos)
      << bank;
  EXPECT_NE(bank.find("\r\nPE          23.456    "), std::string::npos);
  // A value wider than its column is written whole and runs into the next.
  EXPECT_NE(
      bank.find("\r\nPB" + std::string(20, ' ') + "123456789012" + std::string(50, ' ') + "\r\n"),
      std::string::npos);
  // A row of years and an empty line come before the next stock's block.
  EXPECT_NE(bank.find("\r\n日期        2012      2011      2010      2009      2008      2007      "
                      "2006      \r\n\r\n000001平安银行\r\n"),
            std::string::npos);
  EXPECT_EQ(bank.substr(bank.size() - 2), "\r\n");
  EXPECT_NE(FieldExportMessage(result).find("银行.txt"), std::string::npos);
}

TEST_F(FieldExportTest, ALaterRunOfAnIndustryIsAddedToItsFile) {
  // The two bank stocks are split by another industry, yet both land in 银行.txt.
  run({Listed("600000", "银行"), Listed("000002", "地产"), Listed("000001", "银行")});
  const std::string bank = Report(home_, "银行.txt");
  EXPECT_NE(bank.find("600000浦发银行"), std::string::npos);
  EXPECT_NE(bank.find("000001平安银行"), std::string::npos);
}

TEST_F(FieldExportTest, AListedCodeMissingFromTheStockTableEndsTheExport) {
  const FieldExportResult result =
      run({Listed("600000", "银行"), Listed("999999", "银行"), Listed("000002", "地产")});
  // The export stops at the unknown code, so the 地产 file is never written.
  EXPECT_EQ(result.missingCode, "999999");
  EXPECT_EQ(result.written.size(), 1u);
  EXPECT_EQ(Report(home_, "地产.txt"), "<missing>");
  EXPECT_NE(FieldExportMessage(result).find("999999"), std::string::npos);
}

TEST_F(FieldExportTest, IndustryNamesFromTheDatabaseAreMadeSafeAsFileNames) {
  // Separators become "_", a leading dot gets a "_" prefix, and an empty or blank name becomes
  // 无行业.
  const std::pair<const char*, const char*> cases[] = {
      {"银行", "银行"},       {"../etc/passwd", "_.._etc_passwd"},
      {"..", "_.."},          {"a\\b:c", "a_b_c"},
      {"", "无行业"},         {" ", "无行业"},
      {".hidden", "_.hidden"}};
  for (const auto& [industry, file] : cases) EXPECT_EQ(IndustryFileName(industry), file);
  // The relative path ends up as one file inside the export folder.
  const FieldExportResult result = run({Listed("600000", "../../outside")});
  ASSERT_EQ(result.written.size(), 1u);
  EXPECT_EQ(result.written[0], home_.path() / "export" / "_.._.._outside.txt");
  // Names that make the same file name keep files of their own.
  const FieldExportResult apart =
      run({Listed("600000", "a/b"), Listed("000001", "a_b"), Listed("000002", ""),
           Listed("600000", "无行业"), Listed("000001", "a/b")});
  std::vector<std::string> files;
  for (const auto& path : apart.written) files.push_back(path.filename().string());
  EXPECT_EQ(files,
            (std::vector<std::string>{"a_b.txt", "a_b-2.txt", "无行业.txt", "无行业-2.txt"}));
  EXPECT_NE(Report(home_, "a_b.txt").find("000001平安银行"), std::string::npos);
  // a_b-2.txt holds only the stock listed under "a_b".
  EXPECT_EQ(Report(home_, "a_b-2.txt").find("600000"), std::string::npos);
}

}  // namespace
}  // namespace quillon
