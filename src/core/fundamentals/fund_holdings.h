#pragma once

#include <string>
#include <vector>

#include "core/base/data_years.h"
#include "core/base/prompter.h"
#include "core/db/app_database.h"
#include "core/lists/report_list.h"

namespace quillon {

// The list's columns: the code and the four quarters of the holdings year, newest first
// ("2010四季" … "2010一季" for the data year 2012).
std::string HoldingColumnSpec(const DataYears& years);

// The growth choices of "第四季增长>0": 0, 10, 20, 30, 50 and 100 %.
inline constexpr double kHoldingGrowthThresholds[] = {0.0, 0.1, 0.2, 0.3, 0.5, 1.0};

// One fundholdstock record as the holdings use it.
struct HoldingRecord {
  std::string code;
  std::string date;  // "%Y-%m-%d"
  std::string realcount;
};

// A row per code (five texts: the code, then the holdings at the four quarter ends of the
// holdings year, two before the data year, newest first), from records sorted by code and date
// descending; other dates are ignored.
Table HoldingRows(const std::vector<HoldingRecord>& records, const DataYears& years);

// The fourth quarter's growth: sqrt(Q4 / Q3) - 1, or 0 without a third quarter above 0.
double HoldingGrowth(const Row& row);

// "机构持股": the institutional holdings of the holdings year per stock, narrowed by
// fourth-quarter growth.
class FundHoldings {
 public:
  FundHoldings(AppDatabase& database, Prompter& prompter, const DataYears& years);

  // Reads fundholdstock whole and shows every row; a database error is shown (false).
  bool open();
  ReportList& list() { return list_; }
  std::size_t rowCount() const { return all_.size(); }

  // A growth choice (0 to 5): removes the shown rows that grew no more than its threshold. It
  // narrows what is shown, so a lower threshold after a higher one brings nothing back.
  void chooseGrowth(int choice);
  int growthChoice() const { return choice_; }
  // A double click on the background: no choice, every row again.
  void showAll();
  // "确定": the codes still shown.
  std::vector<std::string> codes() const;

 private:
  AppDatabase& database_;
  Prompter& prompter_;
  DataYears years_;
  Table all_;
  ReportList list_;
  int choice_ = -1;
};

}  // namespace quillon
