#include <gtest/gtest.h>

#include "core/positions/stake_prices.h"
#include "core/positions/stake_rows.h"
#include "support/temp_home.h"

namespace quillon {
namespace {

TEST(StakePrices, FirstLineOnOrAfterTheDateAndTheLastPriceLine) {
  test::TempHome home;
  home.writeFile("export/SH600036.txt",
                 "600036 title\r\n"
                 "      date\topen\tclose\r\n"
                 "2012-03-01\t1\t1\t1\t10.50\t100\t1000\r\n"
                 "\r\n"
                 "2012-03-05 \t 1    1\t1  \t10.80\t\t100   2000\r\n"
                 "2012-03-06\t1\t1\t1\t11.20\t100\t3000\r\n"
                 "2013 note\r\n"  // starts with "20" but is no price line
                 "source\r\n");
  home.writeFile("export/SZ000001.txt", "2012-03-09\t1\t1\t1\t7.05\t1\t1\n");
  const auto folder = home.path() / "export";
  struct Case {
    const char* code;
    const char* date;
    const char* price1;
    const char* price2;
    const char* status;
  };
  const Case cases[] = {
      {"600036", "2012-03-02", "10.80", "11.20", ""},  // a holiday: the next day; mixed blanks
      {"600036", "2012-03-01", "10.50", "11.20", ""},
      {"600036", "2012-03-07", "", "", "0"},  // after the last day
      {"600001", "2012-03-01", "", "", "0"},  // no file
      // A single price line on or after the date gives equal prices.
      {"000001", "2012-01-04", "7.05", "7.05", ""},
  };
  for (const Case& c : cases) {
    const StakePrices prices = LookupStakePrices(c.code, c.date, folder);
    EXPECT_EQ(prices.price1, c.price1) << c.code << " " << c.date;
    EXPECT_EQ(prices.price2, c.price2) << c.code << " " << c.date;
    EXPECT_EQ(prices.status, c.status) << c.code << " " << c.date;
  }
  EXPECT_EQ(FifthField("2012-03-05#######1##1#1#9.99#7"), "9.99");
  EXPECT_EQ(FifthField("2012-03-05\t1\t1"), "");
  // A long run of blanks is one separator too.
  EXPECT_EQ(FifthField("2012-03-05" + std::string(39, ' ') + "1 1 1 9.99 7"), "9.99");
}

TEST(StakeRows, TextsAndTotals) {
  const StakeRecord record{"7",    "600036", "招商银行",   "2000000",   "15000000",
                           "8.50", "7.50",   "2011-06-20", "2012-06-19"};
  const StakeRow row = MakeStakeRow(record, {"8.00", "9.25", ""});
  const std::vector<std::string> expected = {
      "7",      "600036", "招商银行",  "2000000",     "0.1500",     "8.50",      "7.50",
      "0.0200", "0.0250", "8.00/9.25", "0.0450/0.30", "2011-06-20", "2012-06-19"};
  ASSERT_EQ(row.texts.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(row.texts[i], expected[i]) << i;

  // Under 5,000 yuan the cost reads back as 0: no ratio rather than a division by zero.
  const StakeRow small =
      MakeStakeRow({"8", "000001", "", "100", "4999", "5", "5", "", ""}, {"", "", "0"});
  EXPECT_EQ(small.texts[4], "0.0000");
  EXPECT_EQ(small.texts[9], "/");
  EXPECT_EQ(small.texts[10], "0.0000/-");

  StakeTotals none;
  EXPECT_EQ(none.costText(), "初始成本:0.0000");
  EXPECT_EQ(none.profitText(), "赢亏:0.0000");
  EXPECT_EQ(none.ratioText(), "幅度:-");
  StakeTotals totals;
  totals.add(row);
  totals.add(row);
  EXPECT_EQ(totals.costText(), "初始成本:0.3000");
  EXPECT_EQ(totals.profitText(), "赢亏:0.0900");
  EXPECT_EQ(totals.ratioText(), "幅度:0.30");
}

}  // namespace
}  // namespace quillon
