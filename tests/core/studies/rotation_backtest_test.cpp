/*
 * Builds a 60-stock year of monthly rows and daily export files in a test database, runs the
 * rotation backtest for 2011, and checks its result, month table, picks and the GBK journal it
 * writes to the home folder. The fixture's SetUp fills baseinfo, the [2010] value table and
 * Week52Top inside one transaction. It writes exports for every stock except 45 to 49, which tests
 * add with writeExport when they need them. Each run builds a fresh ExportReader over the shared
 * store and prompter, so prompter messages collect across runs within a test. The last test checks
 * only the selection SQL text.
 */
#include "core/studies/rotation_backtest.h"

#include <gtest/gtest.h>

#include "core/base/calendar.h"
#include "core/base/format.h"
#include "core/base/gbk.h"
#include "core/db/schema.h"
#include "core/history/export_file.h"
#include "support/export_files.h"
#include "support/recording_prompter.h"
#include "support/test_databases.h"

namespace quillon {
namespace {

// Folder under the temp home that the store reads exports from and writeExport writes into.
const std::filesystem::path kExports = "export";
constexpr int kStocks = 60;

// Six-digit code, e.g. stock 7 gives "600007".
std::string Code(int stock) { return Format("%06d", 600000 + stock); }

// Every calendar day of 2011 and January 2012 is a trading day; a stock's close rises a cent a
// day from 10 + stock / 10.
double Close(int stock, std::chrono::sys_days day) {
  // Example: stock 45 on April 30th is 119 days after January 1st, so 10 + 4.5 + 1.19 = 15.69.
  return 10 + stock * 0.1 + static_cast<double>((day - MakeDay(2011, 1, 1)).count()) * 0.01;
}

double MonthEndClose(int stock, int month) {
  // Last calendar day of the month in 2011 (April gives the 30th, February the 28th); this is the
  // price2 stored in Week52Top and the buy price the journal shows.
  const auto last = std::chrono::sys_days(std::chrono::year_month_day_last(
      std::chrono::year(2011), std::chrono::month_day_last(std::chrono::month(month))));
  return Close(stock, last);
}

// Stocks 0 to 44 have the smallest growth every month; 45 to 49 come next in odd months, 50 to
// 54 in even months; 55 to 59 never.
double Growth(int stock, int month) {
  // Values run from -1.0 to -0.956, below every other stock in every month.
  if (stock < 45) return -1 + stock * 0.001;
  // With 50 positions, odd months take stocks 0 to 49 and even months 0 to 44 plus 50 to 54, so 45
  // to 49 leave the selection in even months and 50 to 54 in odd ones.
  if (stock < 50) return month % 2 == 1 ? 0.1 : 0.5;
  if (stock < 55) return month % 2 == 1 ? 0.5 : 0.1;
  return 0.9;
}

class RotationBacktestTest : public test::SchemaTest {
 protected:
  void SetUp() override {
    SchemaTest::SetUp();
    // A backend the suite skips has no database to fill.
    if (IsSkipped()) return;
    // One transaction holds the 14 inserts per stock; the rows are committed together at the end.
    AppDatabase::Transaction transaction(database_);
    for (int stock = 0; stock < kStocks; ++stock) {
      // Every listing date is 2000-01-01, inside the date range the selection SQL in the last test
      // filters on.
      database_.execute("insert into baseinfo(code,date) values(?,?)",
                        {Code(stock), std::string("2000-01-01")});
      // A pb of 2.0 passes the "pb>1" filter of the selection SQL.
      database_.execute("insert into [2010](code,pb,pe) values(?,?,?)", {Code(stock), 2.0, 20.0});
      for (int month = 1; month <= 12; ++month) {
        database_.execute("insert into Week52Top(code,year,month,growth,price2) values(?,?,?,?,?)",
                          {Code(stock), std::int64_t{2011}, std::int64_t{month},
                           Growth(stock, month), MonthEndClose(stock, month)});
      }
      // Stocks 45 to 49 get no export here; CashOfAHundredOrLessIsNotReinvested relies on reading
      // them failing.
      if (stock < 45 || stock >= 50) writeExport(stock);
    }
    transaction.commit();
  }

  void writeExport(int stock) {
    PriceHistory bars;
    // Every calendar day from 2011-01-01 through 2012-01-31, so a close exists for any date the
    // rotation reaches, including days past a month end such as March 1st or May 1st.
    for (auto day = MakeDay(2011, 1, 1); day <= MakeDay(2012, 1, 31); day += std::chrono::days(1)) {
      bars.push_back({ExportDateNumber(DateText(day)), Close(stock, day), 1000});
    }
    test::WriteExport(home_, kExports, Code(stock), bars);
  }

  RotationResult run(const RotationSettings& settings) {
    ExportReader reader(store_, prompter_);
    SilentProgress progress;
    // A new backtest and reader per call; the database, store and prompter are shared across
    // calls.
    return RotationBacktest(database_, reader, prompter_, home_.path()).run(settings, progress);
  }

  // The journal is named after the backtest year and is stored GBK-encoded, so it is decoded
  // before any comparison.
  std::string journal() { return FromGbk(home_.readFile("2011年交易流水.txt")); }

  // Checks that a run stopped: it did not complete, has no summary, raised exactly these prompter
  // messages in order, and left a journal that still starts with the initial-capital line.
  void expectStop(const RotationSettings& settings, const std::vector<std::string>& messages) {
    const RotationResult result = run(settings);
    EXPECT_FALSE(result.completed);
    EXPECT_TRUE(result.summary.empty());
    EXPECT_EQ(prompter_.messages, messages);
    // The journal keeps what was written up to the stop.
    const std::string opening = "初始投资额:100000.00\n";
    EXPECT_EQ(journal().substr(0, opening.size()), opening);
  }

  PriceStore store_{test::StoreFile(home_), test::StudiesFolders(home_, kExports)};
  test::RecordingPrompter prompter_;
};

TEST_P(RotationBacktestTest, AYearOfRotationsKeepsWhatIsSelectedAgain) {
  // Adds the five missing exports so every stock can be valued and sold.
  for (int stock = 45; stock < 50; ++stock) writeExport(stock);
  RotationSettings settings;
  settings.year = 2011;
  // Month 4 makes result.picks hold April's selection.
  settings.month = 4;
  const RotationResult result = run(settings);
  ASSERT_TRUE(result.completed) << ::testing::PrintToString(prompter_.messages);
  EXPECT_TRUE(prompter_.messages.empty()) << prompter_.messages.front();
  EXPECT_EQ(result.report, home_.path() / "2011年交易流水.txt");

  // The January picks are valued at the first close on or after "February 31st": March 1st.
  double worth = 0;
  // Fifty positions of 100000 each are bought at the January month-end close, so worth is
  // 5,000,000 × (1 + growth), hence the division below.
  for (int stock = 0; stock < 50; ++stock) {
    worth += 100000.0 / MonthEndClose(stock, 1) * Close(stock, MakeDay(2011, 3, 1));
  }
  const std::string firstLine = Format("year:2011 month:1 growth:%f\r\n", worth / 5000000.0 - 1);
  EXPECT_EQ(result.summary.substr(0, firstLine.size()), firstLine);
  for (int month = 1; month <= 12; ++month) {
    EXPECT_NE(result.summary.find(Format("year:2011 month:%d growth:", month)), std::string::npos);
  }
  // A blank line follows the month lines in the summary.
  EXPECT_NE(result.summary.find("\r\n\r\n"), std::string::npos);
  // The same months as the window lists them.
  const Table months = RotationMonthRows(result);
  ASSERT_EQ(months.size(), 12u);
  // The window shows each month's growth as a percentage with two decimals.
  EXPECT_EQ(months[0], (Row{"2011", "1", Format("%.2f", (worth / 5000000.0 - 1) * 100)}));
  EXPECT_EQ(months[11][1], "12");
  EXPECT_EQ(RotationTotalText(result), Format("合计: %.2f%%", result.total * 100));

  // April's picks: the 45 steady ones and 50 to 54.
  ASSERT_TRUE(result.picks);
  ASSERT_EQ(result.picks->size(), 50u);
  EXPECT_EQ(result.picks->front(), "600000");
  EXPECT_EQ(std::count(result.picks->begin(), result.picks->end(), "600052"), 1);
  EXPECT_EQ(std::count(result.picks->begin(), result.picks->end(), "600047"), 0);

  const std::string text = journal();
  const std::string opening = "初始投资额:100000.00\n2011年-1月\n";
  EXPECT_EQ(text.substr(0, opening.size()), opening);
  // Bought in January and never sold: one buy line, no sale.
  EXPECT_NE(text.find("买入-代码:600000    数量:9708.7    价格:10.30     日期:2011-02-01   \n"),
            std::string::npos);
  // Stock 0 is selected every month, so it is kept: no second buy after the February heading and
  // no sale anywhere.
  EXPECT_EQ(text.find("买入-代码:600000", text.find("2011年-2月")), std::string::npos);
  EXPECT_EQ(text.find("卖出-代码:600000"), std::string::npos);
  // April's sale is at the close of April 30th, not of the "31st" (May 1st).
  const std::string aprilSale = Format("卖出-代码:600045    数量:");
  const std::size_t april = text.find("\n2011年-4月\n");
  ASSERT_NE(april, std::string::npos);
  // Stock 45, picked in March, is not in the April selection and is sold in the April section.
  const std::size_t sale = text.find(aprilSale, april);
  ASSERT_NE(sale, std::string::npos);
  // The expected price is 15.69 (see Close); the date check below keeps the match on the sale's
  // own line.
  EXPECT_NE(text.find(Format("价格:%0.2f", Close(45, MakeDay(2011, 4, 30))), sale),
            std::string::npos);
  EXPECT_LT(text.find("日期:2011-04-30", sale), text.find('\n', sale));
}

TEST_P(RotationBacktestTest, WithoutHeaderTheRunNeedsTwentyRowsMore) {
  RotationSettings settings;
  settings.year = 2011;
  settings.noHeader = true;
  // The 60 January rows fall short of the 70 needed when noHeader is set.
  expectStop(settings, {"2011-1 数量不足:60/70"});
}

TEST_P(RotationBacktestTest, ADuplicateCodeIsSkippedAndLeavesTheSelectionShort) {
  for (int stock = 45; stock < 50; ++stock) writeExport(stock);
  // A second March row for 600001 with the lowest growth of all; the repeat is reported and
  // skipped, leaving 49 distinct codes of the 50 needed.
  database_.execute("insert into Week52Top(code,year,month,growth,price2) values(?,?,?,?,?)",
                    {std::string("600001"), std::int64_t{2011}, std::int64_t{3}, -5.0, 10.0});
  RotationSettings settings;
  settings.year = 2011;
  expectStop(settings, {"600001重复", "2011-3 数量不足:49/50"});
}

TEST_P(RotationBacktestTest, ASelectedRowWithoutAPriceStopsTheRun) {
  for (int stock = 45; stock < 50; ++stock) writeExport(stock);
  // A price2 of 0 would divide the 100000 position size by zero.
  database_.execute("update Week52Top set price2=0 where code=? and month=3", {Code(7)});
  RotationSettings settings;
  settings.year = 2011;
  expectStop(settings, {"2011-3 600007 价格无效:0.00"});
  // No infinite share count reaches the journal before the stop.
  EXPECT_EQ(journal().find("inf"), std::string::npos);
}

TEST_P(RotationBacktestTest, CashOfAHundredOrLessIsNotReinvested) {
  // The stocks to be sold in February have no export: they are valued and sold at 0, so no cash
  // comes free, nothing is bought and the count check stops the run.
  RotationSettings settings;
  settings.year = 2011;
  std::vector<std::string> messages;
  // Each missing export is reported twice, once when stocks 45 to 49 are valued and once when they
  // are sold in February. Both give 0, so no cash is freed, nothing is bought and February holds
  // 45 of 50.
  for (int round = 0; round < 2; ++round) {  // valued, then sold
    for (int stock = 45; stock < 50; ++stock) {
      messages.push_back("file not found: " + Code(stock) + " " +
                         ExportFilePath(Code(stock), home_.path() / kExports).string());
    }
  }
  messages.push_back("数量不对:2:45/50");
  expectStop(settings, messages);
}

TEST_P(RotationBacktestTest, AJournalThatCannotBeWrittenIsSaid) {
  for (int stock = 45; stock < 50; ++stock) writeExport(stock);
  // A directory with a child at the journal's path makes writing the journal fail while the
  // backtest itself still completes.
  std::filesystem::create_directories(home_.path() / "2011年交易流水.txt" / "in-the-way");
  RotationSettings settings;
  settings.year = 2011;
  const RotationResult result = run(settings);
  EXPECT_TRUE(result.completed);
  EXPECT_FALSE(result.reportWritten);
  ASSERT_EQ(prompter_.errors.size(), 1u);
  // rfind from position 0 works as a starts-with test.
  EXPECT_EQ(prompter_.errors[0].rfind("交易流水无法写入: ", 0), 0u) << prompter_.errors[0];
}

// Runs each fixture test once per backend from TestDatabases, named after that backend.
INSTANTIATE_TEST_SUITE_P(Backends, RotationBacktestTest, ::testing::ValuesIn(test::TestDatabases()),
                         [](const auto& backend) { return backend.param.name; });

// The value filters name the years of the data year's era.
TEST(RotationSelectionSqlTest, TheFiltersFollowTheDataYear) {
  // The non-latest filter's date bound is two years before the data year (2012 gives 2010-01-01,
  // 2025 gives 2023-01-01). Both filters read the data year's value table; find checks only that
  // the text occurs.
  const struct {
    int dataYear, year;
    bool latest;
    const char* expected;
  } cases[] = {
      {2012, 2013, false,
       "[date]<'2010-01-01' and [date]>'1990-10-01') and code in (SELECT code FROM [2012]"},
      {2025, 2026, false,
       "[date]<'2023-01-01' and [date]>'1990-10-01') and code in (SELECT code FROM [2025]"},
      {2012, 2013, true, "SELECT code FROM [2012] where pb>1"},
      {2025, 2026, true, "SELECT code FROM [2025] where pb>1"},
  };
  for (const auto& c : cases) {
    RotationSettings settings;
    settings.dataYear = c.dataYear;
    settings.year = c.year;
    settings.latest = c.latest;
    EXPECT_NE(RotationSelectionSql(settings, 50).find(c.expected), std::string::npos)
        << c.dataYear << (c.latest ? " latest" : "");
  }
}

}  // namespace
}  // namespace quillon
