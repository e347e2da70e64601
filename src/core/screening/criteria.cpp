/*
 * Filters the stock table by the screening panel's choices. kBanks gives each numbered criterion
 * six thresholds, the field it reads and how it compares; kChecks lists the lettered yes/no
 * checks. ApplyCriteria turns each active choice into a RowTest closure whose field index is
 * looked up once, then drops every row that fails any test. DescribeCriteria words the same
 * choices for display, and CurrentMarketPe picks the market PE text that the F check compares
 * against.
 */
#include "core/screening/criteria.h"

#include "core/base/format.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "core/base/calendar.h"
#include "core/base/numbers.h"
#include "core/data/market_from_stocks.h"
#include "core/data/stock_fields.h"

namespace quillon {

// A selection from 0 to 5 picks one of each bank's six thresholds; the three NotEvaluated banks
// have none, and ApplyCriteria never asks for them.
const std::array<BankSpec, kBankCount> kBanks = {{
    {"收(均)>5",
     {1132, 1133, 1134, 1136, 1142, 1143},
     {5, 10, 15, 20, 25, 30},
     "收(均)",
     BankTest::AtLeast},
    {"收(均)<30",
     {1105, 1106, 1107, 1108, 1109, 1110},
     {30, 25, 20, 15, 10, 5},
     "收(均)",
     BankTest::AtMost},
    {"利(均)>5",
     {1099, 1100, 1101, 1102, 1103, 1104},
     {5, 10, 15, 20, 25, 30},
     "利(均)",
     BankTest::AtLeast},
    {"利(均)<30",
     {1075, 1076, 1077, 1078, 1079, 1080},
     {30, 25, 20, 15, 10, 5},
     "利(均)",
     BankTest::AtMost},
    {"资(均)>5",
     {1158, 1159, 1160, 1161, 1162, 1163},
     {5, 10, 15, 20, 25, 30},
     "资(均)",
     BankTest::AtLeast},
    {"资(均)<30",
     {1164, 1165, 1166, 1167, 1168, 1169},
     {30, 25, 20, 15, 10, 5},
     "资(均)",
     BankTest::AtMost},
    {"ROE(均)>10",
     {1332, 1137, 1138, 1340, 1178, 1179},
     {10, 15, 20, 25, 30, 35},
     "ROE(均)",
     BankTest::AtLeast},
    {"ROE(均)<30",
     {1181, 1342, 1182, 1183, 1184, 1185},
     {30, 20, 15, 10, 5, 0},
     "ROE(均)",
     BankTest::AtMost},
    {"ROE>10",
     {1335, 1148, 1149, 1150, 1151, 1152},
     {10, 15, 20, 25, 30, 35},
     "ROE",
     BankTest::AtLeast},
    {"ROE<30",
     {1145, 1146, 1147, 1141, 1337, 1341},
     {30, 20, 15, 10, 5, 0},
     "ROE",
     BankTest::AtMost},
    {"PE<60",
     {1081, 1084, 1085, 1086, 1087, 1088},
     {60, 40, 30, 20, 15, 10},
     "PE",
     BankTest::PeWindow},
    {"PE>10",
     {1120, 1121, 1122, 1123, 1124, 1125},
     {10, 15, 20, 30, 40, 60},
     "PE",
     BankTest::AtLeast},
    {"PB<6", {1091, 1092, 1093, 1094, 1095, 1096}, {6, 5, 4, 3, 2, 1}, "PB", BankTest::PbWindow},
    {"PB>1", {1126, 1127, 1128, 1129, 1130, 1131}, {1, 2, 3, 4, 5, 6}, "PB", BankTest::AtLeast},
    {"上市年数>2",
     {1333, 1336, 1139, 1339, 1176, 1177},
     {2, 3, 5, 8, 10, 12},
     "上市日期",
     BankTest::ListedBefore},
    {"毛利率>10",
     {1111, 1112, 1113, 1114, 1115, 1116},
     {10, 20, 30, 40, 60, 80},
     "毛利率",
     BankTest::AtLeast},
    {"负债率<80",
     {1153, 1154, 1155, 1156, 1338, 1157},
     {80, 70, 60, 50, 40, 30},
     "负债率",
     BankTest::AtMost},
    {"相对强度>70", {1140, 1334, 1144, 1117, 1119, 1180}, {}, "", BankTest::NotEvaluated},
    {"季收益同比增长>10%", {1170, 1171, 1172, 1173, 1174, 1175}, {}, "", BankTest::NotEvaluated},
    {"PEG<1.5", {1186, 1187, 1188, 1189, 1190, 1191}, {}, "", BankTest::NotEvaluated},
}};

const std::array<CheckSpec, kCheckCount> kChecks = {{
    {'A', "PE小于均值", 1562},
    {'B', "PB小于均值", 1563},
    {'C', "收入上升", 1567},
    {'D', "利润上升", 1568},
    {'E', "平均ROE>8%", 1566},
    {'F', "PE为市场平均的40-60%", 1565},
    {'G', "五年利润增长率大于7%, 小于25%,且不得亏损", 1564},
}};

namespace {

// A missing field reads as 0, so it fails AtLeast for a positive threshold but passes AtMost.
float Cell(const Row& row, int index) {
  return index >= 0 && static_cast<std::size_t>(index) < row.size()
             ? static_cast<float>(ReadDouble(row[static_cast<std::size_t>(index)]))
             : 0.0f;
}

// One criterion's test of one row: true when the row stays.
using RowTest = std::function<bool(const Row&)>;

RowTest BankTestFor(const BankSpec& bank, int selection, const CriteriaContext& context,
                    Prompter& prompter) {
  // The caller guarantees that selection is between 0 and 5.
  const float t = bank.thresholds[static_cast<std::size_t>(selection)];
  const int field = FieldIndex(bank.field, true, prompter);
  switch (bank.test) {
    case BankTest::AtLeast:
      return [=](const Row& r) { return Cell(r, field) >= t; };
    case BankTest::AtMost:
      return [=](const Row& r) { return Cell(r, field) <= t; };
    case BankTest::PeWindow:
      return [=](const Row& r) {
        const float v = Cell(r, field);
        return v >= 1.0f && v <= t;
      };
    case BankTest::PbWindow:
      return [=](const Row& r) {
        const float v = Cell(r, field);
        return v >= 0.4f && v <= t;
      };
    case BankTest::ListedBefore: {
      // The cut-off is today minus t × 365 days: for t = 3, 1095 days back. Comparing dates as
      // text works because "%Y-%m-%d" sorts in date order.
      const std::string cutOff =
          DateText(context.today - std::chrono::days(static_cast<int>(t) * 365));
      // An empty listing date compares lowest and stays.
      return [=](const Row& r) {
        const bool has = field >= 0 && static_cast<std::size_t>(field) < r.size();
        return !has || r[static_cast<std::size_t>(field)] <= cutOff;
      };
    }
    case BankTest::NotEvaluated:
      break;
  }
  // NotEvaluated gives an empty function, which the add in ApplyCriteria drops.
  return {};
}

// The current value below its mean over yearly slots 0 to 8.
RowTest BelowMean(const char* name, Prompter& prompter) {
  const int scalar = FieldIndex(name, true, prompter);
  const int yearly = FieldIndex(name, false, prompter);
  return [=](const Row& r) {
    float sum = 0;
    // Nine yearly slots are averaged: with a mean of 15, a PE of 12 passes while 0 or a negative
    // PE fails the 0.1 floor.
    for (int slot = 0; slot < 9; ++slot) sum += Cell(r, yearly + slot);
    const float mean = sum * (1.0f / 9.0f);
    const float p = Cell(r, scalar);
    return p >= 0.1f && p <= mean && mean >= 0.1f;
  };
}

// The seven newest years of a yearly field, R0 = slot 9 (the data year) back to R6 = slot 3,
// all positive.
bool SevenPositive(const Row& r, int yearly, std::array<float, 7>& values) {
  for (int k = 0; k < 7; ++k) {
    values[static_cast<std::size_t>(k)] = Cell(r, yearly + kYearSlots - 1 - k);
    if (values[static_cast<std::size_t>(k)] <= 0) return false;
  }
  return true;
}

// Every year's growth over the year before at least 10 %.
RowTest Rising(const char* name, Prompter& prompter) {
  const int yearly = FieldIndex(name, false, prompter);
  return [=](const Row& r) {
    std::array<float, 7> v{};
    if (!SevenPositive(r, yearly, v)) return false;
    for (std::size_t k = 0; k < 6; ++k) {
      // Growth is measured against the older year: 110 after 100 gives 0.1 and passes, while 109
      // fails.
      if ((v[k] - v[k + 1]) / v[k + 1] < 0.1f) return false;
    }
    return true;
  };
}

RowTest SteadyProfitGrowth(Prompter& prompter) {
  const int yearly = FieldIndex("净利润", false, prompter);
  return [=](const Row& r) {
    std::array<float, 7> v{};
    if (!SevenPositive(r, yearly, v)) return false;
    float sum = 0;
    for (std::size_t k = 0; k < 6; ++k) {
      const float growth = (v[k] - v[k + 1]) / v[k + 1];
      if (growth < 0.05f) return false;
      sum += growth;
    }
    // Six growths of 10 % each sum to 0.6, and 0.6 × 0.2 = 0.12 passes. The seventh root of the
    // newest over the oldest value must also reach 0.07.
    return sum * 0.2f >= 0.07f && std::pow(v[0] / v[6], 1.0f / 7.0f) >= 0.07f;
  };
}

}  // namespace

MarketPe CurrentMarketPe(const Table& marketFigures) {
  const auto current = [&](std::size_t row) {
    return row < marketFigures.size() && marketFigures[row].size() >= 2
               ? std::string(marketFigures[row][1])
               : std::string();
  };
  MarketPe pe{current(0)};
  // The figure at kIndexMarketRows is used only when the first row's is empty, and it is marked as
  // computed; if both are empty, the text stays empty and unmarked.
  if (pe.text.empty() && !current(kIndexMarketRows).empty()) {
    pe = {current(kIndexMarketRows), true};
  }
  return pe;
}

std::string ApplyCriteria(Table& rows, const CriteriaState& state, const CriteriaContext& context,
                          Prompter& prompter) {
  // The active criteria in their fixed order; each row then meets them in turn until one fails,
  // so it is read once while its cells are at hand.
  std::vector<RowTest> tests;
  const auto add = [&](RowTest test) {
    if (test) tests.push_back(std::move(test));
  };
  const auto bank = [&](int number) {
    const int selection = state.banks[static_cast<std::size_t>(number - 1)];
    // Any selection outside 0 to 5, such as −1, means the bank is off.
    if (selection >= 0 && selection <= 5) {
      add(BankTestFor(kBanks[static_cast<std::size_t>(number - 1)], selection, context, prompter));
    }
  };
  const auto on = [&](char letter) {
    return state.checks[static_cast<std::size_t>(letter - 'A')] != 0;
  };

  // Test order only decides which test fails first; a row must pass all of them to stay.
  for (int number = 1; number <= 15; ++number) bank(number);
  if (on('A')) add(BelowMean("PE", prompter));
  if (on('B')) add(BelowMean("PB", prompter));
  if (on('C')) add(Rising("主营收入", prompter));
  if (on('D')) add(Rising("净利润", prompter));
  if (on('E')) {
    // The stock table's average ROE.
    const int field = FieldIndex("ROE(均)", true, prompter);
    add([=](const Row& r) { return Cell(r, field) >= 8.0f; });
  }
  std::string captionF;
  if (on('F')) {
    const std::string& mText = context.marketPe;
    captionF = std::string("PE为市场平均的40-60%  ") + mText;
    if (context.marketPeComputed) captionF += " (全部股票计算)";
    // Without a market PE no stock can pass: the caption says why.
    if (mText.empty()) captionF += "(没有市场 PE: 请先刷新数据)";
    const auto m = static_cast<float>(ReadDouble(mText));
    const int field = FieldIndex("PE", true, prompter);
    // With m = 20, the test keeps PE from 0.1 up to 12.
    add([=](const Row& r) { return Cell(r, field) >= 0.1f && Cell(r, field) <= 0.6f * m; });
  }
  bank(16);
  bank(17);
  if (on('G')) add(SteadyProfitGrowth(prompter));

  // Failing rows go; the others keep their order.
  const auto fails = [&](const Row& row) {
    return std::any_of(tests.begin(), tests.end(), [&](const RowTest& test) { return !test(row); });
  };
  // With no active tests, any_of is false and every row stays.
  rows.erase(std::remove_if(rows.begin(), rows.end(), fails), rows.end());
  // The caption stays empty unless check F is on.
  return captionF;
}

std::string DescribeCriteria(const CriteriaState& state) {
  std::string text;
  const auto add = [&text](const std::string& part) { text += (text.empty() ? "" : "; ") + part; };
  for (int b = 0; b < kEvaluatedBanks; ++b) {
    const int selection = state.banks[static_cast<std::size_t>(b)];
    if (selection < 0 || selection > 5) continue;
    const BankSpec& bank = kBanks[static_cast<std::size_t>(b)];
    // "%g" prints a threshold of 5 as "5", not "5.000000".
    const std::string t = Format("%g", bank.thresholds[static_cast<std::size_t>(selection)]);
    switch (bank.test) {
      case BankTest::AtLeast:
        add(std::string(bank.field) + " ≥ " + t);
        break;
      case BankTest::AtMost:
        add(std::string(bank.field) + " ≤ " + t);
        break;
      case BankTest::PeWindow:
        add("1 ≤ " + std::string(bank.field) + " ≤ " + t);
        break;
      case BankTest::PbWindow:
        add("0.4 ≤ " + std::string(bank.field) + " ≤ " + t);
        break;
      case BankTest::ListedBefore:
        add("上市满 " + t + " 年");
        break;
      case BankTest::NotEvaluated:
        break;
    }
  }
  for (std::size_t c = 0; c < kCheckCount; ++c) {
    if (state.checks[c] != 0) add(kChecks[c].caption);
  }
  // With no active bank or check, the text is "没有条件".
  return text.empty() ? "没有条件" : text;
}

}  // namespace quillon
