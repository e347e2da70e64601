#include "core/studies/growth_rows.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/base/calendar.h"
#include "core/studies/growth_math.h"

namespace quillon {
namespace {

const DataYears kYears2012(2012);

// `days` price lines from the 1st of the month (weekends included: only the count matters),
// closing at first, first + step, ...
void AddMonth(PriceHistory& history, int year, int month, int days, double first, double step = 0.1,
              double amount = 1000) {
  for (int day = 1; day <= days; ++day) {
    history.push_back({year * 10000 + month * 100 + day, first + step * (day - 1), amount * day});
  }
}

// Consecutive price lines ending on `last` (walked back one calendar day each).
PriceHistory DailyLines(std::chrono::sys_days last, int count, double firstClose) {
  PriceHistory history;
  for (int i = count - 1; i >= 0; --i) {
    const auto day = last - std::chrono::days(i);
    history.push_back({std::stoi(DateText(day).substr(0, 4) + DateText(day).substr(5, 2) +
                                 DateText(day).substr(8, 2)),
                       firstClose + (count - 1 - i), static_cast<double>(count - i)});
  }
  return history;
}

TEST(GrowthMath, CompoundGrowthMeanAndPrintedRounding) {
  EXPECT_DOUBLE_EQ(CompoundGrowth(std::vector<double>{}), 0.0);
  EXPECT_NEAR(CompoundGrowth(std::vector<double>{0.1, -0.1, 0.2}), 1.1 * 0.9 * 1.2 - 1, 1e-12);
  EXPECT_DOUBLE_EQ(Mean(std::vector<double>{}), 0.0);
  EXPECT_DOUBLE_EQ(Mean(std::vector<double>{1, 2, 6}), 3.0);
  struct Case {
    double value;
    double printed;  // what "%f" prints, read back
  };
  const Case cases[] = {{0.1234564999, 0.123456},
                        {0.1234565001, 0.123457},
                        {-2.5e-7, -0.0},
                        {2.5, 2.5},
                        {12345.6789, 12345.6789}};
  for (const Case& c : cases) {
    char text[64];
    std::snprintf(text, sizeof text, "%f", c.value);
    EXPECT_EQ(RoundAsPrinted(c.value), std::atof(text)) << c.value;
    EXPECT_EQ(RoundAsPrinted(c.value), c.printed) << c.value;
  }
}

TEST(GrowthRows, MonthsOfTenLinesAreSkippedAndTheWindowsSpanProcessedMonths) {
  PriceHistory history;
  AddMonth(history, 2007, 12, 20, 5.0);  // before the window: ignored
  AddMonth(history, 2008, 1, 11, 10.0);  // 11 lines: a row
  AddMonth(history, 2008, 2, 10, 20.0);  // exactly 10: skipped
  AddMonth(history, 2008, 3, 15, 10.0);  // growth2 of February cannot be written
  AddMonth(history, 2008, 4, 12, 8.0, -0.2);
  AddMonth(history, 2008, 5, 20, 4.0);
  const std::vector<GrowthRow> rows = MonthlyGrowthRows("600000", history, kYears2012);
  ASSERT_EQ(rows.size(), 4u);
  const int months[] = {1, 3, 4, 5};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].year, 2008);
    EXPECT_EQ(rows[i].month, months[i]);
  }
  const double january = (11.0 - 10.0) / 10.0;
  const double march = (11.4 - 10.0) / 10.0;
  const double april = (5.8 - 8.0) / 8.0;
  const double may = (5.9 - 4.0) / 4.0;
  EXPECT_EQ(rows[0].growth, RoundAsPrinted(january));
  EXPECT_EQ(rows[0].price1, 10.0);
  EXPECT_EQ(rows[0].price2, RoundAsPrinted(11.0));
  // growth2 is the next calendar month's growth: January's next month had no row.
  EXPECT_FALSE(rows[0].growth2);
  EXPECT_EQ(rows[1].growth2, RoundAsPrinted(april));
  EXPECT_EQ(rows[2].growth2, RoundAsPrinted(may));
  EXPECT_FALSE(rows[3].growth2);
  // The three-month window fills with the third processed month (April), not with March.
  EXPECT_FALSE(rows[1].growthhalf);
  EXPECT_EQ(rows[2].growthhalf, RoundAsPrinted((1 + january) * (1 + march) * (1 + april) - 1));
  EXPECT_EQ(rows[3].growthhalf, RoundAsPrinted((1 + march) * (1 + april) * (1 + may) - 1));
  EXPECT_FALSE(rows[3].growth1year);
}

TEST(GrowthRows, CompoundWindowsOfSixTwelveAndTwentyFourMonths) {
  PriceHistory history;
  for (int year = 2008; year <= 2010; ++year) {
    for (int month = 1; month <= 12; ++month) AddMonth(history, year, month, 11, 10.0, 0.1);
  }
  const std::vector<GrowthRow> rows = MonthlyGrowthRows("600000", history, kYears2012);
  ASSERT_EQ(rows.size(), 36u);
  const double g = 0.1;  // every month from 10.0 to 11.0
  EXPECT_FALSE(rows[4].growth1year);
  EXPECT_EQ(rows[5].growth1year, RoundAsPrinted(std::pow(1 + g, 6) - 1));
  EXPECT_EQ(rows[11].growth2year, RoundAsPrinted(std::pow(1 + g, 12) - 1));
  EXPECT_FALSE(rows[22].growth3year);
  EXPECT_EQ(rows[23].growth3year, RoundAsPrinted(std::pow(1 + g, 24) - 1));
  EXPECT_EQ(rows[35].growth3year, RoundAsPrinted(std::pow(1 + g, 24) - 1));
  // December's growth2 comes from the January after it.
  EXPECT_EQ(rows[11].growth2, RoundAsPrinted(g));
}

TEST(GrowthRows, AMonthOrWindowStartingOrEndingWithoutAPriceGivesNoRow) {
  PriceHistory zeroFirst;
  AddMonth(zeroFirst, 2009, 6, 12, 0.0, 0.1);
  EXPECT_TRUE(MonthlyGrowthRows("600000", zeroFirst, kYears2012).empty());

  // A zero last close would store a growth of -1 and a buy price of 0; the month before and the
  // month after keep their rows, and the compound windows do not see the bad month.
  PriceHistory zeroLast;
  AddMonth(zeroLast, 2011, 1, 12, 10.0);
  AddMonth(zeroLast, 2011, 2, 12, 10.0);
  zeroLast.back().close = 0.0;
  AddMonth(zeroLast, 2011, 3, 12, 10.0);
  const std::vector<GrowthRow> rows = MonthlyGrowthRows("600000", zeroLast, kYears2012);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].month, 1);
  EXPECT_EQ(rows[1].month, 3);
  EXPECT_FALSE(rows[0].growth2);  // February is no neighbour

  const auto today = MakeDay(2013, 6, 28);
  struct Case {
    const char* name;
    std::size_t line;  // of the 60, set to a close of 0.004
  };
  const Case windows[] = {{"first of the 56 days", 3}, {"last line", 59}};
  for (const Case& c : windows) {
    PriceHistory history = DailyLines(today, 60, 1.0);
    history[c.line].close = 0.004;
    EXPECT_FALSE(ShortRecentRow("600000", history, today)) << c.name;
  }
  PriceHistory longHistory = DailyLines(today, 150, 1.0);
  longHistory.back().close = 0.0;
  EXPECT_FALSE(LongRecentRow("600000", longHistory, today));
  PriceHistory sixty = DailyLines(MakeDay(2013, 1, 15), 76, 1.0);
  sixty[60].close = 0.0;  // the close of 12-31
  EXPECT_TRUE(SixtyDayRows("600000", sixty, kYears2012).empty());
}

TEST(GrowthRows, RecentRowsCountBackFromToday) {
  const auto today = MakeDay(2013, 6, 28);
  // Sixty daily lines up to today: 57 of them in the 56-day window, 32 in the 31-day one.
  const PriceHistory history = DailyLines(today, 60, 1.0);
  const auto row = ShortRecentRow("600000", history, today);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->year, 888);
  EXPECT_EQ(row->month, 888);
  EXPECT_EQ(row->date1, "20130503");
  EXPECT_EQ(row->date2, "20130628");
  EXPECT_EQ(row->price1, 4.0);
  EXPECT_EQ(row->price2, 60.0);
  EXPECT_EQ(row->growthhalf, RoundAsPrinted((60.0 - 4.0) / 4.0));
  EXPECT_EQ(row->growth, RoundAsPrinted((60.0 - 29.0) / 29.0));

  // Eleven lines fill the long window but not the short one.
  const PriceHistory sparse = DailyLines(MakeDay(2013, 5, 20), 11, 1.0);
  const auto sparseRow = ShortRecentRow("600000", sparse, today);
  ASSERT_TRUE(sparseRow);
  EXPECT_FALSE(sparseRow->growth);
  EXPECT_FALSE(ShortRecentRow("600000", DailyLines(MakeDay(2013, 5, 20), 10, 1.0), today));

  const PriceHistory longHistory = DailyLines(today, 150, 1.0);
  const auto longRow = LongRecentRow("600000", longHistory, today);
  ASSERT_TRUE(longRow);
  EXPECT_EQ(longRow->price1, 31.0);  // the 120th line back
  EXPECT_EQ(longRow->price2, 150.0);
  EXPECT_EQ(longRow->growth, RoundAsPrinted((150.0 - 31.0) / 31.0));
  EXPECT_EQ(longRow->moneyavg, RoundAsPrinted((31.0 + 150.0) / 2));
  EXPECT_EQ(longRow->moneyavgshort, RoundAsPrinted((141.0 + 150.0) / 2));
  EXPECT_EQ(longRow->moneyavgmiddle, RoundAsPrinted((131.0 + 150.0) / 2));
  EXPECT_FALSE(longRow->growthhalf);
  EXPECT_FALSE(LongRecentRow("600000", DailyLines(today, 119, 1.0), today));
}

TEST(GrowthRows, SixtyDayWindowEndsOnTheFirstLineOnOrAfterTheThirtyFirst) {
  // Daily lines from 2012-11-01 to 2013-01-15.
  const PriceHistory history = DailyLines(MakeDay(2013, 1, 15), 76, 1.0);
  const std::vector<GrowthRow> rows = SixtyDayRows("600000", history, kYears2012);
  // November 2012 ends on 11-30, so its window ends on 12-01 (the 31st line); December ends on
  // 12-31 (line 61); January 2013 and every later month lies after the data.
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].year, 2012);
  EXPECT_EQ(rows[0].month, 12);
  EXPECT_EQ(rows[0].price2, 61.0);
  EXPECT_EQ(rows[0].price1, 2.0);
  EXPECT_EQ(rows[0].growth, RoundAsPrinted((61.0 - 2.0) / 2.0));
  EXPECT_EQ(rows[0].moneyavg, 61.0);
  EXPECT_EQ(rows[0].moneyavgshort, 61.0);
  EXPECT_EQ(rows[0].moneyavgmiddle, 61.0);
  EXPECT_TRUE(
      SixtyDayRows("600000", DailyLines(MakeDay(2013, 1, 15), 10, 1.0), kYears2012).empty());
}

// The monthly rows cover four years before the data year to it, the 60-day rows one year more.
TEST(GrowthRows, TheYearsOfTheRowsFollowTheDataYear) {
  struct Case {
    int dataYear;
    int monthlyFirst, monthlyLast, sixtyLast;
  };
  const Case cases[] = {{2012, 2008, 2012, 2013}, {2025, 2021, 2025, 2026}};
  // Twenty lines a month from 2005 to 2027.
  PriceHistory history;
  for (int year = 2005; year <= 2027; ++year) {
    for (int month = 1; month <= 12; ++month) AddMonth(history, year, month, 20, 10.0);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dataYear);
    const DataYears years(c.dataYear);
    const auto monthly = MonthlyGrowthRows("600000", history, years);
    ASSERT_EQ(monthly.size(), 60u);
    EXPECT_EQ(monthly.front().year, c.monthlyFirst);
    EXPECT_EQ(monthly.back().year, c.monthlyLast);
    const auto sixty = SixtyDayRows("600000", history, years);
    ASSERT_FALSE(sixty.empty());
    // December's window would end after the lines the builder reads.
    EXPECT_EQ(sixty.back().year, c.sixtyLast);
    EXPECT_EQ(sixty.back().month, 11);
    // The window starts on 1 January of the first year: its first three months lack 60 lines.
    EXPECT_EQ(sixty.front().year, c.monthlyFirst);
    EXPECT_EQ(sixty.front().month, 3);
  }
}

TEST(GrowthRows, BetaDropsTheMonthsTheStockLacks) {
  const std::vector<double> index = {0.01, -0.02, 0.03,  0.04, -0.01, 0.02,
                                     0.0,  0.05,  -0.03, 0.01, 0.02,  -0.04};
  // A stock that moves twice the index, without March.
  std::vector<MonthGrowth> stock;
  for (int month = 1; month <= 12; ++month) {
    if (month != 3) stock.push_back({month, 2 * index[static_cast<std::size_t>(month - 1)]});
  }
  const auto beta = BetaAgainstIndex(index, stock);
  ASSERT_TRUE(beta);
  EXPECT_DOUBLE_EQ(*beta, 2.0);
  // Two months are too few.
  EXPECT_FALSE(BetaAgainstIndex(index, {{1, 0.1}, {2, 0.2}}));
  // An index that did not move gives no beta rather than a division by zero.
  EXPECT_FALSE(BetaAgainstIndex(std::vector<double>(12, 0.5), stock));
}

}  // namespace
}  // namespace quillon
