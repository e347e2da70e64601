/*
 * Builds demo homes with CreateDemoHome and checks what they hold. The fixture makes one home per
 * test from fixed options (12 stocks, seed 5, 3 with stockdata rows, 6 with terminal price files)
 * and opens the server.db that CreateDemoHome writes. Each fixture test then checks one part of
 * it: the parameter and demo user rows, row counts per table, share figures against yearfigures,
 * the industry and fhs file layouts, terminal files against stockdata, and stakes against day-file
 * closes. Two standalone tests check the decimals in the import CSV files and that generated names
 * stay distinct.
 */
#include "demo/demo_home.h"
#include "demo/demo_universe.h"

#include <gtest/gtest.h>

#include <set>

#include "core/base/file_io.h"
#include "core/base/format.h"
#include "core/base/numbers.h"
#include "core/data/archive.h"
#include "core/data/cache_files.h"
#include "core/db/app_database.h"
#include "core/db/data_param_set.h"
#include "core/db/data_person_set.h"
#include "core/db/data_stockdata_rset.h"
#include "core/db/sqlite_backend.h"
#include "core/history/export_file.h"
#include "core/history/export_reader.h"
#include "core/home/app_settings.h"
#include "core/home/quillon_ini.h"
#include "core/login/password_hash.h"
#include "support/recording_prompter.h"
#include "support/temp_home.h"

namespace quillon {
namespace {

class DemoHomeTest : public ::testing::Test {
 protected:
  // The home must exist before the database is opened, because server.db is one of the files
  // CreateDemoHome writes.
  void SetUp() override {
    DemoOptions options;
    options.stocks = 12;
    options.seed = 5;
    options.stockdataStocks = 3;
    options.priceStocks = 6;
    summary_ = CreateDemoHome(home_.path(), options);
    database_.open(std::make_unique<SqliteBackend>(home_.path() / "server.db"));
  }

  // The argument is pasted after "from", so callers can pass a where clause or an aliased
  // subquery. The count comes back as text, so callers compare it with strings such as "0".
  std::string count(const std::string& table) {
    return database_.query("select count(*) as cot from " + table).text("cot");
  }

  test::TempHome home_;
  DemoSummary summary_;
  AppDatabase database_;
};

TEST_F(DemoHomeTest, ParametersAndTheDemoUser) {
  EXPECT_EQ(summary_.stocks, 12);
  CDataParamSet param(database_);
  param.open();
  ASSERT_EQ(param.recordCount(), 1u);
  EXPECT_EQ(param.inuse, "0");
  EXPECT_EQ(param.curyear, "2012");
  // 19 characters is the length of a full stamp such as 2012-05-02 09:30:00.
  EXPECT_EQ(param.updatetime.size(), 19u);
  CDataPersonSet user(database_);
  user.filter = "loginname=?";
  user.filterParams = {std::string("demo")};
  user.open();
  ASSERT_EQ(user.recordCount(), 1u);
  EXPECT_TRUE(IsPasswordHash(user.pass));
  EXPECT_TRUE(VerifyPassword("demo", user.pass));
  // A password that differs only in case must fail, so the check is case-sensitive.
  EXPECT_FALSE(VerifyPassword("Demo", user.pass));
}

TEST_F(DemoHomeTest, EveryTableTheProgramReadsHasRows) {
  // The year tables are written in brackets because their names are plain numbers.
  for (const char* table :
       {"stockinfo", "yearfigures", "market", "market2", "stockdata", "fundholdstock",
        "stockholder", "baseinfo", "trunoverrateavg", "block", "block2", "block3", "fqprice",
        "[2011]", "[2003]", "mainview", "stockchild", "stockwave", "buystock"}) {
    EXPECT_NE(count(table), "0") << table;
  }
  EXPECT_EQ(count("mainview"), "12");
  EXPECT_EQ(count("block3 where type=0"), "20");
  EXPECT_EQ(count("block3 where type=1"), "30");
  // The index and the six stocks with terminal files (the three of stockdata among them) have
  // daily prices, over the span of the terminal's histories.
  EXPECT_EQ(count("(select distinct stockcode from stockdata) d"), "7");
  EXPECT_NE(count("stockdata where stockcode='999999'"), "0");
  EXPECT_EQ(database_.query("select min([date]) as d from stockdata").text("d"), "2003-01-06");
  EXPECT_EQ(database_.query("select max([date]) as d from stockdata").text("d"), "2013-06-28");
  // Exactly one stockwave pair has both of its codes among the stocks that have daily prices.
  EXPECT_EQ(count("stockwave where code in (select stockcode from stockdata) and code2 in "
                  "(select stockcode from stockdata)"),
            "1");
  EXPECT_EQ(count("buystock where status='买入'"), "2");
  EXPECT_NE(count("fundholdstock where [date]='2011-03-31'"), "0");
}

TEST_F(DemoHomeTest, SharesAreInYiAsTheDetailDerivesThem) {
  // The detail window derives the shares as equity (万元) / (每股净资产 × 10000), in 亿股; the
  // paired positions take 总股本 × 股价 as the market value in 亿元.
  Recordset rows = database_.query(
      "select s.totalshares as total,s.floatshares as float_,s.marketvalue as value,s.price as "
      "price,y.equity as equity,y.bvps as bvps from stockinfo s join yearfigures y on "
      "y.code=s.code and y.year=(select max(year) from yearfigures where code=s.code)");
  int checked = 0;
  // Each joined row uses the latest year of figures for its stock. For example, equity 500000 万元
  // with bvps 5 gives 500000 / (5 × 10000) = 10 亿股.
  for (; !rows.isEOF(); rows.moveNext(), ++checked) {
    const double total = ReadDouble(rows.text("total"));
    const double derived =
        ReadDouble(rows.text("equity")) / (ReadDouble(rows.text("bvps")) * 10000);
    // The tolerance is relative (0.1 percent of the total), because the stored values are rounded.
    EXPECT_NEAR(total, derived, total * 1e-3) << rows.text("total");
    EXPECT_LE(ReadDouble(rows.text("float_")), total);
    // The extra 1e-4 keeps the check passing when the market value is 0, where a purely relative
    // tolerance would be 0.
    EXPECT_NEAR(ReadDouble(rows.text("value")), total * ReadDouble(rows.text("price")),
                ReadDouble(rows.text("value")) * 1e-3 + 1e-4);
  }
  // 12 equals options.stocks, so every stock has both a stockinfo row and at least one yearfigures
  // row.
  EXPECT_EQ(checked, 12);
}

TEST_F(DemoHomeTest, IndustryAndFhsFilesFollowTheirLayouts) {
  const AppSettings settings = ReadAppSettings(home_.path());
  EXPECT_EQ(settings.tradeCount, 30);
  EXPECT_EQ(settings.dataYear, 2012);
  Table industries;
  const auto read =
      ReadTableFile(DataFilePath(home_.path(), kIndustryFile), settings.tradeCount, industries);
  EXPECT_TRUE(read.error.empty()) << read.error;
  ASSERT_EQ(industries.size(), 30u);
  EXPECT_EQ(industries[0].size(), 36u);
  EXPECT_EQ(industries[0][0], "银行");

  // Three sections, each its 32-bit length and then archive data.
  const auto bytes = ReadWholeFile(home_.path() / "data" / "fhsselstock.dat");
  ASSERT_TRUE(bytes);
  ArchiveReader file(*bytes);
  const std::size_t codesLength = file.readUInt32();
  const std::size_t start = file.offset();
  const Row codes = file.readStringArray();
  // The length prefix must equal the bytes the string array actually took.
  EXPECT_EQ(file.offset() - start, codesLength);
  ASSERT_EQ(codes.size(), 12u);
  for (int section = 0; section < 2; ++section) {
    const std::size_t length = file.readUInt32();
    // The length 146 (2 + 4 × 36) covers the count and 36 values of four bytes each.
    EXPECT_EQ(length, 2 + 4 * 36u);
    EXPECT_EQ(file.readCount(), 36u);
    for (int i = 0; i < 36; ++i) file.readFloat();
  }
  // Nothing may follow the third section.
  EXPECT_TRUE(file.atEnd());
}

TEST_F(DemoHomeTest, TerminalFilesAgreeWithTheStockdataTable) {
  const TerminalFolders folders = HomeFolder(home_.path()).terminal();
  EXPECT_EQ(summary_.histories, 7);  // the index and six stocks
  EXPECT_TRUE(std::filesystem::exists(ExportFilePath("999999", folders.studiesExport)));
  EXPECT_TRUE(std::filesystem::exists(ExportFilePath("999999", folders.positionsExport)));
  EXPECT_TRUE(std::filesystem::exists(DayFilePath("999999", folders)));

  // Taking min(stockcode) picks the same stock on every run.
  const std::string code =
      database_.query("select min(stockcode) as code from stockdata").text("code");
  const auto text = ReadWholeFile(ExportFilePath(code, folders.studiesExport));
  ASSERT_TRUE(text.has_value()) << code;
  const PriceHistory bars = ParseExportText(*text);
  CDataStockdataRSet prices(database_);
  prices.filter = "stockcode=? order by date";
  prices.filterParams = {code};
  prices.open();
  std::size_t day = 0;
  for (; !prices.isEOF(); prices.moveNext(), ++day) {
    // This guard stops the loop before bars[day] is read past the end of the export.
    ASSERT_LT(day, bars.size());
    EXPECT_EQ(ExportDateNumber(prices.date), bars[day].date);
    // The export close must match stockdata exactly, while the day-file close is only checked to
    // within 0.001.
    EXPECT_DOUBLE_EQ(prices.today, bars[day].close) << prices.date;
    const auto dayClose = DayFileCloseOn(code, folders, bars[day].date);
    ASSERT_TRUE(dayClose);
    EXPECT_NEAR(*dayClose, prices.today, 0.001);
  }
  // Together with the guard above, this proves the export and stockdata hold the same number of
  // days.
  EXPECT_EQ(day, bars.size());
}

TEST_F(DemoHomeTest, StakesAreInCompaniesWithTerminalFiles) {
  const TerminalFolders folders = HomeFolder(home_.path()).terminal();
  Recordset stakes = database_.query("select childcode,buydate,oldprice from stockchild");
  int count = 0;
  for (; !stakes.isEOF(); stakes.moveNext(), ++count) {
    const std::string code = stakes.text("childcode");
    EXPECT_TRUE(std::filesystem::exists(ExportFilePath(code, folders.positionsExport))) << code;
    // The stored buy date is turned into the export's date number, so the day file can be looked
    // up on that day.
    const auto close = DayFileCloseOn(code, folders, ExportDateNumber(stakes.text("buydate")));
    ASSERT_TRUE(close) << code;
    // The stake's stored buy price must be the day's close written with two decimals.
    EXPECT_EQ(Format("%0.2f", static_cast<double>(*close)), stakes.text("oldprice")) << code;
  }
  // Five stakes, less those whose child was not yet listed on the day.
  EXPECT_GE(count, 3);
  EXPECT_LE(count, 5);
}

// The word lists give 13,568 names; the option takes up to 20,000 stocks.
// The import files hold numbers as a person writes them: no floating-point noise
// ("9.540000000000001"), amounts in the decimals of their unit (市值 in 亿元: two).
TEST(DemoImportFiles, NumbersCarryNoNoise) {
  const test::TempHome home;
  DemoOptions options;
  options.stocks = 40;
  options.priceStocks = 2;
  options.stockdataStocks = 4;
  options.importFiles = home.path() / "files";
  CreateDemoHome(home.path() / "demo", options);
  for (const char* file : {"stocks.csv", "years.csv", "prices.csv", "market.csv", "holdings.csv"}) {
    const auto text = ReadWholeFile(options.importFiles / file);
    ASSERT_TRUE(text) << file;
    const std::vector<std::string> lines = [&] {
      std::vector<std::string> split;
      for (std::size_t at = 0; at < text->size();) {
        // On the last line, find returns npos, and min clamps it to the text's size. A trailing
        // newline leaves at equal to the size, so no empty line is added.
        const std::size_t end = std::min(text->find('\n', at), text->size());
        split.push_back(text->substr(at, end - at));
        at = end + 1;
      }
      return split;
    }();
    const std::string header = lines.front();
    for (std::size_t l = 1; l < lines.size(); ++l) {
      std::size_t column = 0;
      // Using <= visits the empty cell after a trailing comma. The loop ends when at reaches size
      // + 1.
      for (std::size_t at = 0; at <= lines[l].size(); ++column) {
        const std::size_t end = std::min(lines[l].find(',', at), lines[l].size());
        const std::string cell = lines[l].substr(at, end - at);
        const std::size_t point = cell.find('.');
        // A cell counts as a number only if it uses digits, minus signs, points or e. Text cells
        // are therefore skipped.
        const bool number = !cell.empty() && cell.find_first_not_of("-0123456789.e") == cell.npos;
        if (number && point != cell.npos) {
          EXPECT_LE(cell.size() - point - 1, 4u) << file << " line " << l + 1 << ": " << cell;
        }
        // Column 6 of stocks.csv holds 市值 in 亿元, which allows at most two decimals.
        if (std::string(file) == "stocks.csv" && column == 6 && point != cell.npos) {
          EXPECT_LE(cell.size() - point - 1, 2u) << "市值 " << cell;
        }
        at = end + 1;
      }
    }
    // For files other than stocks.csv, find("") returns 0, so the check only has force on the
    // stocks.csv header.
    EXPECT_NE(header.find(std::string(file) == "stocks.csv" ? "市值" : ""), std::string::npos);
  }
}

TEST(DemoUniverse, NamesNeverRunOut) {
  DemoRandom random(9);
  std::set<std::string> used;
  for (int i = 0; i < 20000; ++i) {
    const std::string name = MakeDemoName(random, used);
    ASSERT_FALSE(name.empty());
  }
  // Each call adds its name to used, so 20000 entries means all 20000 names were distinct, well
  // past the word lists' count.
  EXPECT_EQ(used.size(), 20000u);
}

}  // namespace
}  // namespace quillon
