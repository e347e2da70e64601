// The years every command titles and reads follow the data year: the same commands on a small
// demo of 2012 and of 2025.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/base/format.h"
#include "support/run_cli.h"
#include "support/temp_home.h"

namespace quillon {
namespace {

std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells;
  std::size_t start = 0;
  for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1) {
    cells.push_back(line.substr(start, tab - start));
  }
  cells.push_back(line.substr(start));
  return cells;
}

std::string Year(int year) { return std::to_string(year); }

class DataYearTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    const auto demo = run({"demo", "--data-year", Year(d_), "--stocks", "60", "--price-stocks", "6",
                           "--stockdata-stocks", "4"});
    ASSERT_EQ(demo.exitCode, 0) << demo.err;
  }

  test::CliResult run(std::vector<std::string> args) {
    args.insert(args.begin(), {"--home", (home_.path() / "home").string(), "--yes"});
    return test::RunCli(args, scratch_.path());
  }

  std::vector<std::string> firstLine(std::vector<std::string> args) {
    const auto result = run(std::move(args));
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const auto lines = test::Lines(result.out);
    return lines.empty() ? std::vector<std::string>() : Cells(lines.front());
  }

  const int d_ = GetParam();
  test::TempHome home_;
  test::TempHome scratch_;
};

TEST_P(DataYearTest, ViewsTitleTheYearsOfTheDataYear) {
  EXPECT_NE(run({"settings"}).out.find("dataYear=" + Year(d_)), std::string::npos);

  const auto detail = firstLine({"detail", "600000"});
  ASSERT_EQ(detail.size(), 11u);
  EXPECT_EQ(detail[1], Year(d_));
  EXPECT_EQ(detail[10], Year(d_ - 9));

  const auto market = test::Lines(run({"table", "market"}).out);
  ASSERT_EQ(market.size(), 12u);  // nine index rows, three computed from the stocks
  for (const auto& row : market) EXPECT_EQ(Cells(row).size(), 13u);

  const auto holdings = firstLine({"holdings"});
  EXPECT_EQ(holdings,
            (std::vector<std::string>{"代码", Year(d_ - 2) + "四季", Year(d_ - 2) + "三季",
                                      Year(d_ - 2) + "二季", Year(d_ - 2) + "一季"}));
  // The top holdings of the first quarter of the year before the data year.
  EXPECT_GT(test::Lines(run({"top-holdings"}).out).size(), 1u);

  const auto industry = firstLine({"screen", "--universe", "industry", "--first", "1"});
  const auto two = [](int year) { return Format("ROE%02d", year % 100); };
  const auto newest = std::find(industry.begin(), industry.end(), two(d_ - 4));
  ASSERT_NE(newest, industry.end());
  EXPECT_EQ(*(newest + 5), two(d_ - 9));
}

TEST_P(DataYearTest, StudiesReadAndTitleTheYearsOfTheDataYear) {
  const auto returns = firstLine({"yearly-returns", "--codes", "600000"});
  ASSERT_EQ(returns.size(), 13u);
  EXPECT_EQ(returns[2], Year(d_ - 9));
  EXPECT_EQ(returns[12], Year(d_ + 1));

  const auto chart = test::Lines(run({"macd-chart", "999999"}).out);
  ASSERT_EQ(chart.size(), 9u);
  EXPECT_EQ(chart[1].substr(0, 5), Year(d_ - 7) + "-");
  EXPECT_EQ(chart[8].substr(0, 5), Year(d_) + "-");

  for (const char* build : {"monthly", "sixty", "recent"}) {
    const auto built = run({"growth", build});
    ASSERT_EQ(built.exitCode, 0) << built.err;
    EXPECT_EQ(built.err.find("写入 0 行"), std::string::npos) << build;
  }
  const auto years = [&](const char* table) {
    std::vector<int> found;
    for (const auto& line : test::Lines(run({"growth", "show", table, "999999"}).out)) {
      if (line.rfind("999999", 0) == 0) found.push_back(std::stoi(Cells(line)[1]));
    }
    return found;
  };
  const auto monthly = years("monthly");
  ASSERT_FALSE(monthly.empty());
  EXPECT_EQ(*std::min_element(monthly.begin(), monthly.end()), d_ - 4);
  EXPECT_EQ(*std::max_element(monthly.begin(), monthly.end()), d_);
  const auto sixty = years("sixty");
  ASSERT_FALSE(sixty.empty());
  EXPECT_EQ(*std::max_element(sixty.begin(), sixty.end()), d_ + 1);
  // The demo's histories end in the June after the data year, long before today.
  EXPECT_NE(run({"growth", "recent"}).err.find("(按数据最后日期 " + Year(d_ + 1) + "-06-"),
            std::string::npos);

  EXPECT_EQ(run({"rotation", "--year", Year(d_ - 8)}).exitCode, 2);
  // The rotation of the data year finds its first month's candidates through the yearly PE and
  // PB table and the listing cut-off of that year (a few: the demo is small).
  const auto rotation = run({"rotation", "--year", Year(d_)});
  EXPECT_NE(rotation.err.find(Year(d_) + "-1 数量不足:"), std::string::npos) << rotation.err;
  EXPECT_EQ(rotation.err.find("数量不足:0/"), std::string::npos) << rotation.err;
  EXPECT_NE(rotation.err.find(Year(d_) + "年交易流水.txt"), std::string::npos) << rotation.err;
}

INSTANTIATE_TEST_SUITE_P(DataYears, DataYearTest, ::testing::Values(2012, 2025),
                         [](const auto& year) { return "D" + std::to_string(year.param); });

}  // namespace
}  // namespace quillon
