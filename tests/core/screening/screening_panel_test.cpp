/*
 * Drives a ScreeningPanel over a small in-memory stock table and checks what it shows, what it
 * asks and what it writes to disk. The fixture sets the data year, builds the panel, fills five
 * stock rows and two industries, and points the remote text folders at a temporary home through
 * its ini file. Tests follow the panel's steps in a user's order: query fills the stock list, and
 * criteria, cuts, selections, own-stock edits, project files and clicks then work on that list.
 * Results are read back from lists, count labels, the recording prompter and the saved files.
 */
#include "core/screening/screening_panel.h"

#include <gtest/gtest.h>

#include <thread>

#include "core/base/calendar.h"
#include "core/base/file_io.h"
#include "core/data/cache_files.h"
#include "core/screening/project_record.h"
#include "support/recording_prompter.h"
#include "support/stock_rows.h"
#include "support/temp_home.h"
#include "support/wait_until.h"

namespace quillon {
namespace {

using test::StockRow;

// Collects the first cell of each shown row, which these tests treat as the stock code, so a list
// compares as a plain vector in display order.
std::vector<std::string> Codes(const ReportList& list) {
  std::vector<std::string> codes;
  for (const Row& row : list.rows()) codes.emplace_back(row[0]);
  return codes;
}

class ScreeningPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The data year is set before the panel is emplaced, so the panel is built with 2012 as its
    // year.
    state_.login.dataYearText = "2012";
    panelHolder_.emplace(state_, prompter_);
    // Five rows chosen to split under search and criteria: only 000001 and 600036 carry 股价, PE and
    // 网址; 300001 holds 600 only in its name; and the 收(均) values 40, 20, 10, 35 and 3 fall on both
    // sides of the thresholds used below.
    state_.tables.stockTable = {
        StockRow("000001", {{"证券名称", "平安银行"},
                            {"行业", "银行"},
                            {"股价", "8.5"},
                            {"PE", "7"},
                            {"收(均)", "40"},
                            {"网址", " http://www.bank.com.cn "}}),
        StockRow("000600", {{"证券名称", "建投能源"}, {"行业", "电力"}, {"收(均)", "20"}}),
        StockRow("600036", {{"证券名称", "招商银行"},
                            {"行业", "银行"},
                            {"股价", "12.1"},
                            {"PE", "8"},
                            {"收(均)", "10"},
                            {"网址", "file:///etc/passwd"}}),
        StockRow("601600", {{"证券名称", "中国铝业"}, {"行业", "有色金属"}, {"收(均)", "35"}}),
        StockRow("300001", {{"证券名称", "特锐德600"}, {"行业", "电力"}, {"收(均)", "3"}}),
    };
    state_.tables.industryTable = {{"银行"}, {"电力"}};
  }

  ScreeningPanel& panel() { return *panelHolder_; }

  // Reads the own-stock list back through the cache loader, so tests check the file on disk and
  // not only the in-memory table.
  Table ownFile() {
    AppSettings settings = ReadAppSettings(home_.path());
    settings.ownStockCount = 0;
    DataTables loaded;
    LoadCacheFiles(home_.path(), settings, loaded);
    return loaded.ownStockList;
  }

  // Its quillon.ini names the folders of the remote text files.
  struct RemoteHome : test::TempHome {
    // The sz and sh folders sit inside the temporary home; DoubleClicks expects 000001's text
    // under RemoteSZ and 600036's under RemoteSH.
    RemoteHome() {
      writeFile(kQuillonIniFileName, "[remote]\nsz = " + (path() / "RemoteSZ").string() +
                                         "\nsh = " + (path() / "RemoteSH").string() + "\n");
    }
  } home_;
  // Declared after home_, so members are built in that order and the home path exists when the
  // state is built from it.
  AppState state_{home_.path()};
  test::RecordingPrompter prompter_;
  std::optional<ScreeningPanel> panelHolder_;  // made once the data year is known
  std::chrono::sys_days today_ = MakeDay(2012, 6, 30);
};

// The industry lists' yearly titles: as they always were for 2012, moved for 2025.
TEST(IndustryListTitlesTest, FollowTheDataYear) {
  // For 2012 the yearly industry columns run from 08 down to 03. For 2025 they shift by 13 years
  // and run from 21 down to 16. The board list shifts the same way: for 2012 it ends at 毛利率04, and
  // for 2025 at 毛利率17.
  EXPECT_EQ(ScreeningPanel::IndustryListColumnSpec(DataYears(2012)),
            "行业,100;平均ROE,100;平均ROA,100;平均净利润率,100;平均总资产周转率,100;平均毛利率,100;"
            "ROE08,100;ROE07,100;ROE06,100;ROE05,100;ROE04,100;ROE03,100;ROA08,100;ROA07,100;"
            "ROA06,100;ROA05,100;ROA04,100;ROA03,100;净利润率08,100;净利润率07,100;"
            "净利润率06,100;净利润率05,100;净利润率04,100;净利润率03,100;总资产周转率08,100;"
            "总资产周转率07,100;总资产周转率06,100;总资产周转率05,100;总资产周转率04,100;"
            "总资产周转率03,100;毛利率08,100;毛利率07,100;毛利率06,100;毛利率05,100;"
            "毛利率04,100;毛利率03,100");
  EXPECT_EQ(ScreeningPanel::IndustryBoardListColumnSpec(DataYears(2012)),
            "行业板块,100;机构增减率,100;平均ROE,100;平均每股收益,100;平均毛利率,100;ROE07,100;"
            "ROE06,100;ROE05,100;ROE04,100;ROE03,100;每股收益07,100;每股收益06,100;"
            "每股收益05,100;每股收益04,100;每股收益03,100;毛利率07,100;毛利率06,100;"
            "毛利率05,100;毛利率04,100");
  const std::string industry = ScreeningPanel::IndustryListColumnSpec(DataYears(2025));
  EXPECT_NE(industry.find("ROE21,100;ROE20,100;ROE19,100;ROE18,100;ROE17,100;ROE16,100;ROA21"),
            std::string::npos);
  const std::string boards = ScreeningPanel::IndustryBoardListColumnSpec(DataYears(2025));
  EXPECT_NE(boards.find("ROE20,100;"), std::string::npos);
  EXPECT_TRUE(boards.ends_with(";毛利率17,100")) << boards;
}

TEST_F(ScreeningPanelTest, ColumnTitlesFollowTheDataYear) {
  const auto& columns = panel().stockList().columns();
  // For data year 2012 there are 261 columns. The "*" column at index 20 is followed by ten growth
  // columns, 03 to 12, at 21 to 30, and the last column is 股价12.
  ASSERT_EQ(columns.size(), 261u);
  EXPECT_EQ(columns[20].title, "*");
  EXPECT_EQ(columns[21].title, "收入增长率03");
  EXPECT_EQ(columns[30].title, "收入增长率12");
  EXPECT_EQ(columns[260].title, "股价12");
  EXPECT_EQ(panel().ownList().columns().back().width, 200);
}

TEST_F(ScreeningPanelTest, SearchAndIndustryFill) {
  // The padded search text matches by code or name: 000600, 600036 and 601600 by code, and 300001
  // by its name 特锐德600; 000001 is left out, giving 数量:4.
  panel().setSearchText("  600 ");
  panel().query();
  EXPECT_EQ(Codes(panel().stockList()),
            (std::vector<std::string>{"000600", "600036", "601600", "300001"}));
  EXPECT_EQ(panel().countLabel(), "数量:4");
  panel().FillStockList("银行");  // the industry wins over the search text
  EXPECT_EQ(Codes(panel().stockList()), (std::vector<std::string>{"000001", "600036"}));
  EXPECT_EQ(panel().countLabel(), "数量:2");
  // No board table was filled, so querying the board universe yields an empty list and a zero
  // count.
  panel().changeUniverse(Universe::IndustryBoard);
  panel().query();
  EXPECT_EQ(panel().industryBoardList().size(), 0u);
  EXPECT_EQ(panel().countLabel(), "数量:0");
}

TEST_F(ScreeningPanelTest, CriteriaOnlyRemoveUntilTheNextQuery) {
  panel().query();
  // Keeps rows whose 收(均) exceeds 30: 40 and 35 stay, which are 000001 and 601600.
  panel().setBank(0, 5);  // 收(均)>5 at 30
  panel().ApplyCriteria(today_);
  EXPECT_EQ(Codes(panel().stockList()), (std::vector<std::string>{"000001", "601600"}));
  // Criteria only filter the current list, so loosening bank 0 to 5 cannot bring back the three
  // rows already removed.
  panel().setBank(0, 0);  // loosened to 5: nothing comes back
  panel().ApplyCriteria(today_);
  EXPECT_EQ(panel().countLabel(), "数量:2");
  panel().setCheck(4, true);
  // Reset returns bank 0 to -1, but check 4 stays at 1 and the list is not refilled; only the next
  // query shows all five rows again.
  panel().resetCriteria();
  EXPECT_EQ(panel().criteria().banks[0], -1);
  EXPECT_EQ(panel().criteria().checks[4], 1);
  EXPECT_EQ(panel().stockList().size(), 2u);
  panel().query();
  EXPECT_EQ(panel().countLabel(), "数量:5");
}

TEST_F(ScreeningPanelTest, CutKeepsTheFirstRows) {
  state_.tables.stockTable.resize(2);
  // Two fixture rows plus 23 numbered ones make 25 rows, enough for the cut to 10 to remove some.
  for (int i = 0; i < 23; ++i) state_.tables.stockTable.push_back(StockRow(std::to_string(i), {}));
  panel().query();
  ASSERT_EQ(panel().stockList().size(), 25u);
  // Item 0 keeps every row.
  panel().cutToItem(0);
  EXPECT_EQ(panel().stockList().size(), 25u);
  panel().cutToItem(5);  // "10股"
  EXPECT_EQ(panel().stockList().size(), 10u);
  EXPECT_EQ(panel().stockList().rows()[0][0], "000001");
  EXPECT_EQ(panel().countLabel(), "数量:10");
  // With only 7 rows, cutting to 10 keeps all 7 rather than failing.
  state_.tables.stockTable.resize(7);
  panel().query();
  panel().cutToItem(5);
  EXPECT_EQ(panel().stockList().size(), 7u);
}

TEST_F(ScreeningPanelTest, OwnStocksAddDeleteAndFiles) {
  panel().query();
  // Rows 0 and 2 of the queried list are 000001 and 600036.
  panel().select(Universe::Stock, {0, 2});
  EXPECT_EQ(panel().addToOwnStocks("2012-03-01 10:00:00"), OwnStockChange::Saved);
  EXPECT_EQ(prompter_.questions, std::vector<std::string>{"确认: 是否将这些股票选入自选股?"});
  // Each saved row holds the code, name, 股价, PE and the time string passed to addToOwnStocks.
  const Table expected = {{"000001", "平安银行", "8.5", "7", "2012-03-01 10:00:00"},
                          {"600036", "招商银行", "12.1", "8", "2012-03-01 10:00:00"}};
  EXPECT_EQ(state_.tables.ownStockList, expected);
  EXPECT_EQ(ownFile(), expected);
  EXPECT_EQ(state_.settings.ownStockCount, 2);

  // Adding a stock already in the list appends a second row with the new time, so the file grows
  // to three rows.
  panel().select(Universe::Stock, {2});  // the same stock again, later
  panel().addToOwnStocks("2012-03-02 11:00:00");
  EXPECT_EQ(ownFile().size(), 3u);

  // Deleting in the stock universe only drops the shown row.
  panel().select(Universe::Stock, {1});
  // Row 1 is 000600; in the stock universe only the shown list loses it, and the own file keeps
  // three rows.
  panel().deleteSelected();
  EXPECT_EQ(Codes(panel().stockList()),
            (std::vector<std::string>{"000001", "600036", "601600", "300001"}));
  EXPECT_EQ(ownFile().size(), 3u);

  panel().changeUniverse(Universe::Own);
  EXPECT_EQ(panel().countLabel(), "数量:3");
  // The own list holds 000001 and 600036 from the first add, then 600036 from the second; deleting
  // row 1 removes the earlier 600036 from memory and from the file.
  panel().select(Universe::Own, {1});  // 600036 of the first pick
  panel().deleteSelected();
  const Table left = {expected[0], {"600036", "招商银行", "12.1", "8", "2012-03-02 11:00:00"}};
  EXPECT_EQ(state_.tables.ownStockList, left);
  EXPECT_EQ(ownFile(), left);
  EXPECT_EQ(panel().ownList().size(), 2u);

  // Back to stocks with own rows selected: exactly those stocks.
  panel().select(Universe::Own, {1});
  // Switching to the stock universe with own row 1 selected lists exactly that own stock, so the
  // stock list shrinks to 600036.
  panel().changeUniverse(Universe::Stock);
  EXPECT_EQ(Codes(panel().stockList()), std::vector<std::string>{"600036"});
  EXPECT_EQ(panel().countLabel(), "数量:1");
}

TEST_F(ScreeningPanelTest, AnsweringNoChangesNothing) {
  // A prompter that answers no to the question.
  test::RecordingPrompter no(false);
  ScreeningPanel panel(state_, no);
  panel.query();
  panel.select(Universe::Stock, {0});
  EXPECT_EQ(panel.addToOwnStocks("2012-03-01 10:00:00"), OwnStockChange::Unchanged);
  EXPECT_TRUE(state_.tables.ownStockList.empty());
  EXPECT_FALSE(std::filesystem::exists(DataFilePath(home_.path(), kOwnStockFile)));
}

// A save that fails says which file failed and is no success.
TEST_F(ScreeningPanelTest, OwnStocksThatCannotBeSavedSayWhatFailed) {
  // Each case creates a folder, with a child inside it, at the path where a file must be written,
  // so writing that file fails. ownFileReplaced says whether the own-stock count file ends up as a
  // regular file.
  struct Case {
    const char* name;
    const char* blockedPath;  // a folder where the file should be
    const char* message;
    bool ownFileReplaced;
  };
  const Case cases[] = {
      {"own-stock files", "data/ownstock.dat", "自选股文件无法写入", false},
      {"settings record", "config.ini", "自选股已保存, 但 config.ini 无法写入", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh home and state per case, so one case's blocking folder cannot affect the other; only
    // the fixture's stock rows are copied.
    test::TempHome home;
    AppState state(home.path());
    state.tables.stockTable = state_.tables.stockTable;
    test::RecordingPrompter prompter;
    ScreeningPanel panel(state, prompter);
    std::filesystem::create_directories(home.path() / c.blockedPath / "x");
    panel.query();
    panel.select(Universe::Stock, {0});
    EXPECT_EQ(panel.addToOwnStocks("2012-03-01 10:00:00"), OwnStockChange::NotSaved);
    ASSERT_EQ(prompter.messages.size(), 1u);
    // rfind at position 0 returns 0 only when the message starts with the expected text.
    EXPECT_EQ(prompter.messages[0].rfind(c.message, 0), 0u) << prompter.messages[0];
    EXPECT_EQ(std::filesystem::is_regular_file(DataFilePath(home.path(), kOwnStockCountFile)),
              c.ownFileReplaced);
  }
}

// Criterion F reads the market figures under their lock: a hand-over in progress is waited for.
TEST_F(ScreeningPanelTest, CriterionFWaitsForTheMarketFiguresLock) {
  state_.tables.marketFigures = {{"沪深300      pe", "40"}};
  panel().query();
  panel().setCheck(5, true);  // F
  // The test holds the lock first, so the screening thread must block on it until the hand-over
  // ends.
  TableLock handOver = state_.locks.acquire(kMarketFiguresLock);
  std::thread screening([&] { panel().ApplyCriteria(MakeDay(2012, 6, 30)); });
  // Waits until exactly one thread is queued on the lock, so the new figures are stored while
  // ApplyCriteria is still waiting.
  test::WaitUntil([&] { return state_.locks.waiting(kMarketFiguresLock) == 1; });
  state_.tables.marketFigures = {{"沪深300      pe", "12.5"}};  // the new figures
  handOver.release();
  screening.join();
  // The caption shows 12.5 and not 40, so the figures were read after the release. The limit is
  // 60% of 12.5, which is 7.5: 600036's PE of 8 fails it, and rows without a PE drop out too.
  EXPECT_EQ(panel().checkCaptionF(), "PE为市场平均的40-60%  12.5");
  EXPECT_EQ(Codes(panel().stockList()), (std::vector<std::string>{"000001"}));  // PE 7 <= 7.5
}

TEST_F(ScreeningPanelTest, ProjectFiles) {
  panel().setBank(10, 1);                                         // PE<60 at 40
  // A path that already ends in .pro is saved as given, with no second extension.
  ASSERT_TRUE(panel().saveProject(home_.path() / "second.pro"));  // not second.pro.pro
  EXPECT_TRUE(std::filesystem::exists(home_.path() / "second.pro"));
  EXPECT_FALSE(std::filesystem::exists(home_.path() / "second.pro.pro"));
  prompter_.flashes.clear();
  // A path without an extension gets .pro added, which is why pro1.pro is read below.
  ASSERT_TRUE(panel().saveProject(home_.path() / "pro1"));
  EXPECT_EQ(prompter_.flashes, std::vector<std::string>{"保存成功!"});
  const auto words = DecodeProjectRecord(home_.readFile("pro1.pro"));
  ASSERT_TRUE(words);
  // The first 18 words are -1 except word 8, which holds the 1 set on bank 10; word 18 is 0.
  for (std::size_t word = 0; word < 18; ++word)
    EXPECT_EQ((*words)[word], word == 8 ? 1 : -1) << word;
  EXPECT_EQ((*words)[18], 0);

  // 79 bytes of 0xFF are rejected. The load fails with a message and leaves bank 10 at the -1 set
  // just before.
  home_.writeFile("bad.pro", std::string(79, '\xFF'));
  panel().setBank(10, -1);
  EXPECT_FALSE(panel().loadProject(home_.path() / "bad.pro", today_));
  EXPECT_EQ(prompter_.messages, std::vector<std::string>{"文件格式不对!"});
  EXPECT_EQ(panel().criteria().banks[10], -1);

  panel().query();
  // Loading applies the saved PE criterion to the queried list: 000001 and 600036 have PE 7 and 8,
  // under 60, and the other rows have no PE.
  ASSERT_TRUE(panel().loadProject(home_.path() / "pro1.pro", today_));
  EXPECT_EQ(panel().criteria().banks[10], 1);
  EXPECT_EQ(Codes(panel().stockList()), (std::vector<std::string>{"000001", "600036"}));
}

TEST_F(ScreeningPanelTest, DataUpdateHandsOverAndQueriesAgain) {
  // dataUpdated moves the staging rows into the stock table and queries again, so only 000002 is
  // shown.
  state_.tables.stagingStock = {StockRow("000002", {{"证券名称", "万科Ａ"}})};
  panel().dataUpdated();
  EXPECT_EQ(prompter_.flashes, std::vector<std::string>{"数据已从服务器更新."});
  EXPECT_EQ(Codes(panel().stockList()), std::vector<std::string>{"000002"});
  EXPECT_EQ(state_.tables.industryTable.size(), 2u);  // no staging industry rows: unchanged
}

// What the research tools get: the shown own list's stocks, else the stock list's, and the
// first selected of them.
TEST_F(ScreeningPanelTest, TheResultStocksFollowTheListShown) {
  panel().query();
  panel().select(Universe::Stock, {0});
  // Puts 000001 in the own list, so the Own case has a single stock.
  panel().addToOwnStocks("2012-03-01 10:00:00");
  const std::vector<StockRef> stocks = {{"000001", "平安银行"},
                                        {"000600", "建投能源"},
                                        {"600036", "招商银行"},
                                        {"601600", "中国铝业"},
                                        {"300001", "特锐德600"}};
  struct Case {
    Universe universe;
    std::vector<std::size_t> selected;
    std::vector<StockRef> stocks;
    std::optional<StockRef> chosen;
  };
  // With nothing selected there is no chosen stock; with rows 2 and 3 selected the first of them,
  // 600036, is chosen.
  const Case cases[] = {
      {Universe::Stock, {}, stocks, std::nullopt},
      {Universe::Stock, {2, 3}, stocks, stocks[2]},
      {Universe::Own, {0}, {stocks[0]}, stocks[0]},
      {Universe::Industry, {}, stocks, stocks[2]},  // the stock list keeps its selection
  };
  for (const Case& c : cases) {
    panel().changeUniverse(c.universe);
    panel().select(c.universe, c.selected);
    EXPECT_EQ(panel().resultStocks(), c.stocks) << static_cast<int>(c.universe);
    EXPECT_EQ(panel().selectedResultStock(), c.chosen) << static_cast<int>(c.universe);
  }
}

TEST_F(ScreeningPanelTest, DoubleClicks) {
  // Only 000001's remote text exists, so 600036's lookup in RemoteSH must fail.
  home_.writeFile("RemoteSZ/000001.txt", "text");
  panel().query();
  panel().select(Universe::Stock, {0});
  panel().doubleClickStockList(7);   // the web address, trimmed
  panel().doubleClickStockList(12);  // elsewhere: the remote text file
  panel().select(Universe::Stock, {2});
  // 600036's 网址 is a file path, not a web address, so nothing is opened or reported.
  panel().doubleClickStockList(7);  // not a web address: not opened
  panel().doubleClickStockList(0);  // its remote file is missing: said so
  ASSERT_EQ(prompter_.opened.size(), 2u);
  EXPECT_EQ(prompter_.opened[0], "http://www.bank.com.cn");
  EXPECT_EQ(prompter_.opened[1], (home_.path() / "RemoteSZ" / "000001.txt").string());
  EXPECT_EQ(prompter_.errors,
            std::vector<std::string>{"文件未找到: " +
                                     (home_.path() / "RemoteSH" / "600036.txt").string()});

  panel().select(Universe::Stock, {2});
  // Double-clicking the industry column fills the list with 银行 stocks, and the selection follows
  // 600036 to its new row, 1.
  panel().doubleClickStockList(3);  // the industry
  EXPECT_EQ(Codes(panel().stockList()), (std::vector<std::string>{"000001", "600036"}));
  EXPECT_EQ(panel().selection(Universe::Stock), std::vector<std::size_t>{1});

  panel().changeUniverse(Universe::Industry);
  panel().select(Universe::Industry, {1});
  // Industry row 1 is 电力, so the panel returns to the stock universe and lists 000600 and 300001.
  panel().doubleClickIndustryList();
  EXPECT_EQ(panel().universe(), Universe::Stock);
  EXPECT_EQ(Codes(panel().stockList()), (std::vector<std::string>{"000600", "300001"}));

  panel().select(Universe::Stock, {1});
  // Clicking the stock list makes the selected row's code current.
  panel().clickStockList();
  EXPECT_EQ(state_.currentCode, "300001");
}

// Which buttons the panel offers, universe by universe.
TEST_F(ScreeningPanelTest, ButtonStatesFollowTheUniverseAndTheSelection) {
  // Only the universe is set through setCriteria. Adding is enabled only in the stock universe
  // with a stock selected. Deleting is enabled there too, or in the own universe with an own row
  // selected. The industry and warrant universes enable neither.
  struct Case {
    Universe universe;
    std::vector<std::size_t> stocks, own;
    bool addOwn, remove;
  };
  const Case cases[] = {
      {Universe::Stock, {}, {}, false, false},     {Universe::Stock, {0}, {}, true, true},
      {Universe::Stock, {}, {0}, false, false},    {Universe::Own, {0}, {}, false, false},
      {Universe::Own, {}, {0}, false, true},       {Universe::Industry, {0}, {0}, false, false},
      {Universe::Warrant, {0}, {0}, false, false},
  };
  for (const Case& c : cases) {
    CriteriaState criteria;
    criteria.universe = c.universe;
    panel().setCriteria(criteria);
    panel().select(Universe::Stock, c.stocks);
    panel().select(Universe::Own, c.own);
    EXPECT_EQ(panel().addOwnEnabled(), c.addOwn) << static_cast<int>(c.universe);
    EXPECT_EQ(panel().deleteEnabled(), c.remove) << static_cast<int>(c.universe);
  }
}

}  // namespace
}  // namespace quillon
