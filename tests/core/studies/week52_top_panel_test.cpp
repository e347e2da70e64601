/*
 * Drives the Week52Top panel against a test database on each backend: its stock list, the bought,
 * tracked and sold record, the month's picks with their marking, saving, export and deletion, and
 * shareholder counts. SetUp builds the panel over two known stocks, with today fixed at 2013-03-08
 * and settings at 2012-05. Rows are inserted straight into descode, buystock and stockholder
 * before the panel's load calls read them. Dialogs are replaced by answer, which records the
 * initial code and date and whether the code was editable.
 */
#include "core/studies/week52_top_panel.h"

#include <gtest/gtest.h>

#include "core/base/calendar.h"
#include "core/base/gbk.h"
#include "core/db/schema.h"
#include "support/export_files.h"
#include "support/recording_prompter.h"
#include "support/stock_rows.h"
#include "support/temp_home.h"
#include "support/test_databases.h"

namespace quillon {
namespace {

class Week52TopPanelTest : public test::SchemaTest {
 protected:
  void SetUp() override {
    SchemaTest::SetUp();
    if (IsSkipped()) return;
    // Two stock rows keyed by the security-name column; any other code is shown as "xxx".
    stocks_ = {test::StockRow("600000", {{"证券名称", "浦发银行"}}),
               test::StockRow("000002", {{"证券名称", "万科Ａ"}})};
    panel_ = std::make_unique<Week52TopPanel>(
        Week52TopPanel::Services{database_, store_, home_.path(), prompter_},
        StockNamesOf(stocks_, prompter_), StockRefsOf({stocks_[1], stocks_[0]}, prompter_));
    // Fixed today: every date dialog opens on 2013-03-08.
    panel_->setToday(MakeDay(2013, 3, 8));
    panel_->settings().year = 2012;
    panel_->settings().month = 5;
  }

  // Answers the code and date dialog with a fixed detail, or cancels; records what it was shown.
  AskBuyDetail answer(std::optional<BuyDetail> detail) {
    // Captures detail by value; returning nullopt stands for a cancelled dialog.
    return [this, detail](const BuyDetail& initial, bool editable) {
      asked_.push_back(initial.code + " " + initial.date + (editable ? " editable" : " locked"));
      return detail;
    };
  }

  static std::vector<std::string> Texts(const std::vector<BuyEntry>& entries) {
    std::vector<std::string> texts;
    for (const BuyEntry& entry : entries) texts.push_back(entry.text());
    return texts;
  }

  PriceStore store_{test::StoreFile(home_), test::StudiesFolders(home_, "export")};
  test::RecordingPrompter prompter_;
  Table stocks_;
  std::unique_ptr<Week52TopPanel> panel_;
  std::vector<std::string> asked_;
};

TEST_P(Week52TopPanelTest, TheStockListStartsWithTheIndex) {
  // The index comes first, then the refs order; codes() runs parallel to stocks(), so stockCode(2)
  // is 600000.
  EXPECT_EQ(panel_->stocks(),
            (std::vector<std::string>{"999999-上证指数", "000002-万科Ａ", "600000-浦发银行"}));
  EXPECT_EQ(panel_->codes(), (std::vector<std::string>{"999999", "000002", "600000"}));
  // The year box runs from seven years before the data year to the one after, its default.
  Week52TopPanel later({database_, store_, home_.path(), prompter_, 2025}, {}, {});
  EXPECT_EQ(later.settings().year, 2026);
  EXPECT_EQ(later.years().yearBoxFirst(), 2018);
  // The rotation takes 50 positions and the panel's year.
  const RotationSettings rotation = panel_->settings().rotation();
  EXPECT_EQ(rotation.positions, 50);
  EXPECT_EQ(rotation.year, 2012);
}

TEST_P(Week52TopPanelTest, BoughtSoldAndTrackedFollowTheRecordRules) {
  panel_->loadRecord();
  panel_->addBought(answer(BuyDetail{"600000", "2012-03-05"}));
  // A new buy opens with an empty code and today's date, and the code can be edited.
  EXPECT_EQ(asked_.back(), " 2013-03-08 editable");
  // An unknown code is accepted and named "xxx".
  panel_->addBought(answer(BuyDetail{"123456", "2012-04-01"}));
  EXPECT_EQ(Texts(panel_->bought()),
            (std::vector<std::string>{"600000-浦发银行 2012-03-05", "123456-xxx 2012-04-01"}));
  // The same code again says "exist" and writes nothing.
  panel_->addBought(answer(BuyDetail{"600000", "2012-06-01"}));
  EXPECT_EQ(prompter_.messages, std::vector<std::string>{"exist"});
  EXPECT_EQ(panel_->bought().size(), 2u);

  // A pick of the month is tracked with the date chosen; tracking it twice says "exist".
  database_.execute(
      "insert into descode(code,year,month,timestamp) values(?,?,?,?)",
      {std::string("600000"), std::int64_t{2012}, std::int64_t{5}, std::string("20130308093000")});
  panel_->loadPicks();
  // Tracking opens on the pick's code, locked, with today's date; the date answered is the one
  // stored.
  panel_->trackPick(0, answer(BuyDetail{"600000", "2012-07-02"}));
  EXPECT_EQ(asked_.back(), "600000 2013-03-08 locked");
  panel_->trackPick(0, answer(BuyDetail{"600000", "2012-07-03"}));
  EXPECT_EQ(prompter_.messages.back(), "exist");
  EXPECT_EQ(Texts(panel_->tracked()), std::vector<std::string>{"600000-浦发银行 2012-07-02"});

  // Selling moves every row of the code, the tracked one too.
  panel_->sell(0, answer(BuyDetail{"600000", "2012-09-28"}));
  EXPECT_EQ(Texts(panel_->bought()), std::vector<std::string>{"123456-xxx 2012-04-01"});
  EXPECT_TRUE(panel_->tracked().empty());
  EXPECT_EQ(Texts(panel_->sold()),
            (std::vector<std::string>{"600000-浦发银行 2012-09-28", "600000-浦发银行 2012-09-28"}));
  // A cancelled date dialog and a missing selection change nothing.
  panel_->sell(0, answer(std::nullopt));
  panel_->sell(std::nullopt, answer(BuyDetail{"123456", "2012-10-10"}));
  panel_->deleteBought(std::nullopt);
  EXPECT_EQ(panel_->bought().size(), 1u);
  // Index 0 is now the remaining 123456 row.
  panel_->deleteBought(0);
  EXPECT_TRUE(panel_->bought().empty());
}

TEST_P(Week52TopPanelTest, MarkingAppendsTheNameAndTheRecordState) {
  // 300001 is neither in the stock list nor in the record.
  for (const char* code : {"600000", "000002", "300001"}) {
    database_.execute("insert into descode(code,year,month,timestamp) values(?,?,?,?)",
                      {std::string(code), std::int64_t{2012}, std::int64_t{5}, std::string("1")});
  }
  // One sold and one held record for 600000; marking reflects both states.
  database_.execute("insert into buystock(code,name,date,date2,status) values(?,?,?,?,?)",
                    {std::string("600000"), std::string("浦发银行"), std::string("2012-01-04"),
                     std::string("2012-02-01"), std::string("卖出")});
  database_.execute("insert into buystock(code,name,date,status) values(?,?,?,?)",
                    {std::string("600000"), std::string("浦发银行"), std::string("2012-03-01"),
                     std::string("买入")});
  panel_->loadRecord();
  panel_->loadPicks();
  // Count of the picks loaded for 2012-05.
  EXPECT_EQ(panel_->picksCountText(), "数量:3");
  panel_->markPicks();
  EXPECT_EQ(panel_->picks(),
            (std::vector<std::string>{"600000-浦发银行 持有 已卖", "000002-万科Ａ", "300001-xxx"}));
  // A second mark appends the name once more to the already marked text.
  panel_->markPicks();
  EXPECT_EQ(panel_->picks()[1], "000002-万科Ａ-万科Ａ");
}

TEST_P(Week52TopPanelTest, PicksAreSavedLoadedDeletedAndCleared) {
  for (const char* code : {"600000", "000002"}) {
    database_.execute("insert into descode(code,year,month,timestamp) values(?,?,?,?)",
                      {std::string(code), std::int64_t{2012}, std::int64_t{5}, std::string("1")});
  }
  panel_->loadPicks();
  // Saving under month 6 stores the picks loaded for month 5; they load back as bare codes, each
  // save stamped with a 14-character timestamp.
  panel_->settings().month = 6;
  panel_->savePicks();
  EXPECT_EQ(prompter_.messages.back(), "保存成功");
  panel_->loadPicks();
  EXPECT_EQ(panel_->picks(), (std::vector<std::string>{"600000", "000002"}));
  // All rows saved together share one timestamp, so the first distinct value is enough.
  Recordset stamps = database_.query("select distinct [timestamp] from descode where month=6");
  EXPECT_EQ(stamps.text(0).size(), 14u);
  stamps.close();

  // Writes one code per line to the home folder and asks the prompter to open the file.
  const auto path = panel_->exportPicks();
  EXPECT_EQ(path, home_.path() / "2012-11desstock.txt");
  EXPECT_EQ(home_.readFile("2012-11desstock.txt"), "600000\n000002\n");
  EXPECT_EQ(prompter_.opened, std::vector<std::string>{path.string()});

  // deletePick and clearPicks change the month-6 list; month 5 still loads its two rows
  // afterwards.
  panel_->deletePick(1);
  EXPECT_EQ(panel_->picks(), std::vector<std::string>{"600000"});
  panel_->clearPicks();
  EXPECT_TRUE(panel_->picks().empty());
  panel_->settings().month = 5;
  panel_->loadPicks();
  EXPECT_EQ(panel_->picks().size(), 2u);
}

TEST_P(Week52TopPanelTest, ShareholderCountsShowTheirChange) {
  const struct {
    const char* code;
    const char* date;
    double count;
  } rows[] = {{"600000", "2012-03-31", 50000},
              {"600000", "2012-06-30", 60000},
              {"600000", "2011-12-31", 0},
              {"000002", "2012-06-30", 1234},
              {"600000", "2012-09-30", 45000.5}};
  // Inserted out of date order; the panel lists them newest first.
  for (const auto& row : rows) {
    database_.execute("insert into stockholder(code,date,count) values(?,?,?)",
                      {std::string(row.code), std::string(row.date), row.count});
  }
  // Change = (newer − older) / older: (45000.5 − 60000) / 60000 ≈ −0.25 and (60000 − 50000) /
  // 50000 = 0.20. The zero count of 2011-12-31 is not listed, and 2012-03-31 shows "-".
  panel_->showHolders(panel_->stockCode(2));
  std::vector<std::string> shown;
  for (const HolderCount& count : panel_->holders()) shown.push_back(count.text());
  EXPECT_EQ(shown, (std::vector<std::string>{"2012-09-30 45000.5    -0.25",
                                             "2012-06-30 60000    0.20", "2012-03-31 50000    -"}));
  // A single row has nothing older to compare with.
  panel_->showHolders(panel_->stockCode(1));
  EXPECT_TRUE(panel_->holders().empty());
}

// Runs each fixture test once per backend from TestDatabases, named after that backend.
INSTANTIATE_TEST_SUITE_P(Backends, Week52TopPanelTest, ::testing::ValuesIn(test::TestDatabases()),
                         [](const auto& backend) { return backend.param.name; });

}  // namespace
}  // namespace quillon
