/*
 * Exercises PairedPositions on every test database backend. SetUp builds a two-stock table, writes
 * binary day files under sh/ and sz/ and a text price export for 000002, and then builds the panel
 * with those folders, a recording prompter and the day 2012-01-04. Each test drives the panel's
 * shared StakeForm through lookups, date and period choices, add, list, click and delete, and
 * checks the form texts, the rows, the totals and what the prompter recorded. The last test drops
 * the stockchild table to show that a database failure is reported and the panel still answers.
 */
#include "core/positions/paired_positions.h"

#include <gtest/gtest.h>

#include "core/base/calendar.h"
#include "core/db/schema.h"
#include "support/recording_prompter.h"
#include "support/stock_rows.h"
#include "support/temp_home.h"
#include "support/test_databases.h"

namespace quillon {
namespace {

// A day file of (date, close in hundredths) records.
std::string DayFile(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& days) {
  // Each record is 32 bytes, zero apart from the date in bytes 0 to 3 and the close in bytes 16 to
  // 19, both least significant byte first; a close of 850 is written as 0x52, 0x03, 0, 0.
  std::string bytes;
  for (const auto& [date, close] : days) {
    std::string record(32, '\0');
    for (std::size_t b = 0; b < 4; ++b) {
      record[b] = static_cast<char>((date >> (8 * b)) & 0xFF);
      record[16 + b] = static_cast<char>((close >> (8 * b)) & 0xFF);
    }
    bytes += record;
  }
  return bytes;
}

// On every database the tests reach.
class PairedPositionsTest : public test::SchemaTest {
 protected:
  void SetUp() override {
    SchemaTest::SetUp();
    // A skipped backend leaves positions_ null, so no test body may run after this.
    if (IsSkipped()) return;
    // The parent's value checked later, 21.25亿, is 股价 8.50 times 总股本 2.5. The quote in 万科'A checks
    // that names are stored as typed.
    stocks_ = {
        test::StockRow("600036", {{"证券名称", "招商银行"}, {"股价", "8.50"}, {"总股本", "2.5"}}),
        test::StockRow("000002", {{"证券名称", "万科'A"}})};
    home_.writeFile("sh/SH600036.day", DayFile({{20120104, 850}, {20120105, 862}}));
    // The only SZ record lies before 2012-01-04, so a lookup on or after that day finds nothing.
    home_.writeFile("sz/SZ000002.day", DayFile({{20111230, 700}}));
    // Two price lines, 7.10 on the investment day and 7.60 on the last line, become row[9]
    // "7.10/7.60" once the stake is added.
    home_.writeFile("export/SZ000002.txt",
                    "2012-01-04\t1\t1\t1\t7.10\t1\t1\r\n2012-06-29\t1\t1\t1\t7.60\t1\t1\r\n");
    // The export folder fills both of the first two TerminalFolders slots.
    positions_ = std::make_unique<PairedPositions>(
        database_, stocks_,
        TerminalFolders{home_.path() / "export", home_.path() / "export", home_.path() / "sz",
                        home_.path() / "sh", home_.path() / "bj"},
        prompter_, MakeDay(2012, 1, 4));
  }

  Table stocks_;
  test::RecordingPrompter prompter_;
  std::unique_ptr<PairedPositions> positions_;
};

TEST_P(PairedPositionsTest, TheFormFollowsCodesDatesAndPeriods) {
  StakeForm& form = positions_->form();
  // The surrounding blanks are trimmed before the lookup.
  positions_->lookUpParent(" 600036 ");
  EXPECT_EQ(form.parentName, "招商银行");
  EXPECT_EQ(form.parentValue, "21.25亿");
  positions_->lookUpParent("999999");  // not in the table: unchanged
  EXPECT_EQ(form.parentName, "招商银行");

  // A code starting with 6 is looked up under SH; the first record on or after the date wins.
  form.childCode = "600036";
  positions_->setDate(MakeDay(2012, 1, 5));
  EXPECT_EQ(form.dayPrice, "8.62");
  EXPECT_EQ(form.expiry, "2012-01-05");  // "无": the investment date itself
  // A period of 2 from 2012-01-05 ends one day short of two full years, on 2014-01-04.
  positions_->choosePeriod(2);
  EXPECT_EQ(form.expiry, "2014-01-04");
  // Every record before the date gives 0.00; a missing day file leaves the price as it was.
  form.childCode = "000002";
  positions_->setDate(MakeDay(2012, 1, 4));
  EXPECT_EQ(form.dayPrice, "0.00");
  form.childCode = "000003";
  form.dayPrice = "9.99";
  positions_->setDate(MakeDay(2012, 1, 5));
  EXPECT_EQ(form.dayPrice, "9.99");

  form.shares = "1000";
  form.amount = "7500";
  positions_->amountsChanged();
  // 7500 / 1000 shares = 7.50.
  EXPECT_EQ(form.perSharePrice, "7.50");
  form.shares = "";
  // With no share count, no per-share price is worked out, and the old one is cleared.
  positions_->amountsChanged();
  EXPECT_EQ(form.perSharePrice, "");
}

TEST_P(PairedPositionsTest, StakesAreAddedListedAndDeleted) {
  StakeForm& form = positions_->form();
  form.parentCode = "600036";
  form.childCode = "000002";
  positions_->lookUpChild("000002");
  form.shares = "2000000";
  form.amount = "";
  EXPECT_FALSE(positions_->add());
  EXPECT_EQ(prompter_.messages, std::vector<std::string>{"资料不全"});
  form.amount = "12000000";
  positions_->amountsChanged();
  form.dayPrice = "7.10";
  positions_->choosePeriod(1);

  // What is typed must be a number: inf or nan would run into the parent's totals.
  const struct {
    std::string StakeForm::*field;
    const char* typed;
  } refused[] = {{&StakeForm::shares, "inf"},        {&StakeForm::shares, "0x10"},
                 {&StakeForm::shares, "-5"},         {&StakeForm::amount, "1e400"},
                 {&StakeForm::amount, "-1"},         {&StakeForm::dayPrice, "nan"},
                 {&StakeForm::perSharePrice, "inf"}, {&StakeForm::perSharePrice, "6,00"}};
  for (const auto& c : refused) {
    const std::string kept = form.*c.field;
    form.*c.field = c.typed;
    prompter_.messages.clear();
    EXPECT_FALSE(positions_->add()) << c.typed;
    EXPECT_EQ(prompter_.messages.size(), 1u) << c.typed;
    form.*c.field = kept;
  }
  // Before any add the query succeeds with an empty list, which is different from the nullopt that
  // a database error gives.
  EXPECT_EQ(positions_->parents(), std::optional(std::vector<std::string>{}));
  ASSERT_TRUE(positions_->add());
  EXPECT_EQ(positions_->parents(), std::optional(std::vector<std::string>{"600036"}));

  positions_->chooseParent("600036");
  ASSERT_EQ(positions_->rows().size(), 1u);
  const Row& row = positions_->rows()[0].texts;
  EXPECT_EQ(std::string(row[2]), "万科'A");  // stored as typed
  // Money is shown in units of 10^8: 12,000,000 reads 0.1200.
  EXPECT_EQ(std::string(row[4]), "0.1200");
  EXPECT_EQ(std::string(row[7]), "0.0220");  // (7.10 - 6.00) x 2,000,000
  EXPECT_EQ(std::string(row[8]), "0.0100");  // (7.60 - 7.10) x 2,000,000
  EXPECT_EQ(std::string(row[9]), "7.10/7.60");
  // 0.0320 is 0.0220 + 0.0100, and 0.27 is 0.0320 / 0.1200 rounded.
  EXPECT_EQ(std::string(row[10]), "0.0320/0.27");
  // Period 1 from 2012-01-04 ends on 2013-01-03.
  EXPECT_EQ(std::string(row[12]), "2013-01-03");
  EXPECT_EQ(positions_->totals().costText(), "初始成本:0.1200");

  positions_->clickStake(0);
  EXPECT_EQ(form.childCode, "000002");
  EXPECT_EQ(form.date, MakeDay(2012, 1, 4));

  // Deletion first asks the prompter the confirm question checked on the next line.
  EXPECT_TRUE(positions_->deleteStake(0));
  EXPECT_EQ(prompter_.questions.back(), "确认: 提醒!!! 是否删除?");
  EXPECT_TRUE(positions_->rows().empty());
  // With no rows there is no cost, so the ratio shows "-".
  EXPECT_EQ(positions_->totals().ratioText(), "幅度:-");
  EXPECT_TRUE(positions_->parents()->empty());
}

TEST_P(PairedPositionsTest, ADatabaseErrorIsShownAndThePanelGoesOn) {
  database_.execute("drop table stockchild");
  // A failed query gives nullopt, not an empty list; it and chooseParent each add one error, two
  // in all.
  EXPECT_FALSE(positions_->parents().has_value());
  EXPECT_FALSE(positions_->chooseParent("600036"));
  EXPECT_TRUE(positions_->rows().empty());
  EXPECT_EQ(positions_->totals().costText(), "初始成本:0.0000");
  // chooseParent still fills the parent fields from the stock table although its stake query
  // fails.
  EXPECT_EQ(positions_->form().parentName, "招商银行");  // the parent's fields still shown
  ASSERT_EQ(prompter_.errors.size(), 2u);
  EXPECT_NE(prompter_.errors[0].find("stockchild"), std::string::npos) << prompter_.errors[0];
}

INSTANTIATE_TEST_SUITE_P(Backends, PairedPositionsTest, ::testing::ValuesIn(test::TestDatabases()),
                         [](const auto& backend) { return backend.param.name; });

}  // namespace
}  // namespace quillon
