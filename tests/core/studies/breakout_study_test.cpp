#include "core/studies/breakout_study.h"

#include <gtest/gtest.h>

#include "core/base/calendar.h"
#include "core/base/numbers.h"
#include "core/db/schema.h"
#include "core/history/export_file.h"
#include "support/cancel_at.h"
#include "support/recording_prompter.h"
#include "support/temp_home.h"
#include "support/test_databases.h"

namespace quillon {
namespace {

// Days from 2012-01-01 on, one a calendar day, with the given prices (read as the study reads
// them: a decimal text in single precision).
std::vector<BreakoutDay> Days(const std::vector<const char*>& prices) {
  std::vector<BreakoutDay> days;
  for (std::size_t i = 0; i < prices.size(); ++i) {
    days.push_back({DateNumberOf(MakeDay(2012, 1, 1) + std::chrono::days(i)),
                    static_cast<float>(ReadDouble(prices[i]))});
  }
  return days;
}

// 180 rows of warm-up at `base`, then the rows given.
std::vector<const char*> AfterWarmUp(const char* base, std::vector<const char*> rest) {
  std::vector<const char*> prices(180, base);
  prices.insert(prices.end(), rest.begin(), rest.end());
  return prices;
}

TEST(BreakoutStudy, ExactlyTwentyPercentDecides) {
  struct Case {
    const char* name;
    std::vector<const char*> prices;
    int successes;
    int failures;
  };
  const Case cases[] = {
      {"1.2 x 10.00 succeeds", AfterWarmUp("9.50", {"10.00", "11.99", "12.00"}), 1, 0},
      {"1.2 x 8.35 succeeds", AfterWarmUp("8.00", {"8.35", "10.02"}), 1, 0},
      {"1.2 x 12.50 succeeds", AfterWarmUp("12.00", {"12.50", "15.00"}), 1, 0},
      {"0.8 x 10.00 fails", AfterWarmUp("9.50", {"10.00", "8.01", "8.00"}), 0, 1},
      {"0.8 x 8.35 fails", AfterWarmUp("8.00", {"8.35", "6.68"}), 0, 1},
      {"just short of both", AfterWarmUp("9.50", {"10.00", "11.99", "8.01"}), 0, 0},
      // Equal prices never make a new high.
      {"equal prices", AfterWarmUp("10.00", {"10.00", "12.00"}), 0, 0},
      // A new high inside the warm-up is no breakout.
      {"high in the warm-up", {"10.00", "10.50", "12.60"}, 0, 0},
  };
  for (const Case& c : cases) {
    std::string log, targets;
    const BreakoutCounts counts =
        WalkBreakouts("600000", Days(c.prices), 20000101, 20991231, log, targets);
    EXPECT_EQ(counts.successes, c.successes) << c.name << "\n" << log;
    EXPECT_EQ(counts.failures, c.failures) << c.name << "\n" << log;
  }
}

TEST(BreakoutStudy, TheWalkStartsAgainAfterADecisionAndListsOnlyRecentBreakouts) {
  // A success two rows after the breakout; then 180 rows of warm-up again before the next one,
  // which fails.
  std::vector<const char*> prices = AfterWarmUp("9.00", {"10.00", "11.00", "12.00"});
  for (int i = 0; i < 180; ++i) prices.push_back("5.00");
  prices.push_back("6.00");
  prices.push_back("4.80");
  const auto days = Days(prices);
  std::string log, targets;
  // Only the second breakout lies in the recent window.
  const BreakoutCounts counts =
      WalkBreakouts("600000", days, days[363].date, days.back().date, log, targets);
  EXPECT_EQ(counts.successes, 1);
  EXPECT_EQ(counts.failures, 1);
  EXPECT_EQ(counts.successDays, 2);
  EXPECT_EQ(log, "success: price1:10.00,maxprice:10.00,date1:" + DateNumberText(days[180].date) +
                     "  price2:12.00,date2:" + DateNumberText(days[182].date) + " 0.20\r\n" +
                     "faild: price1:6.00,date1:" + DateNumberText(days[363].date) +
                     "  price2:4.80,date2:" + DateNumberText(days[364].date) + " 0.20\r\n");
  EXPECT_EQ(targets, "stockcode:600000   date:" + DateNumberText(days[363].date) +
                         "   price:6.00 maxprice:6.00 successcount:1   failedcount:0\r\n");
}

TEST(BreakoutStudy, RatesWithoutADivisorAreDashes) {
  EXPECT_EQ(BreakoutSummary({}),
            "successcount:0   failedcount:0\r\nsuccessrate:-\r\n"
            "successdayrate:-\r\n");
  EXPECT_EQ(BreakoutSummary({0, 2, 0}),
            "successcount:0   failedcount:2\r\nsuccessrate:0.000\r\n"
            "successdayrate:-\r\n");
  EXPECT_EQ(BreakoutSummary({3, 1, 10}),
            "successcount:3   failedcount:1\r\nsuccessrate:0.750\r\n"
            "successdayrate:3.33\r\n");
  // In words, for the desktop program: a rate without a divisor is left out.
  EXPECT_EQ(BreakoutSummaryInWords({}), "新高之后先涨 20% 的 0 次, 先跌 20% 的 0 次");
  EXPECT_EQ(BreakoutSummaryInWords({3, 1, 10}),
            "新高之后先涨 20% 的 3 次, 先跌 20% 的 1 次, 成功率 75.0%, 成功平均用了 3.33 个交易日");
}

// On data that ended long before today, the recent window ends on the index's last day, and
// the outcome says so; a given day still wins.
TEST(BreakoutStudy, TheRecentWindowEndsWithTheDataWhenTheyEndedLongAgo) {
  test::TempHome home;
  AppDatabase database;
  database.open(std::make_unique<SqliteBackend>(home.path() / "server.db"));
  CreateSchema(database, DataYears(2012));
  for (const char* code : {"600000", "999999"}) {
    for (const BreakoutDay& day : Days(AfterWarmUp("9.00", {"10.00", "12.00"}))) {
      database.execute(
          "insert into stockdata(date,stockcode,stockname,today,count) values(?,?,?,?,?)",
          {DateNumberText(day.date), std::string(code), std::string("x"),
           static_cast<double>(day.price), 100.0});
    }
  }
  PriceStore store(home.path() / "data" / kPriceStoreFileName, TerminalFolders{});
  SilentProgress silent;
  ASSERT_EQ(store.update(&database, silent).database, "");
  test::RecordingPrompter prompter;
  BreakoutStudy study(store, home.path(), prompter);
  study.setStartTime("2013-01-04-09-30-00");
  const BreakoutOutcome fromData = study.run({"600000"}, silent);
  EXPECT_EQ(fromData.note, " (按数据最后日期 2012-06-30 计算)");
  EXPECT_EQ(home.readFile("log3/target.txt").rfind("stockcode:600000   date:2012-06-29", 0), 0u);

  study.setToday(MakeDay(2013, 6, 28));
  study.setStartTime("2013-01-04-09-31-00");
  const BreakoutOutcome given = study.run({"600000"}, silent);
  EXPECT_EQ(given.note, "");
  EXPECT_EQ(home.readFile("log3/target.txt"), "");
}

TEST(BreakoutStudy, RunWritesTheThreeFilesAndAppendsTheSummary) {
  test::TempHome home;
  AppDatabase database;
  database.open(std::make_unique<SqliteBackend>(home.path() / "server.db"));
  CreateSchema(database, DataYears(2012));
  const auto days = Days(AfterWarmUp("9.00", {"10.00", "12.00"}));
  for (const BreakoutDay& day : days) {
    database.execute(
        "insert into stockdata(date,stockcode,stockname,today,count) "
        "values(?,?,?,?,?)",
        {DateNumberText(day.date), std::string("600000"), std::string("x"),
         static_cast<double>(day.price), 100.0});
  }
  // A row of count 1 is not read: without it 600001 would break out.
  database.execute("insert into stockdata(date,stockcode,stockname,today,count) values(?,?,?,?,?)",
                   {std::string("2012-01-01"), std::string("600001"), std::string("y"), 5.0, 1.0});
  test::RecordingPrompter prompter;
  PriceStore store(home.path() / "data" / kPriceStoreFileName, TerminalFolders{});
  SilentProgress silent;
  ASSERT_EQ(store.update(&database, silent).database, "");
  BreakoutStudy study(store, home.path(), prompter);
  study.setToday(MakeDay(2012, 7, 20));
  study.setStartTime("2013-01-04-09-30-00");
  const BreakoutOutcome outcome = study.run({"600000", "600001"}, silent);
  EXPECT_FALSE(outcome.cancelled);
  EXPECT_EQ(outcome.log, home.path() / "log3" / "2013-01-04-09-30-00.txt");
  const std::string log = home.readFile("log3/2013-01-04-09-30-00.txt");
  EXPECT_EQ(log.substr(0, 10), "[600000]\r\n");
  EXPECT_NE(log.find("[600000]end successcount:1   failedcount:0\r\n\r\n\r\n[600001]\r\n"
                     "[600001]end successcount:0   failedcount:0\r\n\r\n\r\n"),
            std::string::npos);
  EXPECT_EQ(home.readFile("log3/target.txt").rfind("stockcode:600000   date:2012-06-29", 0), 0u);
  EXPECT_EQ(home.readFile("log3/log.txt"), outcome.summary);

  // A second run, cancelled after the first stock, appends its marked summary.
  test::CancelAt cancel(1);
  study.setStartTime("2013-01-04-10-00-00");
  const BreakoutOutcome cancelled = study.run({"600000", "600001"}, cancel);
  EXPECT_TRUE(cancelled.cancelled);
  EXPECT_EQ(cancelled.summary.rfind("cancelled after 1 of 2 stocks\r\n", 0), 0u);
  EXPECT_EQ(home.readFile("log3/log.txt"), outcome.summary + cancelled.summary);
  EXPECT_TRUE(prompter.errors.empty());

  // A run in the same second keeps the first run's detailed log.
  const BreakoutOutcome again = study.run({"600000"}, silent);
  EXPECT_EQ(again.log, home.path() / "log3" / "2013-01-04-10-00-00-2.txt");
  EXPECT_NE(home.readFile("log3/2013-01-04-10-00-00.txt").find("cancelled after 1 of 2"),
            std::string::npos);
  EXPECT_EQ(study.run({"600000"}, silent).log, home.path() / "log3" / "2013-01-04-10-00-00-3.txt");
}

}  // namespace
}  // namespace quillon
