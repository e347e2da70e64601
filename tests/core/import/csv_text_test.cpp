#include "core/import/csv_text.h"

#include <gtest/gtest.h>

#include "core/base/gbk.h"
#include "core/import/import_rows.h"
#include "support/temp_home.h"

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

// What the bytes are read as, and which lines hold bytes that are not text of it: a UTF-8 file
// with a stray Latin-1 byte stays UTF-8 with that line bad, a GBK file is GBK, UTF-16 with a
// byte order mark is read, without one it is named.
TEST(CsvText, TheEncodingIsFoundAndBadBytesNameTheirLines) {
  const std::string utf8 = "code,name\n600000,浦发银行\n600001,邯郸钢铁caf\xe9\n";
  const std::string utf16 = "\xFF\xFE" + std::string("c\0o\0d\0e\0\n\0001\0", 12);
  struct Case {
    const char* name;
    std::string bytes;
    TextEncoding encoding;
    const char* read;
    std::vector<int> badLines;
    const char* lastCell;  // the last row's last cell
  };
  const Case cases[] = {
      {"a Latin-1 byte in UTF-8", utf8, TextEncoding::Detect, "UTF-8", {3}, "邯郸钢铁caf\uFFFD"},
      {"UTF-8 said", utf8, TextEncoding::Utf8, "UTF-8", {3}, "邯郸钢铁caf\uFFFD"},
      {"GBK", ToGbk("code,name\n600000,浦发银行\n"), TextEncoding::Detect, "GBK", {}, "浦发银行"},
      {"GBK with a byte it lacks",
       ToGbk("code,name\n600000,浦发银行\n") + "600001,\xFF\n",
       TextEncoding::Gbk,
       "GBK",
       {3},
       "\uFFFD"},
      {"UTF-16 with its mark", utf16, TextEncoding::Detect, "UTF-16", {}, "1"},
      {"a stray byte in GBK",
       ToGbk("code,name\n600000,浦发银行\n600001,邯郸钢铁\n") + "600002,\xFFx\n",
       TextEncoding::Detect,
       "GBK",
       {4},
       "\uFFFDx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DecodedText decoded = DecodeText(c.bytes, c.encoding);
    EXPECT_EQ(decoded.encoding, std::string(c.read));
    EXPECT_EQ(decoded.badLines, c.badLines);
    const CsvText csv = ReadCsvText(c.bytes, c.encoding);
    ASSERT_FALSE(csv.rows.empty());
    EXPECT_EQ(csv.rows.back().cells.back(), c.lastCell);
    EXPECT_EQ(csv.rows.back().badText, !c.badLines.empty());
    if (csv.rows.size() > 1) {
      EXPECT_FALSE(csv.rows.front().badText);
    }
  }
  EXPECT_EQ(CheckImportRows(ReadCsvText(std::string("c\0o\0d\0e\0\n\0", 10), TextEncoding::Detect),
                            {{"code", {"code"}, ImportKind::Code, true}}, {0})
                .fileError,
            "文件像是没有字节顺序标记的 UTF-16 文字: 请存为 UTF-8 或 GBK");

  // The whole file refused for a header it cannot read; a row with bad bytes is a bad line.
  const std::vector<ImportColumn> columns = {{"code", {"code"}, ImportKind::Code, true},
                                             {"name", {"name"}, ImportKind::Text}};
  const ImportRows rows = CheckImportRows(ReadCsvText(utf8, TextEncoding::Detect), columns, {0});
  ASSERT_EQ(rows.bad.size(), 1u);
  EXPECT_EQ(rows.bad[0].line, 3);
  EXPECT_EQ(rows.bad[0].reason, "含有按 UTF-8 读不出的字节 (用 --encoding 指定文件的编码)");
  EXPECT_EQ(
      CheckImportRows(ReadCsvText("cod\xe9,name\n", TextEncoding::Utf8), columns, {0}).fileError,
      "第 1 行: 含有按 UTF-8 读不出的字节 (用 --encoding 指定文件的编码)");
}

// The cells no column takes: control characters, texts GBK cannot hold (every text ends up in
// a GBK file), empty required texts, numbers out of their column's range, dates before the
// exchanges or in a form not taken; and the forms that are taken.
TEST(ImportRows, EachCellIsCheckedAgainstItsColumn) {
  const std::vector<ImportColumn> columns = {
      {"code", {"代码"}, ImportKind::Code, true},
      {"name", {"名称"}, ImportKind::Text, true},
      {"day", {"日期"}, ImportKind::Date},
      {"close", {"收盘"}, ImportKind::Number, false, ImportBound::Positive},
      {"volume", {"成交量"}, ImportKind::Number, false, ImportBound::NotNegative},
      {"count", {"人数"}, ImportKind::Number, false, ImportBound::Count},
  };
  struct Case {
    const char* row;
    const char* problem;  // empty: a good row
    const char* day;      // the day as stored
  };
  const Case cases[] = {
      {"600000,浦发银行,2023/1/5,1,0,3", "", "2023-01-05"},
      {"600000,浦发银行,2023-1-5,,,", "", "2023-01-05"},
      {"600000,浦发银行,20230105,,,", "", "2023-01-05"},
      {"600000,浦发银行,1899-12-31,,,", "日期 \"1899-12-31\" 不在 1990 到 2100 年之间", ""},
      {"600000,浦发银行,9999-01-01,,,", "日期 \"9999-01-01\" 不在 1990 到 2100 年之间", ""},
      {"600000,浦发银行,2023-02-29,,,", "日期 \"2023-02-29\" 不是存在的日期", ""},
      {"600000,浦发银行,5.1.2023,,,",
       "日期 \"5.1.2023\" 不是日期 (写作 2025-06-30、2025/6/30 或 20250630)", ""},
      {"600000,浦发银行,,0,,", "收盘 \"0\" 必须大于 0", ""},
      {"600000,浦发银行,,-5,,", "收盘 \"-5\" 必须大于 0", ""},
      {"600000,浦发银行,,,-100,", "成交量 \"-100\" 不能是负数", ""},
      {"600000,浦发银行,,,,1.5", "人数 \"1.5\" 应是不小于 0 的整数", ""},
      {"600000,浦发银行,,,,-66", "人数 \"-66\" 应是不小于 0 的整数", ""},
      {"600000,,,,,", "缺少名称", ""},
      {"600000,-,,,,", "缺少名称", ""},
      {"600000,\"\u3000 \",,,,", "缺少名称", ""},
      {"600000,银行🏦,,,,", "名称 \"银行🏦\" 含有 GBK 编码没有的字符", ""},
      {"600000,浦发\x01银行,,,,", "名称 含有控制字符 \\x01", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    const ImportRows rows = CheckImportRows(
        ParseCsv(std::string("代码,名称,日期,收盘,成交量,人数\n") + c.row + "\n"), columns, {0});
    if (*c.problem == '\0') {
      ASSERT_EQ(rows.rows.size(), 1u) << (rows.bad.empty() ? "" : rows.bad[0].reason);
      EXPECT_EQ(TextOf(rows.rows[0][2]), c.day);
    } else {
      ASSERT_EQ(rows.bad.size(), 1u);
      EXPECT_EQ(rows.bad[0].reason, c.problem);
    }
  }
  // A NUL is named as such, not as a shortened number.
  const ImportRows nul = CheckImportRows(
      ParseCsv(std::string("代码,名称,收盘\n600000,x,1") + '\0' + "2\n"), columns, {0});
  ASSERT_EQ(nul.bad.size(), 1u);
  EXPECT_EQ(nul.bad[0].reason, "收盘 含有控制字符 \\x00");
  // A spreadsheet's trailing separator: an unnamed column without values is no fault.
  const ImportRows trailing =
      CheckImportRows(ParseCsv("代码,名称,\n600000,浦发银行,\n600001,邯郸钢铁,x\n"), columns, {0});
  EXPECT_EQ(trailing.fileError, "");
  EXPECT_EQ(trailing.lines, (std::vector<int>{2}));
  ASSERT_EQ(trailing.bad.size(), 1u);
  EXPECT_EQ(trailing.bad[0].reason, "第 3 列没有列名, 却有值");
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

// A file read a piece at a time gives what the whole text gives: the same header, rows, lines,
// bad lines and open quote, whatever the pieces' size, a quoted field going on across pieces.
TEST(CsvText, AFileReadInPiecesReadsAsTheWholeText) {
  static constexpr char kUtf16Body[] =
      "c\0,\0n\0\n\0"
      "1\0,\0x\0";
  const std::string utf8 = "代码,名称\n600000,\"浦发\n银行\"\r\n\n600001,\"a,\"\"b\"\"\"\n600002,x";
  struct Case {
    const char* name;
    std::string bytes;
    TextEncoding encoding;
  };
  const Case cases[] = {
      {"utf-8", utf8, TextEncoding::Detect},
      {"gbk", ToGbk(utf8), TextEncoding::Detect},
      {"gbk, a line not gbk", ToGbk(utf8) + "\n600003,\x81\x20\n", TextEncoding::Gbk},
      {"utf-8, a stray byte", utf8 + "\n600003,caf\xe9\n600004,y\n", TextEncoding::Detect},
      {"byte order mark, tabs",
       "\xEF\xBB\xBF"
       "代码\t名称\n600000\t浦发银行\n",
       TextEncoding::Detect},
      {"quote never closed", "代码,名称\n600000,\"浦发\n600001,x\n", TextEncoding::Detect},
      {"utf-16", "\xFF\xFE" + std::string(kUtf16Body, sizeof kUtf16Body - 1), TextEncoding::Detect},
  };
  test::TempHome folder;
  for (const Case& c : cases) {
    const CsvText whole = ReadCsvText(c.bytes, c.encoding);
    folder.writeFile("file.csv", c.bytes);
    for (const std::size_t piece : {std::size_t{1}, std::size_t{5}, std::size_t{1} << 16}) {
      SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
      std::string error;
      const auto source = OpenCsvFile(folder.path() / "file.csv", c.encoding, error, piece);
      ASSERT_TRUE(source) << error;
      for (int pass = 0; pass < 2; ++pass) {  // a second pass after restart reads the same
        source->restart();
        EXPECT_EQ(source->head().header, whole.header);
        EXPECT_EQ(source->head().encoding, whole.encoding);
        EXPECT_EQ(source->head().separator, whole.separator);
        std::vector<CsvRow> rows;
        std::vector<CsvRow> all;
        while (source->next(rows)) all.insert(all.end(), rows.begin(), rows.end());
        ASSERT_EQ(all.size(), whole.rows.size());
        for (std::size_t i = 0; i < all.size(); ++i) {
          EXPECT_EQ(all[i].cells, whole.rows[i].cells);
          EXPECT_EQ(all[i].line, whole.rows[i].line);
          EXPECT_EQ(all[i].badText, whole.rows[i].badText) << all[i].line;
        }
        EXPECT_EQ(source->openQuoteLine(), whole.openQuoteLine);
      }
    }
  }
}

// A quote never closed is named by its line, not read on to the end of a large file: in a row
// and in the header.
TEST(CsvText, AQuoteNeverClosedStopsTheReading) {
  const std::string rest(3 << 20, 'x');
  const std::vector<ImportColumn> columns = {{"name", {"名称"}, ImportKind::Text}};
  struct Case {
    const char* name;
    std::string bytes;
    const char* error;
  };
  const Case cases[] = {
      {"a row", "名称\nok\n\"open\n" + rest + "\n", "第 3 行: 引号没有结束"},
      {"the header", "\"名称\n" + rest + "\n", "第 1 行: 引号没有结束"},
  };
  test::TempHome folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    folder.writeFile("file.csv", c.bytes);
    std::string error;
    const auto source = OpenCsvFile(folder.path() / "file.csv", TextEncoding::Utf8, error);
    ASSERT_TRUE(source) << error;
    const ImportRows rows = CollectImportRows(*source, columns, {});
    EXPECT_EQ(rows.fileError, c.error);
    EXPECT_TRUE(rows.rows.empty());
  }
}

}  // namespace
}  // namespace quillon
