#include "core/import/csv_text.h"

#include <gtest/gtest.h>

#include "core/base/gbk.h"
#include "core/import/import_rows.h"

namespace quillon {
namespace {

// The same two-row file in the forms users save: with and without a byte order mark, GBK, tabs,
// CRLF, quoted fields, blank lines and blanks around the values.
TEST(CsvText, EveryFormReadsAlike) {
  const std::string plain = "代码,证券名称\n600000,浦发银行\n000001,平安银行\n";
  struct Case {
    const char* name;
    std::string bytes;
    TextEncoding encoding;
  };
  const Case cases[] = {
      {"utf-8", plain, TextEncoding::Detect},
      {"byte order mark", "\xEF\xBB\xBF" + plain, TextEncoding::Detect},
      {"gbk", ToGbk(plain), TextEncoding::Detect},
      {"gbk said", ToGbk(plain), TextEncoding::Gbk},
      {"crlf", "代码,证券名称\r\n600000,浦发银行\r\n000001,平安银行\r\n", TextEncoding::Detect},
      {"tabs", "代码\t证券名称\n600000\t浦发银行\n000001\t平安银行", TextEncoding::Detect},
      {"quotes and blanks", "代码 , \"证券名称\"\n\n 600000,\"浦发银行\"\n000001 , 平安银行\n",
       TextEncoding::Detect},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CsvText csv = ParseCsv(DecodeImportText(c.bytes, c.encoding));
    EXPECT_EQ(csv.header, (std::vector<std::string>{"代码", "证券名称"}));
    ASSERT_EQ(csv.rows.size(), 2u);
    EXPECT_EQ(csv.rows[0].cells, (std::vector<std::string>{"600000", "浦发银行"}));
    EXPECT_EQ(csv.rows[1].cells, (std::vector<std::string>{"000001", "平安银行"}));
    EXPECT_EQ(csv.rows[1].line, c.name == std::string("quotes and blanks") ? 4 : 3);
  }
}

TEST(CsvText, QuotedFieldsKeepSeparatorsQuotesAndLineEnds) {
  const CsvText csv = ParseCsv("a,b\n\"x,y\",\"say \"\"hi\"\"\"\n\"two\nlines\",z\nlast,row");
  ASSERT_EQ(csv.rows.size(), 3u);
  EXPECT_EQ(csv.rows[0].cells, (std::vector<std::string>{"x,y", "say \"hi\""}));
  EXPECT_EQ(csv.rows[1].cells, (std::vector<std::string>{"two\nlines", "z"}));
  EXPECT_EQ(csv.rows[2].line, 5);  // the quoted line end counts
  EXPECT_TRUE(ParseCsv("").header.empty());
  EXPECT_TRUE(ParseCsv("\n\n").rows.empty());
}

// Each kind of bad cell and row is named with its line; the good rows stay, in file order.
TEST(ImportRows, BadRowsAreNamedWithTheirLines) {
  const std::vector<ImportColumn> columns = {
      {"code", {"代码", "code"}, ImportKind::Code, true},
      {"year", {"年份", "year"}, ImportKind::Year, true},
      {"day", {"日期", "date"}, ImportKind::Date},
      {"value", {"数值", "value"}, ImportKind::Number},
  };
  const CsvText csv = ParseCsv(
      "CODE,年份,日期,value\n"
      "600000,2024,2024-06-30,1.5\n"  // 2: good
      "60000,2024,2024-06-30,1\n"     // 3: a code of five digits
      "600001,24,2024-06-30,1\n"      // 4: a year of two digits
      "600002,2024,2024-02-30,1\n"    // 5: a day that does not exist
      "600003,2024,20240630,abc\n"    // 6: not a number
      "600004,2024,2024/06/30,inf\n"  // 7: not finite
      "600005,2024\n"                 // 8: too few cells
      "600000,2024,,\n"               // 9: the key of line 2 again
      "600006,,2024-06-30,--\n"       // 10: a required cell empty
      "600007,2025,20240630,-\n");    // 11: good, with no value
  const ImportRows rows = CheckImportRows(csv, columns, {0, 1});
  EXPECT_EQ(rows.fileError, "");
  ASSERT_EQ(rows.lines, (std::vector<int>{2, 11}));
  EXPECT_EQ(TextOf(rows.rows[1][2]), "2024-06-30");
  EXPECT_FALSE(NumberOf(rows.rows[1][3]));
  std::vector<int> badLines;
  for (const BadLine& bad : rows.bad) badLines.push_back(bad.line);
  EXPECT_EQ(badLines, (std::vector<int>{3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(rows.bad[0].reason, "代码 \"60000\" 不是六位数字");
  EXPECT_EQ(rows.bad[6].reason, "与第 2 行重复");

  // A header the import cannot map refuses the whole file.
  const struct {
    const char* text;
    const char* error;
  } headers[] = {
      {"代码,年份,价格\n", "第 1 行: 未知的列 \"价格\""},
      {"代码,年份,code\n", "第 1 行: 列 \"code\" 出现了两次"},
      {"代码,日期\n", "第 1 行: 缺少列 \"年份\""},
      {"", "文件是空的: 第 1 行应是列名"},
  };
  for (const auto& header : headers) {
    EXPECT_EQ(CheckImportRows(ParseCsv(header.text), columns, {0}).fileError, header.error);
  }
}

}  // namespace
}  // namespace quillon
