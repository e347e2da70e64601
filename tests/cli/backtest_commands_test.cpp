// quillon-cli backtest-screen on a demo: the picks of a year are what `screen` picks on a
// database that holds only the data up to that year, refreshed with that year as its data year.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "support/run_cli.h"
#include "support/temp_home.h"

namespace quillon {
namespace {

std::vector<std::string> Split(const std::string& line, char separator) {
  std::vector<std::string> cells;
  std::stringstream split(line);
  for (std::string cell; std::getline(split, cell, separator);) cells.push_back(cell);
  if (!line.empty() && line.back() == separator) cells.emplace_back();
  return cells;
}

class BacktestCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto demo = run("demo", {"demo", "--stocks", "60", "--price-stocks", "60",
                                   "--stockdata-stocks", "0", "--import-files", path("files")});
    ASSERT_EQ(demo.exitCode, 0) << demo.err;
  }

  test::CliResult run(const std::string& home, std::vector<std::string> args) {
    args.insert(args.begin(), {"--home", path(home), "--yes"});
    return test::RunCli(args, folder_.path());
  }
  std::string path(const std::string& name) { return (folder_.path() / name).string(); }

  // The demo's stocks (without their derived fields) and yearly figures (without PE and PB, so
  // that the import computes them as it computes the stock's own) up to a year, into a home
  // whose data year that is.
  void importUpTo(const std::string& home, int lastYear, bool setDataYear) {
    folder_.writeFile(home + "/quillon.ini",
                      "[database]\nbackend = sqlite\n[terminal]\nstudies_export = " +
                          path("demo/terminal/new_tdx/T0002/export") + "\n");
    std::string stocks, years;
    std::vector<std::size_t> keep;
    for (const std::string& line : test::Lines(folder_.readFile("files/stocks.csv"))) {
      const auto cells = Split(line, ',');
      const bool header = stocks.empty();
      if (!header && !cells[8].empty() && std::stoi(cells[8].substr(0, 4)) > lastYear) continue;
      for (std::size_t c = 0; c < 9; ++c) stocks += (c ? "," : "") + cells[c];
      stocks += "\n";
    }
    for (const std::string& line : test::Lines(folder_.readFile("files/years.csv"))) {
      const auto cells = Split(line, ',');
      if (years.empty()) {
        for (std::size_t c = 0; c < cells.size(); ++c) {
          if (cells[c] != "PE" && cells[c] != "PB") keep.push_back(c);
        }
      } else if (std::stoi(cells[1]) > lastYear) {
        continue;
      }
      for (const std::size_t c : keep) years += (c == keep.front() ? "" : ",") + cells[c];
      years += "\n";
    }
    folder_.writeFile(home + ".stocks.csv", stocks);
    folder_.writeFile(home + ".years.csv", years);
    ASSERT_EQ(run(home, {"import", "stocks", path(home + ".stocks.csv")}).exitCode, 0);
    std::vector<std::string> args = {"import", "years", path(home + ".years.csv")};
    if (setDataYear) args.insert(args.end(), {"--data-year", std::to_string(lastYear)});
    ASSERT_EQ(run(home, args).exitCode, 0);
    run(home, {"refresh"});  // without market figures it fails after writing the stock cache
  }

  test::TempHome folder_;
};

TEST_F(BacktestCommandsTest, AYearsPicksAreWhatTheScreenPickedWithTheDataOfItsTime) {
  importUpTo("full", 2012, false);
  const int year = 2010;
  importUpTo("then", year, true);
  const std::vector<std::vector<std::string>> screens = {
      {"--bank", "1=0", "--bank", "4=0", "--bank", "15=1", "--bank", "16=0"},
      {"--bank", "17=2", "--check", "C"},
      {"--bank", "6=1", "--bank", "8=3", "--check", "E", "--bank", "14=0"},
      {"--bank", "11=2", "--bank", "9=0", "--bank", "13=3"}};
  std::size_t picked = 0;
  for (const auto& criteria : screens) {
    std::vector<std::string> backtest = {
        "backtest-screen", "--from", std::to_string(year), "--to", std::to_string(year), "--picks"};
    backtest.insert(backtest.end(), criteria.begin(), criteria.end());
    const auto replayed = run("full", backtest);
    ASSERT_EQ(replayed.exitCode, 0) << replayed.err;
    std::vector<std::string> mine;
    for (const std::string& line : test::Lines(replayed.out)) mine.push_back(Split(line, '\t')[1]);
    mine.erase(mine.begin());  // the header

    std::vector<std::string> screen = {"screen", "--today", "2011-04-30", "--columns", "代码"};
    screen.insert(screen.end(), criteria.begin(), criteria.end());
    const auto screened = run("then", screen);
    ASSERT_EQ(screened.exitCode, 0) << screened.err;
    std::vector<std::string> theirs = test::Lines(screened.out);
    theirs.erase(theirs.begin());
    std::sort(mine.begin(), mine.end());
    std::sort(theirs.begin(), theirs.end());
    EXPECT_EQ(mine, theirs) << criteria[1];
    picked += mine.size();
  }
  EXPECT_GT(picked, 10u);
}

TEST_F(BacktestCommandsTest, SevenYearsByDefaultAndAYearThatLacksData) {
  const auto result = run("demo", {"backtest-screen", "--bank", "9=0", "--check", "A"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const auto lines = test::Lines(result.out);
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(Split(lines[0], '\t').front(), "年份");
  EXPECT_EQ(Split(lines[0], '\t').size(), 10u);
  EXPECT_EQ(Split(lines[1], '\t').front(), "2005");
  EXPECT_EQ(Split(lines[7], '\t').front(), "2011");
  // PE小于均值 reads nine years before the year: the demo's years from 2003 allow none of these.
  EXPECT_NE(lines[7].find("PE小于均值 要读 2002 到 2011 年的数据, 数据库里没有 2002 年的"),
            std::string::npos)
      << lines[7];
  EXPECT_NE(result.err.find("跑赢指数: 0 / 0 年"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("幸存者偏差"), std::string::npos);

  const auto screened = run("demo", {"backtest-screen", "--bank", "9=0", "--from", "2009"});
  ASSERT_EQ(screened.exitCode, 0) << screened.err;
  const auto rows = test::Lines(screened.out);
  ASSERT_EQ(rows.size(), 4u);
  const auto cells = Split(rows[1], '\t');
  EXPECT_EQ(cells[0], "2009");
  EXPECT_EQ(cells[7], "2010-05-04");  // after the May Day closure
  EXPECT_EQ(cells[8], "2011-04-29");  // the last trading day of April 2011
  EXPECT_EQ(run("demo", {"backtest-screen", "--from", "2011", "--to", "2009"}).exitCode, 1);
}

}  // namespace
}  // namespace quillon
