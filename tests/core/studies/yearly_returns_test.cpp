#include "core/studies/yearly_returns.h"

#include <gtest/gtest.h>

#include "support/export_files.h"
#include "support/recording_prompter.h"
#include "support/temp_home.h"

namespace quillon {
namespace {

// The same market in the era of the data year 2012 and moved to 2025: the same figures.
TEST(YearlyReturns, SlotsAveragesAndMissingFiles) {
  for (const int dataYear : {2012, 2025}) {
    SCOPED_TRACE(dataYear);
    const int shift = dataYear - 2012;
    const auto on = [shift](int year, int monthDay) { return (year + shift) * 10000 + monthDay; };
    test::TempHome home;
    const std::filesystem::path exports = home.path() / "export";
    // The index: the first close of each year, 10 in 2003 rising by 1 a year, 20 in 2013.
    PriceHistory index;
    for (int year = 2003; year <= 2013; ++year) {
      index.push_back({on(year, 102), 10.0 + (year - 2003), 0});
      index.push_back({on(year, 601), 99.0, 0});
    }
    test::WriteExport(home, exports, "999999", index);
    // Listed in June 2006: the years before it have no figure ("-"), 2006 runs from its first
    // close; its 2008 close is 0.1, which gives "-".
    PriceHistory june;
    for (const double close : {5.0, 5.5, 6.05, 6.655}) june.push_back({on(2006, 601), close, 0});
    june.push_back({on(2007, 104), 8.0, 0});
    june.push_back({on(2008, 103), 0.1, 0});
    for (int year = 2009; year <= 2013; ++year) june.push_back({on(year, 105), 4.0, 0});
    test::WriteExport(home, exports, "600001", june);
    // Never reaching 2013: no figures.
    test::WriteExport(home, exports, "600002", {{on(2005, 104), 3.0, 0}, {on(2012, 1231), 4.0, 0}});

    PriceStore store(test::StoreFile(home), test::StudiesFolders(home, "export"));
    test::RecordingPrompter prompter;
    SilentProgress progress;
    const Table rows = YearlyReturns(
        {{"999999", "上证指数"}, {"600001", "六月"}, {"600002", "老"}, {"600003", "无"}}, store,
        prompter, progress, DataYears(dataYear));
    ASSERT_EQ(rows.size(), 5u);
    const auto cells = [&](std::size_t row) {
      std::vector<std::string> texts;
      for (std::size_t i = 0; i < rows[row].size(); ++i) texts.emplace_back(rows[row][i]);
      return texts;
    };
    EXPECT_EQ(cells(0),
              (std::vector<std::string>{"999999", "上证指数", "0.10", "0.09", "0.08", "0.08",
                                        "0.07", "0.07", "0.06", "0.06", "0.06", "0.05", ""}));
    EXPECT_EQ(cells(1), (std::vector<std::string>{"600001", "六月", "-", "-", "-", "0.60", "-0.99",
                                                  "-", "0.00", "0.00", "0.00", "0.00", ""}));
    EXPECT_EQ(cells(2), (std::vector<std::string>{"600002", "老", "", "", "", "", "", "", "", "",
                                                  "", "", ""}));
    EXPECT_EQ(cells(3)[2], "");
    // Each average divides by the stocks with a figure that year; the name counts the stocks
    // with figures.
    EXPECT_EQ(std::string(rows[4][0]), "999998");
    EXPECT_EQ(std::string(rows[4][1]), "平均(2只)");
    EXPECT_EQ(std::string(rows[4][2]), "0.10");   // the index alone
    EXPECT_EQ(std::string(rows[4][6]), "-0.46");  // (0.07 - 0.99) / 2
    EXPECT_EQ(std::string(rows[4][7]), "0.07");   // the index alone: 600001's "-" is no figure
    EXPECT_EQ(std::string(rows[4][12]), "-");
    EXPECT_EQ(prompter.errors,
              std::vector<std::string>{"文件未找到" + (exports / "SH600003.txt").string()});
    const std::string columns = YearlyReturnsColumnSpec(DataYears(dataYear));
    EXPECT_EQ(columns.substr(0, 30), "代码,100;名称,100;" + std::to_string(dataYear - 9) + ",100");
    EXPECT_EQ(columns.substr(columns.size() - 8), std::to_string(dataYear + 1) + ",100");
  }
}

}  // namespace
}  // namespace quillon
