#include "core/fundamentals/fund_holdings.h"

#include <cmath>

#include "core/base/numbers.h"
#include "core/db/database_error.h"
#include "core/db/fund_hold_stock_set.h"

namespace quillon {
namespace {

// The column of a quarter end of the year, or 0 for any other date: the date without its "-"s,
// read as a number (so a time after it does not count).
std::size_t QuarterColumn(const std::string& date, int year) {
  std::string digits;
  for (const char c : date) {
    if (c != '-') digits += c;
  }
  const int day = ReadInt(digits) - year * 10000;
  switch (day) {
    case 1231:
      return 1;
    case 930:
      return 2;
    case 630:
      return 3;
    case 331:
      return 4;
    default:
      return 0;
  }
}

}  // namespace

std::string HoldingColumnSpec(const DataYears& years) {
  const std::string year = std::to_string(years.holdingsYear());
  return "代码,100;" + year + "四季,100;" + year + "三季,100;" + year + "二季,100;" + year +
         "一季,100";
}

Table HoldingRows(const std::vector<HoldingRecord>& records, const DataYears& years) {
  Table rows;
  for (const HoldingRecord& record : records) {
    if (rows.empty() || rows.back()[0] != record.code)
      rows.push_back({record.code, "", "", "", ""});
    const std::size_t column = QuarterColumn(record.date, years.holdingsYear());
    if (column != 0) rows.back().set(column, record.realcount);
  }
  return rows;
}

double HoldingGrowth(const Row& row) {
  const double q4 = ReadDouble(row[1]);
  const double q3 = ReadDouble(row[2]);
  return q3 > 0 ? std::sqrt(q4 / q3) - 1 : 0.0;
}

FundHoldings::FundHoldings(AppDatabase& database, Prompter& prompter, const DataYears& years)
    : database_(database), prompter_(prompter), years_(years) {
  list_.setHeadings(HoldingColumnSpec(years));
}

bool FundHoldings::open() {
  std::vector<HoldingRecord> records;
  bool read = true;
  try {
    CFundHoldStockSet holdings(database_);
    holdings.sort = "code,date desc";
    holdings.open();
    for (; !holdings.isEOF(); holdings.moveNext()) {
      records.push_back({holdings.code, holdings.date, holdings.realcount});
    }
    holdings.close();
  } catch (const DatabaseError& error) {
    prompter_.error(error.what());
    read = false;
  }
  all_ = HoldingRows(records, years_);
  showAll();
  return read;
}

void FundHoldings::chooseGrowth(int choice) {
  if (choice < 0 || choice >= static_cast<int>(std::size(kHoldingGrowthThresholds))) return;
  choice_ = choice;
  const double threshold = kHoldingGrowthThresholds[choice];
  Table& rows = list_.rows();
  for (std::size_t i = rows.size(); i-- > 0;) {
    if (HoldingGrowth(rows[i]) <= threshold) rows.erase(rows.begin() + static_cast<long>(i));
  }
}

void FundHoldings::showAll() {
  choice_ = -1;
  list_.rows() = all_;
  list_.forgetSortOrder();
}

std::vector<std::string> FundHoldings::codes() const {
  std::vector<std::string> codes;
  for (const Row& row : list_.rows()) codes.emplace_back(row[0]);
  return codes;
}

}  // namespace quillon
