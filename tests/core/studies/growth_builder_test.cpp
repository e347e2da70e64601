/*
 * Builds the growth tables from exported price histories with GrowthTableBuilder, once per test
 * database backend, and checks the rows written, the messages shown and that a refused or broken
 * build leaves the tables alone. The fixture writes synthetic daily exports for the index 999999,
 * for 600000 and for 000002, which ends early, and builds for four codes, one of which has no
 * export. Each build uses a fresh builder with today fixed at 2010-12-31. Tests compare table
 * counts before and after to show which rows a build replaced.
 */
#include "core/studies/growth_builder.h"

#include <gtest/gtest.h>

#include "support/cancel_at.h"

#include "core/base/calendar.h"
#include "core/db/schema.h"
#include "core/history/export_file.h"
#include "core/studies/growth_rows.h"
#include "support/export_files.h"
#include "support/recording_prompter.h"
#include "support/test_databases.h"

namespace quillon {
namespace {

const std::filesystem::path kExports = "export";

// Daily lines (weekends too) from `first` to `last`, the close wandering with the seed.
PriceHistory Lines(std::chrono::sys_days first, std::chrono::sys_days last, int seed) {
  PriceHistory history;
  int i = 0;
  for (auto day = first; day <= last; day += std::chrono::days(1), ++i) {
    history.push_back({ExportDateNumber(DateText(day)),
                       10 + (i * seed % 17) * 0.3 + i * 0.01 * seed, 1000.0 * (i % 7 + 1)});
  }
  return history;
}

using test::CancelAt;

class GrowthBuilderTest : public test::SchemaTest {
 protected:
  void SetUp() override {
    SchemaTest::SetUp();
    // When the backend is unavailable the test is skipped before any export is written.
    if (IsSkipped()) return;
    index_ = Lines(MakeDay(2008, 3, 1), MakeDay(2010, 12, 31), 1);
    stock_ = Lines(MakeDay(2008, 3, 1), MakeDay(2010, 12, 31), 3);
    test::WriteExport(home_, kExports, "999999", index_);
    test::WriteExport(home_, kExports, "600000", stock_);
    // Only two months of 2010 reach 60 closes.
    test::WriteExport(home_, kExports, "000002",
                      Lines(MakeDay(2009, 1, 1), MakeDay(2010, 3, 10), 5));
  }

  // A new builder per call, with today fixed, so a recent window ends on 2010-12-31 whatever the
  // real date.
  GrowthBuildOutcome build(GrowthBuild kind, StudyProgress& progress) {
    GrowthTableBuilder builder(database_, store_, prompter_, DataYears(2012));
    builder.setToday(MakeDay(2010, 12, 31));
    return builder.build(kind, codes_, progress);
  }

  // Returns the first column of the first row, or an empty string when there are no rows, and
  // closes the recordset.
  std::string scalar(const std::string& sql) {
    Recordset rows = database_.query(sql);
    const std::string value = rows.isEOF() ? "" : rows.text(0);
    rows.close();
    return value;
  }

  PriceStore store_{test::StoreFile(home_), test::StudiesFolders(home_, kExports)};
  test::RecordingPrompter prompter_;
  SilentProgress silent_;
  PriceHistory index_, stock_;
  // The index first; 300001 has no export.
  std::vector<std::string> codes_ = {"999999", "600000", "300001", "000002"};
};

TEST_P(GrowthBuilderTest, MonthlyRowsAreTheRowsOfEachHistory) {
  const GrowthBuildOutcome outcome = build(GrowthBuild::Monthly, silent_);
  ASSERT_EQ(outcome.state, GrowthBuildOutcome::State::Done) << outcome.error;
  // Compares the table with the monthly rows computed from the same history, so only storage and
  // count are tested here.
  const auto expected = MonthlyGrowthRows("600000", stock_, DataYears(2012));
  EXPECT_EQ(scalar("select count(*) from Week52Top where code='600000'"),
            std::to_string(expected.size()));
  // A code with no export writes no rows and does not fail the build.
  EXPECT_EQ(scalar("select count(*) from Week52Top where code='300001'"), "0");
  EXPECT_EQ(outcome.rows, std::stoll(scalar("select count(*) from Week52Top")));
  const GrowthRow& last = expected.back();
  Recordset row = database_.query(
      "select growth,growthhalf,growth3year,price2 from Week52Top where code=? and year=? and "
      "month=?",
      {std::string("600000"), std::int64_t{last.year}, std::int64_t{last.month}});
  ASSERT_FALSE(row.isEOF());
  EXPECT_DOUBLE_EQ(std::stod(row.text("growth")), *last.growth);
  EXPECT_DOUBLE_EQ(std::stod(row.text("growthhalf")), *last.growthhalf);
  EXPECT_DOUBLE_EQ(std::stod(row.text("growth3year")), *last.growth3year);
  EXPECT_DOUBLE_EQ(std::stod(row.text("price2")), *last.price2);
  row.close();
  EXPECT_EQ(GrowthBuildMessage(GrowthBuild::Monthly, outcome),
            "月度增长已更新: 写入 " + std::to_string(outcome.rows) + " 行");
}

TEST_P(GrowthBuilderTest, RecentBuildersReplaceOnlyTheRecentRows) {
  ASSERT_EQ(build(GrowthBuild::Monthly, silent_).state, GrowthBuildOutcome::State::Done);
  const std::string monthRows = scalar("select count(*) from Week52Top");
  ASSERT_EQ(build(GrowthBuild::LongRecent, silent_).state, GrowthBuildOutcome::State::Done);
  // Rows of year 888 are the recent rows; those with moneyavg come from the long builder.
  EXPECT_EQ(scalar("select count(*) from Week52Top where year=888 and moneyavg is not null"), "2");
  ASSERT_EQ(build(GrowthBuild::ShortRecent, silent_).state, GrowthBuildOutcome::State::Done);
  // The short builder cleared the long builder's rows and wrote its own.
  EXPECT_EQ(scalar("select count(*) from Week52Top where year=888 and moneyavg is not null"), "0");
  EXPECT_EQ(scalar("select count(*) from Week52Top where year=888 and date2='20101231'"), "2");
  // Monthly rows, those of any other year, keep their count after both recent builds.
  EXPECT_EQ(scalar("select count(*) from Week52Top where year<>888"), monthRows);
}

// Data that end more than a month before today are measured back from the index's last day, and
// the question and the result say so; a given day always wins.
TEST(RecentWindowEnd, TheIndexsLastDayWhenTheDataEndBeforeToday) {
  struct Case {
    const char* name;
    int lastDay;  // of the index history; 0: none
    std::chrono::sys_days today;
    std::chrono::sys_days end;
    bool dataEnd;
  };
  const auto today = MakeDay(2026, 3, 31);
  // Taking today as 2026-03-31: a last day of 2026-02-28 is exactly a month back and still counts
  // as current, while 2026-02-27 is older, so the window ends on that day and is marked as
  // data-ended.
  const Case cases[] = {
      {"no index history", 0, today, today, false},
      {"ended a month ago to the day", 20260228, today, today, false},
      {"ended the day before that", 20260227, today, MakeDay(2026, 2, 27), true},
      {"ended years ago", 20130628, today, MakeDay(2013, 6, 28), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PriceHistory index;
    if (c.lastDay != 0) index.push_back({c.lastDay, 10.0, 1.0});
    const RecentEnd end = RecentWindowEnd(c.lastDay != 0 ? &index : nullptr, c.today);
    EXPECT_EQ(end.day, c.end);
    EXPECT_EQ(end.dataEnd, c.dataEnd);
  }
  EXPECT_EQ(RecentEndNote({MakeDay(2013, 6, 28), true}), " (按数据最后日期 2013-06-28 计算)");
  EXPECT_EQ(RecentEndNote({MakeDay(2013, 6, 28), false}), "");
}

TEST_P(GrowthBuilderTest, RecentBuildersOnOldDataSayWhichDayTheyMeasureFrom) {
  // No today is given, so the recent end comes from the index's last exported day, 2010-12-31, and
  // the question carries the note.
  GrowthTableBuilder builder(database_, store_, prompter_, DataYears(2012));
  const std::string note = " (按数据最后日期 2010-12-31 计算)";
  EXPECT_EQ(
      GrowthBuildQuestion(GrowthBuild::ShortRecent, builder.recentNote(GrowthBuild::ShortRecent)),
      "将替换月度增长表里全部最近增长的行" + note + "。是否继续?");
  EXPECT_EQ(builder.recentNote(GrowthBuild::Monthly), "");
  const GrowthBuildOutcome outcome = builder.build(GrowthBuild::ShortRecent, codes_, silent_);
  ASSERT_EQ(outcome.state, GrowthBuildOutcome::State::Done) << outcome.error;
  EXPECT_EQ(scalar("select count(*) from Week52Top where year=888 and date2='20101231'"), "2");
  EXPECT_EQ(GrowthBuildMessage(GrowthBuild::ShortRecent, outcome),
            "最近增长已更新: 写入 2 行" + note);
  // A day given on the command line wins, and nothing is said.
  GrowthTableBuilder given(database_, store_, prompter_, DataYears(2012));
  given.setToday(MakeDay(2010, 6, 30));
  EXPECT_EQ(given.recentEnd().day, MakeDay(2010, 6, 30));
  EXPECT_EQ(given.recentNote(GrowthBuild::LongRecent), "");
}

TEST_P(GrowthBuilderTest, BetaSkipsIncompleteIndexYearsAndThinStocks) {
  // The sixty-day build fills Week52Top2, which the beta reads. The index has only nine rows for
  // 2008, since its exports start in March.
  ASSERT_EQ(build(GrowthBuild::SixtyDay, silent_).state, GrowthBuildOutcome::State::Done);
  EXPECT_EQ(scalar("select count(*) from Week52Top2 where code='999999' and year=2008"), "9");
  const GrowthBuildOutcome outcome = build(GrowthBuild::Beta, silent_);
  ASSERT_EQ(outcome.state, GrowthBuildOutcome::State::Done) << outcome.error;
  // The beta reports years it cannot use as year and count: 2008 with nine rows, and 2011 and 2012
  // with none.
  EXPECT_EQ(prompter_.messages, (std::vector<std::string>{"2008-9", "2011-0", "2012-0"}));
  // 600000 in 2009 and 2010; 000002 in 2009 only (two months of 2010); never the index.
  EXPECT_EQ(scalar("select count(*) from Week52Top3"), "3");
  EXPECT_EQ(scalar("select count(*) from Week52Top3 where code='000002' and year=2009 and "
                   "growth is not null"),
            "1");
  EXPECT_EQ(scalar("select count(*) from Week52Top3 where code='999999'"), "0");
}

TEST_P(GrowthBuilderTest, ACancelledOrFailedBuildLeavesTheTableAsItWas) {
  ASSERT_EQ(build(GrowthBuild::Monthly, silent_).state, GrowthBuildOutcome::State::Done);
  const std::string before = scalar("select count(*) from Week52Top");
  // Cancels while the build is in progress; the count shows the earlier monthly rows survive.
  CancelAt cancel(2);
  const GrowthBuildOutcome cancelled = build(GrowthBuild::Monthly, cancel);
  EXPECT_EQ(cancelled.state, GrowthBuildOutcome::State::Cancelled);
  EXPECT_EQ(scalar("select count(*) from Week52Top"), before);
  EXPECT_EQ(GrowthBuildMessage(GrowthBuild::Monthly, cancelled), "月度增长已取消, 表格保持原样");

  // Without Week52Top2 the sixty-day build fails with an error text, and Week52Top is untouched.
  database_.execute("drop table Week52Top2");
  const GrowthBuildOutcome failed = build(GrowthBuild::SixtyDay, silent_);
  EXPECT_EQ(failed.state, GrowthBuildOutcome::State::Failed);
  EXPECT_FALSE(failed.error.empty());
  EXPECT_EQ(scalar("select count(*) from Week52Top"), before);
}

TEST_P(GrowthBuilderTest, WithoutAnyPricesNothingIsClearedAndTheBuildFails) {
  ASSERT_EQ(build(GrowthBuild::Monthly, silent_).state, GrowthBuildOutcome::State::Done);
  const std::string before = scalar("select count(*) from Week52Top");
  // Moving the export folder leaves no stock with prices, so both the monthly and the short recent
  // builds are refused before clearing anything.
  std::filesystem::rename(home_.path() / kExports, home_.path() / "moved");
  for (const GrowthBuild kind : {GrowthBuild::Monthly, GrowthBuild::ShortRecent}) {
    const GrowthBuildOutcome refused = build(kind, silent_);
    EXPECT_EQ(refused.state, GrowthBuildOutcome::State::Failed);
    const std::string message = GrowthBuildMessage(kind, refused);
    EXPECT_NE(message.find("失败, 表格保持原样: 没有一只股票有价格"), std::string::npos) << message;
    EXPECT_EQ(scalar("select count(*) from Week52Top"), before);
  }
  // The beta reads Week52Top2, not the prices.
  EXPECT_EQ(build(GrowthBuild::Beta, silent_).state, GrowthBuildOutcome::State::Done);
  // The question says what is replaced, whatever the codes.
  EXPECT_EQ(GrowthBuildQuestion(GrowthBuild::Monthly), "将替换整个月度增长表。是否继续?");
}

// Runs every test once per backend from TestDatabases, named after the backend.
INSTANTIATE_TEST_SUITE_P(Backends, GrowthBuilderTest, ::testing::ValuesIn(test::TestDatabases()),
                         [](const auto& backend) { return backend.param.name; });

}  // namespace
}  // namespace quillon
