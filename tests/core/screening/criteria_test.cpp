/*
 * Tests the stock screen: ApplyCriteria filters rows by the numbered banks and the lettered check
 * boxes, DescribeCriteria puts the active criteria into words, CriteriaState::reset clears the
 * banks, and CurrentMarketPe chooses the market PE. Screen runs ApplyCriteria with a market PE of
 * "20.00" and the data day 2012-06-30, returns the codes that are left in the filtered table and
 * expects no prompter messages. Bank and Check build a state with one bank or one box set, and
 * every case gets a fresh Screen.
 */
#include "core/screening/criteria.h"

#include <gtest/gtest.h>

#include "core/base/calendar.h"
#include "core/data/market_from_stocks.h"
#include "core/data/stock_fields.h"
#include "support/recording_prompter.h"
#include "support/stock_rows.h"

namespace quillon {
namespace {

std::vector<std::string> Codes(const Table& rows) {
  std::vector<std::string> codes;
  // Column 0 of a stock row is its code.
  for (const Row& row : rows) codes.emplace_back(row[0]);
  return codes;
}

struct Screen {
  CriteriaContext context{"20.00", MakeDay(2012, 6, 30)};
  test::RecordingPrompter prompter;

  std::vector<std::string> run(Table rows, const CriteriaState& state,
                               std::string* caption = nullptr) {
    // rows is a copy that ApplyCriteria filters in place, so the codes read afterwards are the
    // survivors.
    const std::string text = ApplyCriteria(rows, state, context, prompter);
    if (caption) *caption = text;
    EXPECT_TRUE(prompter.messages.empty());
    return Codes(rows);
  }
};

CriteriaState Bank(int number, int selection) {
  CriteriaState state;
  // Banks are numbered from 1 while the array counts from 0, so Bank(11, 0) sets banks[10].
  state.banks[static_cast<std::size_t>(number - 1)] = selection;
  return state;
}

CriteriaState Check(char letter) {
  CriteriaState state;
  // 'A' maps to checks[0], 'G' to checks[6].
  state.checks[static_cast<std::size_t>(letter - 'A')] = 1;
  return state;
}

TEST(Criteria, BanksKeepWhatTheirTestsAccept) {
  struct Case {
    const char* name;
    CriteriaState state;
    Table rows;
    std::vector<std::string> kept;
  };
  using test::StockRow;
  // In these cases a row with no value for the tested field is kept by ROE(均) and by the listing
  // date, but dropped by PE<60; bounds are inclusive, as 60, 0.4, 6, 30 and 2010-07-01 show.
  const Case cases[] = {
      {"PE<60 keeps 1 to 60",
       Bank(11, 0),
       {StockRow("a", {{"PE", "0.8"}}), StockRow("b", {{"PE", "61"}}),
        StockRow("c", {{"PE", "60"}}), StockRow("d", {{"PE", "1.0"}}), StockRow("e", {})},
       {"c", "d"}},
      {"PB<6 keeps 0.4 to 6",
       Bank(13, 0),
       {StockRow("a", {{"PB", "0.3"}}), StockRow("b", {{"PB", "0.4"}}),
        StockRow("c", {{"PB", "6"}}), StockRow("d", {{"PB", "6.01"}})},
       {"b", "c"}},
      {"ROE(均)<30 at 0",
       Bank(8, 5),
       {StockRow("a", {{"ROE(均)", "0"}}), StockRow("b", {{"ROE(均)", "0.01"}}),
        StockRow("c", {{"ROE(均)", "-3"}}), StockRow("d", {})},
       {"a", "c", "d"}},
      {"ROE<30 at 0",
       Bank(10, 5),
       {StockRow("a", {{"ROE", "0"}}), StockRow("b", {{"ROE", "5"}})},
       {"a"}},
      {"收(均)>5 at 30",
       Bank(1, 5),
       {StockRow("a", {{"收(均)", "29.99"}}), StockRow("b", {{"收(均)", "30"}})},
       {"b"}},
      {"listed two years before 2012-06-30",
       Bank(15, 0),
       {StockRow("a", {{"上市日期", "2010-07-01"}}), StockRow("b", {{"上市日期", "2010-07-02"}}),
        StockRow("c", {{"上市日期", ""}}), StockRow("d", {{"上市日期", "1991-04-03"}})},
       {"a", "c", "d"}},
      {"负债率<80 at 30",
       Bank(17, 5),
       {StockRow("a", {{"负债率", "30"}}), StockRow("b", {{"负债率", "30.5"}})},
       {"a"}},
      {"hidden banks are not tested",
       Bank(20, 3),
       {StockRow("a", {}), StockRow("b", {})},
       {"a", "b"}},
  };
  // A fresh Screen per case keeps prompter messages from carrying over.
  for (const Case& c : cases) {
    Screen screen;
    EXPECT_EQ(screen.run(c.rows, c.state), c.kept) << c.name;
  }
}

TEST(Criteria, CheckBoxes) {
  using test::StockRow;
  // Slots 0, 1, 2 ... (the oldest year first).
  const auto series = [](const char* field, std::initializer_list<double> values) {
    std::map<std::string, std::string> cells;
    int slot = 0;
    for (const double v : values)
      cells[std::string(field) + "#" + std::to_string(slot++)] = std::to_string(v);
    return cells;
  };
  // The growth checks' R0 ... R6: slot 9 (the data year), 8, ... 3; slots 0 to 2 stay empty.
  const auto newestFirst = [](const char* field, std::initializer_list<double> values) {
    std::map<std::string, std::string> cells;
    // Counts down from the last slot, so the first value lands in the data-year slot.
    int slot = kYearSlots - 1;
    for (const double v : values)
      cells[std::string(field) + "#" + std::to_string(slot--)] = std::to_string(v);
    return cells;
  };
  auto withPe = [](std::map<std::string, std::string> cells, const char* pe) {
    cells["PE"] = pe;
    return cells;
  };
  struct Case {
    const char* name;
    char check;
    Table rows;
    std::vector<std::string> kept;
  };
  // Growth cases: 100, 120, 144 and so on rise 20 % a year; b fails on an oldest value of 0, c on
  // 248.84 to 250, d because its newest slot holds the smallest value. For G, b fails on the loss
  // of -100 and c on 110 to 112.36, about 2 %. For A, the mean is 10 and a PE of 0.05 is dropped
  // as well. For F, 60 % of 20.00 is 12, so 12 is kept and 12.1 is not.
  const Case cases[] = {
      {"C: revenue rising at least 10 % a year to the data year",
       'C',
       {StockRow("a", newestFirst("主营收入", {298.6, 248.84, 207.37, 172.8, 144, 120, 100})),
        StockRow("b", newestFirst("主营收入", {298.6, 248.84, 207.37, 172.8, 144, 120, 0})),
        StockRow("c", newestFirst("主营收入", {250, 248.84, 207.37, 172.8, 144, 120, 100})),
        // falling from old to new years, as slot 0 onward would have read it
        StockRow("d", series("主营收入", {298.6, 248.84, 207.37, 172.8, 144, 120, 100}))},
       {"a"}},
      {"D: profit the same way",
       'D',
       {StockRow("a", newestFirst("净利润", {298.6, 248.84, 207.37, 172.8, 144, 120, 100})),
        StockRow("b", newestFirst("净利润", {100, 120, 144, 172.8, 207.37, 248.84, 298.6}))},
       {"a"}},
      {"G: six growths of 6 % to the data year",
       'G',
       {StockRow("a", newestFirst("净利润", {141.85, 133.82, 126.25, 119.1, 112.36, 106, 100})),
        StockRow("b", newestFirst("净利润", {141.85, 133.82, 126.25, 119.1, 112.36, 106, -100})),
        StockRow("c", newestFirst("净利润", {141.85, 133.82, 126.25, 119.1, 112.36, 110, 100})),
        StockRow("d", series("净利润", {141.85, 133.82, 126.25, 119.1, 112.36, 106, 100}))},
       {"a"}},
      {"A: PE below its nine-year mean",
       'A',
       {StockRow("a", withPe(series("PE", {10, 10, 10, 10, 10, 10, 10, 10, 10}), "9")),
        StockRow("b", withPe(series("PE", {10, 10, 10, 10, 10, 10, 10, 10, 10}), "11")),
        StockRow("c", withPe(series("PE", {10, 10, 10, 10, 10, 10, 10, 10, 10}), "0.05"))},
       {"a"}},
      {"E: average ROE of at least 8",
       'E',
       {StockRow("a", {{"ROE(均)", "8"}}), StockRow("b", {{"ROE(均)", "7.99"}})},
       {"a"}},
      {"F: PE up to 60 % of the market's",
       'F',
       {StockRow("a", {{"PE", "12"}}), StockRow("b", {{"PE", "12.1"}}),
        StockRow("c", {{"PE", "0.05"}})},
       {"a"}},
  };
  for (const Case& c : cases) {
    Screen screen;
    std::string caption;
    EXPECT_EQ(screen.run(c.rows, Check(c.check), &caption), c.kept) << c.name;
    // Only check F writes a caption, carrying the market PE from the context.
    EXPECT_EQ(caption, c.check == 'F' ? "PE为市场平均的40-60%  20.00" : "") << c.name;
  }
}

// The active criteria in words, as the screen backtest shows what it replayed.
TEST(Criteria, DescribedInWords) {
  const struct {
    CriteriaState state;
    const char* words;
  } cases[] = {
      {CriteriaState(), "没有条件"},
      {Bank(11, 0), "1 ≤ PE ≤ 60"},
      {Check('G'), "五年利润增长率大于7%, 小于25%,且不得亏损"},
  };
  for (const auto& c : cases) EXPECT_EQ(DescribeCriteria(c.state), c.words);
  CriteriaState both = Bank(1, 5);
  both.checks[0] = 1;
  // banks[18] is bank 19.
  both.banks[18] = 2;  // a bank never tested is not said
  // Parts are joined with "; ", the banks first and then the boxes.
  EXPECT_EQ(DescribeCriteria(both), "收(均) ≥ 30; PE小于均值");
}

// After a reset no bank removes a row; the check boxes still do.
TEST(Criteria, ResetLeavesTheCheckBoxesActive) {
  using test::StockRow;
  CriteriaState state = Bank(11, 0);  // PE<60
  state.banks[17] = 2;                // a hidden bank is reset too
  state.checks[4] = 1;                // E: average ROE of at least 8
  state.universe = Universe::Own;
  // reset sets every bank to -1 but leaves checks and universe as they were.
  state.reset();
  const Table rows = {StockRow("a", {{"PE", "90"}, {"ROE(均)", "9"}}),
                      StockRow("b", {{"PE", "20"}, {"ROE(均)", "7"}})};
  Screen screen;
  // a survives its PE of 90 because the bank is cleared; b is dropped by box E with an ROE of 7.
  EXPECT_EQ(screen.run(rows, state), std::vector<std::string>{"a"});
  EXPECT_EQ(state.universe, Universe::Own);
  EXPECT_EQ(state.banks[17], -1);
}

}  // namespace
}  // namespace quillon

namespace quillon {
namespace {

// Check F compares with the CSI 300's current PE; without index figures, with the whole market's
// computed from the stocks (row 9), and its caption says so.
TEST(Criteria, TheMarketPeIsTheIndexsElseTheComputedOne) {
  // Builds kIndexMarketRows rows with the index PE in row 0, column 1, and appends the computed
  // market row after them.
  const auto figures = [](const char* index, const char* computed) {
    Table rows(kIndexMarketRows, Row{"label", ""});
    rows[0].set(1, index);
    rows.push_back(Row{"全部股票(计算) pe", computed});
    return rows;
  };
  // The index PE wins whenever it is present, and the computed one is used and flagged only when
  // the index is empty. A table of just kIndexMarketRows rows has no computed row, so only row 0
  // can count.
  const struct {
    Table figures;
    const char* text;
    bool computed;
  } cases[] = {
      {figures("20.00", "25.00"), "20.00", false},
      {figures("", "25.00"), "25.00", true},
      {figures("", ""), "", false},
      {Table(kIndexMarketRows, Row{"label", "18.00"}), "18.00", false},  // a cache of nine rows
      {Table{}, "", false},
  };
  for (const auto& c : cases) {
    const MarketPe pe = CurrentMarketPe(c.figures);
    EXPECT_EQ(pe.text, c.text);
    EXPECT_EQ(pe.computed, c.computed) << c.text;
  }
  Screen screen;
  // The computed flag adds a suffix to the F caption; an empty table is enough, since the caption
  // does not depend on rows.
  screen.context.marketPeComputed = true;
  std::string caption;
  screen.run({}, Check('F'), &caption);
  EXPECT_EQ(caption, "PE为市场平均的40-60%  20.00 (全部股票计算)");
}

}  // namespace
}  // namespace quillon
