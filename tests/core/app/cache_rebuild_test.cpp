#include "core/app/cache_rebuild.h"

#include <gtest/gtest.h>

#include "core/base/calendar.h"
#include "core/base/file_io.h"
#include "core/base/numbers.h"
#include "core/data/cache_files.h"
#include "core/data/stock_fields.h"
#include "core/db/data_market_set.h"
#include "core/db/schema.h"
#include "support/recording_prompter.h"
#include "support/temp_home.h"
#include "support/test_databases.h"

namespace quillon {
namespace {

// A yearly figure that names its field and year: field f of year 2002 + y is f * 100 + y.
double Figure(int field, int slot) { return field * 100 + slot; }

class CacheRebuildTest : public test::SchemaTest {
 protected:
  void SetUp() override {
    SchemaTest::SetUp();
    if (IsSkipped()) return;
    database_.execute(
        "insert into inuse values('0','2012-05-01 10:00:00','1033','2012-05-02','2011')");
    addStock("600036", "招商银行", "2002-04-09");
    addStock("000001", "平安银行", "");
    // Each market figure is its own column name.
    InsertMarketFigures(database_, "market", MarketColumns(DataYears(2012)),
                        [](const std::string& column) { return column; });
    state_.login.serverDate = "2012-05-02";
  }

  void addStock(const std::string& code, const std::string& name, const std::string& listed) {
    database_.execute("insert into stockinfo(code,name,listdate,pe) values(?,?,?,?)",
                      {code, name, listed, 12.5});
    for (int slot = 0; slot < kYearSlots; ++slot) {
      SqlParams values = {code, std::int64_t{2002 + slot}};
      for (int field = 0; field < kYearlyFieldCount; ++field)
        values.emplace_back(Figure(field, slot));
      database_.execute(
          "insert into yearfigures values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
          values);
    }
  }

  AppState state_{home_.path()};
  test::RecordingPrompter prompter_;
};

TEST_P(CacheRebuildTest, RegroupsTheViewFieldByFieldAndWritesEverything) {
  std::string title;
  const RefreshResult result =
      RebuildFromDatabase(database_, state_, prompter_, [&](const std::string& t) { title = t; });
  EXPECT_TRUE(prompter_.messages.empty());
  EXPECT_TRUE(result.complete());
  const std::string& stamp = result.stamp;
  ASSERT_EQ(state_.tables.stagingStock.size(), 2u);
  const Row& first = state_.tables.stagingStock[0];  // in code order
  ASSERT_EQ(first.size(), 261u);
  EXPECT_EQ(first[0], "000001");
  EXPECT_EQ(first[8], "");  // an empty listing date stays empty
  EXPECT_EQ(first[10], "12.5");
  EXPECT_EQ(first[20], "*");
  for (int field = 0; field < kYearlyFieldCount; ++field) {
    for (int slot = 0; slot < kYearSlots; ++slot) {
      EXPECT_DOUBLE_EQ(ReadDouble(first[YearlyIndex(field, slot)]), Figure(field, slot))
          << "field " << field << " slot " << slot;
    }
  }
  EXPECT_EQ(state_.tables.stagingStock[1][1], "招商银行");

  const Table& market = state_.tables.stagingMarket;
  ASSERT_EQ(market.size(), 12u);  // the nine index rows, then the three computed from the stocks
  EXPECT_EQ(market[0],
            (Row{"沪深300      pe", "hs300pe", "hs300avgpe", "hs3002012pe", "hs3002011pe",
                 "hs3002010pe", "hs3002009pe", "hs3002008pe", "hs3002007pe", "hs3002006pe",
                 "hs3002005pe", "hs3002004pe", "hs3002003pe"}));
  EXPECT_EQ(market[1][0], "上证Ａ股     pe");
  EXPECT_EQ(market[1][1], "shangape");
  EXPECT_EQ(market[5][0], "深证成指     pb");
  EXPECT_EQ(market[8][12], "shenchen2003roe");
  EXPECT_EQ(market[9][0], "全部股票(计算) pe");
  EXPECT_EQ(market[11][0], "全部股票(计算) roe");

  // The stamp takes the server's date and today's time.
  ASSERT_EQ(stamp.size(), 19u);
  EXPECT_EQ(stamp.substr(0, 10), "2012-05-02");
  EXPECT_EQ(state_.login.serverUpdateTime, stamp);
  EXPECT_EQ(title, "Quillon(数据日期:" + stamp + ")");

  AppSettings written = ReadAppSettings(home_.path());
  EXPECT_EQ(written.stockCount, 2);
  EXPECT_EQ(written.marketRowCount, 12);
  EXPECT_EQ(written.dataDate, stamp);
  DataTables loaded;
  LoadCacheFiles(home_.path(), written, loaded);
  EXPECT_EQ(loaded.stockTable, state_.tables.stagingStock);
  EXPECT_EQ(loaded.marketFigures, market);
}

// A market table made for another data year is refused by name, never read as blank figures;
// the figures of the old year leave the cache, so that none show under the new year's titles.
TEST_P(CacheRebuildTest, MarketColumnsOfAnotherDataYearAreNamedAndNotRead) {
  ASSERT_TRUE(RebuildFromDatabase(database_, state_, prompter_).complete());
  state_.settings.dataYear = 2025;
  const RefreshResult result = RebuildFromDatabase(database_, state_, prompter_);
  EXPECT_TRUE(result.stockRefreshed);
  EXPECT_FALSE(result.marketRefreshed);
  EXPECT_TRUE(result.marketCleared);
  EXPECT_FALSE(result.complete());
  EXPECT_TRUE(state_.tables.stagingMarket.empty());
  Table onDisk;
  EXPECT_TRUE(ReadTableFile(DataFilePath(home_.path(), kMarketFile), kEveryRow, onDisk).opened);
  EXPECT_TRUE(onDisk.empty());
  EXPECT_EQ(ReadAppSettings(home_.path()).marketRowCount, 0);
  ASSERT_EQ(prompter_.messages.size(), 1u);
  EXPECT_NE(prompter_.messages[0].find("hs3002025pe"), std::string::npos);
  EXPECT_NE(prompter_.messages[0].find("init-server --data-year 2025"), std::string::npos);

  CreateSchema(database_, DataYears(2025));
  prompter_.messages.clear();
  EXPECT_TRUE(RebuildFromDatabase(database_, state_, prompter_).complete());
  EXPECT_EQ(state_.tables.stagingMarket[0][3], "");  // 2025: a column with no figure yet
  EXPECT_EQ(state_.tables.stagingMarket[0].size(), 13u);
}

TEST_P(CacheRebuildTest, ServerDateOfAnotherLengthKeepsTheLocalDate) {
  state_.login.serverDate = "2012-5-2";
  const std::string before = LocalTimeText();
  const std::string stamp = RebuildFromDatabase(database_, state_, prompter_).stamp;
  const std::string after = LocalTimeText();
  EXPECT_LE(before, stamp);
  EXPECT_LE(stamp, after);
}

// A failed part keeps its cache file, its count and the stamp; the other part still runs and the
// live rows of the failed part stay.
TEST_P(CacheRebuildTest, AFailedPartKeepsItsFileAndTheStamp) {
  struct Case {
    const char* name;
    const char* breakIt;  // run on the database after a first good refresh
    bool stockFails;
    const char* messageStart;
    const char* messageNames;
  };
  const Case cases[] = {
      {"count query", "drop view mainview", true, "出错了", "mainview"},
      {"view rows", "drop view mainview; create view mainview as select code from stockinfo", true,
       "出错了", ""},
      {"market figures", "drop table market", false, "", "market"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempHome home;
    AppState state(home.path());
    auto backend = GetParam().open(home);
    ASSERT_TRUE(backend);
    AppDatabase database;
    database.open(std::move(backend));
    CreateSchema(database, DataYears(2012));
    InsertMarketFigures(database, "market", MarketColumns(DataYears(2012)),
                        [](const std::string&) { return "1.5"; });
    database.execute("insert into stockinfo(code,name) values('600036','a')");
    database.execute("insert into stockinfo(code,name) values('000001','b')");
    ASSERT_TRUE(RefreshFromServer(database, state, prompter_).complete());
    const auto before = [&](const char* file) {
      return ReadWholeFile(DataFilePath(home.path(), file)).value_or("missing");
    };
    const std::string stockBefore = before(kStockFile), marketBefore = before(kMarketFile);
    const AppSettings settingsBefore = ReadAppSettings(home.path());
    const Table liveStock = state.tables.stockTable, liveMarket = state.tables.marketFigures;

    database.executeScript(c.breakIt);
    database.execute("insert into stockinfo(code,name) values('600000','c')");
    state.login.serverDate = "2013-01-04";  // a later refresh than the first
    prompter_.messages.clear();
    const RefreshResult result = RefreshFromServer(database, state, prompter_);

    EXPECT_FALSE(result.complete());
    EXPECT_TRUE(result.stamp.empty());
    EXPECT_EQ(result.stockRefreshed, !c.stockFails);
    EXPECT_EQ(result.marketRefreshed, c.stockFails);
    ASSERT_EQ(prompter_.messages.size(), 1u);
    EXPECT_EQ(result.errors, prompter_.messages);
    EXPECT_EQ(prompter_.messages[0].rfind(c.messageStart, 0), 0u) << prompter_.messages[0];
    EXPECT_NE(prompter_.messages[0].find(c.messageNames), std::string::npos)
        << prompter_.messages[0];
    AppSettings after = ReadAppSettings(home.path());
    EXPECT_EQ(after.dataDate, settingsBefore.dataDate);  // retried at the next start
    if (c.stockFails) {
      EXPECT_EQ(before(kStockFile), stockBefore);
      EXPECT_EQ(after.stockCount, 2);
      EXPECT_EQ(state.tables.stockTable, liveStock);
    } else {
      EXPECT_EQ(before(kMarketFile), marketBefore);
      EXPECT_EQ(after.stockCount, 3);  // the new stock.dat and its count
      EXPECT_EQ(state.tables.stockTable.size(), 3u);
      EXPECT_EQ(state.tables.marketFigures, liveMarket);
    }
    EXPECT_TRUE(state.tables.stagingStock.empty());
    EXPECT_TRUE(state.tables.stagingMarket.empty());
    // What is on disk loads as it was written: no empty rows.
    DataTables loaded;
    LoadCacheFiles(home.path(), after, loaded);
    EXPECT_EQ(loaded.stockTable.size(), static_cast<std::size_t>(after.stockCount));
    for (const Row& row : loaded.stockTable) EXPECT_EQ(row.size(), kStockRowSize);
  }
}

// Without index figures (an empty market table) the refresh is whole: the index rows hold their
// labels only and the rows computed from the stocks follow them. A database without stocks says
// so and replaces nothing.
TEST_P(CacheRebuildTest, ARefreshWorksWithoutIndexFiguresButNotWithoutStocks) {
  database_.execute("delete from market");
  RefreshResult result = RebuildFromDatabase(database_, state_, prompter_);
  EXPECT_TRUE(result.complete());
  EXPECT_TRUE(result.noIndexFigures);
  EXPECT_TRUE(prompter_.messages.empty()) << prompter_.messages.front();
  const Table market = state_.tables.stagingMarket;
  ASSERT_EQ(market.size(), 12u);
  EXPECT_EQ(market[0][0], "沪深300      pe");
  EXPECT_EQ(market[0][1], "");
  EXPECT_EQ(market[9][0], "全部股票(计算) pe");
  EXPECT_FALSE(market[9][1].empty());
  EXPECT_EQ(ReadAppSettings(home_.path()).marketRowCount, 12);

  database_.execute("delete from stockinfo");
  const AppSettings before = ReadAppSettings(home_.path());
  result = RebuildFromDatabase(database_, state_, prompter_);
  EXPECT_FALSE(result.stockRefreshed);
  EXPECT_FALSE(result.complete());
  EXPECT_EQ(prompter_.messages, std::vector<std::string>{"数据库中还没有数据, 请先导入"});
  EXPECT_EQ(ReadAppSettings(home_.path()).stockCount, before.stockCount);
  EXPECT_EQ(ReadAppSettings(home_.path()).dataDate, before.dataDate);
}

INSTANTIATE_TEST_SUITE_P(Backends, CacheRebuildTest, ::testing::ValuesIn(test::TestDatabases()),
                         [](const auto& backend) { return backend.param.name; });

}  // namespace
}  // namespace quillon
