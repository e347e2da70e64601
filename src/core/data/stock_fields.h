#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/base/prompter.h"
#include "core/data/stock_ref.h"
#include "core/data/table.h"

namespace quillon {

// A stock row holds 21 scalar fields and then 24 yearly fields of ten year slots each, field by
// field: yearly field f, slot y sits at 21 + f * 10 + y. Slot 9 is the data year.
inline constexpr int kScalarFieldCount = 21;
inline constexpr int kYearlyFieldCount = 24;
inline constexpr int kYearSlots = 10;

inline constexpr std::array<std::string_view, kScalarFieldCount> kScalarFieldNames = {
    "代码",   "证券名称", "法人代表", "行业",   "总股本", "流通",   "市值",
    "网址",   "上市日期", "股价",     "PE",     "ROE",    "PB",     "市销率",
    "负债率", "毛利率",   "ROE(均)",  "收(均)", "利(均)", "资(均)", "*"};

inline constexpr std::array<std::string_view, kYearlyFieldCount> kYearlyFieldNames = {
    "收入增长率", "净利润增长率", "净资产增长率", "ROE",        "PE",         "PB",
    "净利润",     "毛利率",       "资产负债率",   "总资产",     "股东权益",   "每股收益",
    "每股净资产", "主营收入",     "经营费用",     "管理费用",   "财务费用",   "营业利润",
    "营业外收支", "收到的现金",   "经营现金流",   "投资现金流", "筹资现金流", "股价"};

constexpr int YearlyIndex(int field, int slot) {
  return kScalarFieldCount + field * kYearSlots + slot;
}

// The scalar fields by name: their places in a stock row.
enum class StockField : std::size_t {
  Code,
  Name,
  LegalRep,
  Industry,
  TotalShares,
  FloatShares,
  MarketValue,
  Website,
  ListDate,
  Price,
  Pe,
  Roe,
  Pb,
  Ps,
  DebtRatio,
  GrossMargin,
  AvgRoe,
  AvgRevenueGrowth,
  AvgProfitGrowth,
  AvgEquityGrowth,
  Star,
};
constexpr std::size_t At(StockField field) { return static_cast<std::size_t>(field); }

// The yearly fields by name: their places among the 24 (slot 0 of field f is at
// YearlyIndex(f, 0)).
enum class YearlyField : std::size_t {
  RevenueGrowth,
  ProfitGrowth,
  EquityGrowth,
  Roe,
  Pe,
  Pb,
  NetProfit,
  GrossMargin,
  DebtRatio,
  TotalAssets,
  Equity,
  Eps,
  Bvps,
  Revenue,
  SellingExpense,
  AdminExpense,
  FinanceExpense,
  OperatingProfit,
  NonOperating,
  CashReceived,
  OperatingCashFlow,
  InvestingCashFlow,
  FinancingCashFlow,
  Price,
};
constexpr std::size_t At(YearlyField field) { return static_cast<std::size_t>(field); }

// The yearly fields' columns in the database's yearfigures, in the same order.
inline constexpr std::array<std::string_view, kYearlyFieldCount> kYearlyColumnNames = {
    "revenuegrowth", "profitgrowth", "equitygrowth",
    "roe",           "pe",           "pb",
    "netprofit",     "grossmargin",  "debtratio",
    "totalassets",   "equity",       "eps",
    "bvps",          "revenue",      "sellingexp",
    "adminexp",      "financeexp",   "operatingprofit",
    "nonoperating",  "cashreceived", "operatingcf",
    "investingcf",   "financingcf",  "price"};

// The names stand where the titles say.
static_assert(kScalarFieldNames[At(StockField::Industry)] == "行业");
static_assert(kScalarFieldNames[At(StockField::Website)] == "网址");
static_assert(kScalarFieldNames[At(StockField::ListDate)] == "上市日期");
static_assert(kScalarFieldNames[At(StockField::Star)] == "*");
static_assert(kScalarFieldNames.size() == At(StockField::Star) + 1);
static_assert(kYearlyFieldNames[At(YearlyField::Revenue)] == "主营收入");
static_assert(kYearlyFieldNames[At(YearlyField::NetProfit)] == "净利润");
static_assert(kYearlyFieldNames[At(YearlyField::DebtRatio)] == "资产负债率");
static_assert(kYearlyFieldNames[At(YearlyField::Price)] == "股价");
static_assert(kYearlyFieldNames.size() == At(YearlyField::Price) + 1);
static_assert(kYearlyColumnNames[At(YearlyField::Price)] == "price");

// The names of the stock table's stocks by code ("代码" to "证券名称"); the first row of a code
// wins.
using StockNames = std::map<std::string, std::string, std::less<>>;
StockNames StockNamesOf(const Table& stockTable, Prompter& prompter);

// The row index of a field by its title: with the scalar flag among the scalar fields, else the
// index of slot 0 of a yearly field. An unknown name tells the user and gives -1.
int FieldIndex(std::string_view name, bool scalar, Prompter& prompter);

// The first row of the stock table whose "代码" is exactly the code; nullptr when none is.
const Row* FindStock(const Table& stockTable, std::string_view code);

// The code and name of each stock-table row; a missing cell is empty.
std::vector<StockRef> StockRefsOf(const Table& rows, Prompter& prompter);

// FindStock for many codes: one pass over the table, then one step per code. It answers from
// the table it was built on, which must not change while it is used.
class StockIndex {
 public:
  explicit StockIndex(const Table& stockTable);
  explicit StockIndex(Table&&) = delete;  // it would point into rows already gone
  const Row* find(std::string_view code) const;

 private:
  std::unordered_map<std::string_view, const Row*> rows_;
};

}  // namespace quillon
