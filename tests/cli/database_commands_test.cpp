// quillon-cli demo, refresh and init-server on temporary homes.

#include <gtest/gtest.h>

#include <sstream>

#include "core/base/file_io.h"
#include "core/db/app_database.h"
#include "core/db/sqlite_backend.h"
#include "support/run_cli.h"
#include "support/temp_home.h"

namespace quillon {
namespace {

std::vector<std::vector<std::string>> ParseTsv(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> cells;
    std::size_t start = 0;
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1) {
      cells.push_back(line.substr(start, tab - start));
    }
    cells.push_back(line.substr(start));
    rows.push_back(cells);
  }
  return rows;
}

class DatabaseCommandsTest : public ::testing::Test {
 protected:
  test::CliResult run(const test::TempHome& home, std::vector<std::string> args) {
    args.insert(args.begin(), {"--home", (home.path() / "home").string()});
    return test::RunCli(args, scratch_.path());
  }

  test::TempHome home_;
  test::TempHome scratch_;
};

TEST_F(DatabaseCommandsTest, DemoThenRefreshFillsTheCaches) {
  const auto demo = run(home_, {"demo", "--stocks", "40", "--seed", "7"});
  ASSERT_EQ(demo.exitCode, 0) << demo.err;
  const auto refresh = run(home_, {"refresh"});
  ASSERT_EQ(refresh.exitCode, 0) << refresh.err;
  const std::string stamp = refresh.out.substr(0, refresh.out.find('\n'));
  ASSERT_EQ(stamp.size(), 19u) << refresh.out;

  const auto settings = run(home_, {"settings"});
  EXPECT_EQ(settings.out,
            "stockCount=40\ntradeCount=30\nownStockCount=0\nmarketRowCount=12\n"
            "dataDate=" +
                stamp + "\ndataYear=2012\n");

  const auto stocks = ParseTsv(run(home_, {"table", "stock"}).out);
  ASSERT_EQ(stocks.size(), 40u);
  for (const auto& row : stocks) {
    ASSERT_EQ(row.size(), 261u);
    EXPECT_EQ(row[20], "*");
    EXPECT_EQ(row[0].size(), 6u);
    // Field by field: ROE (field 3) of the data year sits at 21 + 3 * 10 + 9, price (field 23)
    // at 251 + 9, and the PE of the year is the price over the earnings per share (field 11).
    const double price = std::stod(row[260]);
    const double eps = std::stod(row[21 + 11 * 10 + 9]);
    const double pe = std::stod(row[21 + 4 * 10 + 9]);
    if (eps != 0) {
      EXPECT_NEAR(pe, price / eps, std::abs(pe) * 0.01 + 0.02) << row[0];
    }
    const double profit = std::stod(row[21 + 6 * 10 + 9]);
    const double equity = std::stod(row[21 + 10 * 10 + 9]);
    EXPECT_NEAR(std::stod(row[21 + 3 * 10 + 9]), profit / equity * 100, 0.02) << row[0];
  }
  const auto market = ParseTsv(run(home_, {"table", "market"}).out);
  ASSERT_EQ(market.size(), 12u);
  const char* labels[] = {"沪深300      pe",   "上证Ａ股     pe",   "深证成指     pe",
                          "沪深300      pb",   "上证Ａ股     pb",   "深证成指     pb",
                          "沪深300      roe",  "上证Ａ股     roe",  "深证成指     roe",
                          "全部股票(计算) pe", "全部股票(计算) pb", "全部股票(计算) roe"};
  for (std::size_t i = 0; i < 12; ++i) {
    EXPECT_EQ(market[i][0], labels[i]);
    EXPECT_EQ(market[i].size(), 13u);
  }
  EXPECT_EQ(ParseTsv(run(home_, {"table", "industry"}).out).size(), 30u);
}

TEST_F(DatabaseCommandsTest, AFailedRefreshKeepsTheCachesAndTheStampAndExitsOne) {
  ASSERT_EQ(run(home_, {"demo", "--stocks", "12"}).exitCode, 0);
  const auto home = home_.path() / "home";
  const auto stockBefore = ReadWholeFile(home / "data" / "stock.dat");
  const std::string settingsBefore = run(home_, {"settings"}).out;
  {
    AppDatabase server;
    server.open(std::make_unique<SqliteBackend>(home / "server.db"));
    server.execute("drop view mainview");
  }
  const auto refresh = run(home_, {"refresh"});
  EXPECT_EQ(refresh.exitCode, 1);
  EXPECT_NE(refresh.err.find("出错了"), std::string::npos) << refresh.err;
  EXPECT_NE(refresh.err.find("the stock table was not refreshed"), std::string::npos)
      << refresh.err;
  EXPECT_EQ(refresh.err.find("refreshed 12"), std::string::npos) << refresh.err;
  EXPECT_EQ(refresh.out, "");
  EXPECT_EQ(ReadWholeFile(home / "data" / "stock.dat"), stockBefore);
  // Counts and stamp unchanged: the market's computed rows come from the stocks kept.
  EXPECT_EQ(run(home_, {"settings"}).out, settingsBefore);
  EXPECT_EQ(ParseTsv(run(home_, {"table", "stock"}).out).size(), 12u);
}

TEST_F(DatabaseCommandsTest, TheSameSeedGivesTheSameData) {
  test::TempHome other;
  test::TempHome third;
  ASSERT_EQ(run(home_, {"demo", "--stocks", "25", "--seed", "3"}).exitCode, 0);
  ASSERT_EQ(run(other, {"demo", "--stocks", "25", "--seed", "3"}).exitCode, 0);
  ASSERT_EQ(run(third, {"demo", "--stocks", "25", "--seed", "4"}).exitCode, 0);
  const std::string first = run(home_, {"table", "stock"}).out;
  EXPECT_EQ(first, run(other, {"table", "stock"}).out);
  EXPECT_NE(first, run(third, {"table", "stock"}).out);
}

TEST_F(DatabaseCommandsTest, DemoKeepsAFolderThatHoldsSomething) {
  home_.writeFile("home/notes.txt", "mine");
  const auto demo = run(home_, {"demo", "--stocks", "5"});
  EXPECT_EQ(demo.exitCode, 1);
  EXPECT_NE(demo.err.find("not empty"), std::string::npos) << demo.err;
  EXPECT_EQ(home_.readFile("home/notes.txt"), "mine");
}

TEST_F(DatabaseCommandsTest, AHomeWithoutItsDatabaseSaysSoAndCreatesNone) {
  home_.writeFile("home/quillon.ini", "[database]\nbackend = sqlite\n");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"refresh"}, {"growth", "show", "monthly", "600000"}}) {
    const auto result = run(home_, args);
    EXPECT_EQ(result.exitCode, 1) << args[0];
    EXPECT_NE(result.err.find("no database in " + (home_.path() / "home").string() +
                              ": run demo or init-server"),
              std::string::npos)
        << result.err;
  }
  EXPECT_FALSE(std::filesystem::exists(home_.path() / "home" / "server.db"));
}

// Data of a newer year in a database made for 2012: the refresh names the market column it lacks
// and keeps the caches; init-server --data-year adds the new year's columns and tables and keeps
// every row.
TEST_F(DatabaseCommandsTest, InitServerMovesADatabaseToANewDataYear) {
  ASSERT_EQ(run(home_, {"demo", "--stocks", "12"}).exitCode, 0);
  const auto home = home_.path() / "home";
  std::string oldestRows;
  {
    AppDatabase server;
    server.open(std::make_unique<SqliteBackend>(home / "server.db"));
    server.execute("update inuse set curyear='2025'");
    oldestRows = server.query("select count(*) from [2003]").text(0);
  }
  const auto refused = run(home_, {"refresh"});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.err.find("hs3002025pe"), std::string::npos) << refused.err;
  EXPECT_NE(refused.err.find("quillon-cli init-server --data-year 2025"), std::string::npos)
      << refused.err;
  // No figures of 2012 under the titles of 2025.
  EXPECT_EQ(run(home_, {"table", "market"}).out, "");

  const auto init = run(home_, {"init-server", "--data-year", "2025"});
  ASSERT_EQ(init.exitCode, 0) << init.err;
  EXPECT_NE(init.err.find("2016 to 2025"), std::string::npos) << init.err;
  const auto refresh = run(home_, {"refresh"});
  ASSERT_EQ(refresh.exitCode, 0) << refresh.err;
  EXPECT_NE(run(home_, {"settings"}).out.find("dataYear=2025"), std::string::npos);
  EXPECT_EQ(ParseTsv(run(home_, {"table", "stock"}).out).size(), 12u);
  AppDatabase server;
  server.open(std::make_unique<SqliteBackend>(home / "server.db"));
  EXPECT_EQ(server.query("select count(*) from [2003]").text(0), oldestRows);
  EXPECT_EQ(server.query("select count(*) from [2025]").text(0), "0");
  EXPECT_EQ(run(home_, {"init-server", "--data-year", "1990"}).exitCode, 2);
}

TEST_F(DatabaseCommandsTest, InitServerCreatesTheSchemaAndRefreshReportsErrors) {
  home_.writeFile("home/quillon.ini", "[database]\nbackend = sqlite\nsqlite_file = fresh.db\n");
  const auto init = run(home_, {"init-server"});
  ASSERT_EQ(init.exitCode, 0) << init.err;
  EXPECT_TRUE(std::filesystem::exists(home_.path() / "home" / "fresh.db"));
  // An empty database: no stocks, which the refresh says and retries at the next start; no
  // index figures, which is no failure.
  const auto refresh = run(home_, {"refresh"});
  EXPECT_EQ(refresh.exitCode, 1) << refresh.err;
  EXPECT_NE(refresh.err.find("数据库中还没有数据, 请先导入"), std::string::npos) << refresh.err;
  EXPECT_NE(refresh.err.find("the stock table was not refreshed"), std::string::npos)
      << refresh.err;
  EXPECT_EQ(run(home_, {"table", "stock"}).out, "");
  const auto market = run(home_, {"table", "market"});
  EXPECT_EQ(ParseTsv(market.out).size(), 9u);  // the index rows' labels
  EXPECT_NE(market.err.find("没有指数数据"), std::string::npos) << market.err;

  home_.writeFile("home/quillon.ini",
                  "[database]\nbackend = odbc\nconnect_format = "
                  "Driver={NoSuchDriver};Server=%s;UID=%s;PWD=%s;\n"
                  "password = secret-pass\n");
  const auto odbc = run(home_, {"refresh"});
  EXPECT_EQ(odbc.exitCode, 1);
  EXPECT_NE(odbc.err.find("cannot open the database"), std::string::npos) << odbc.err;
  EXPECT_EQ(odbc.err.find("secret-pass"), std::string::npos) << odbc.err;
}

}  // namespace
}  // namespace quillon
