#pragma once

#include <string>
#include <vector>

#include "core/base/prompter.h"
#include "core/data/data_tables.h"
#include "core/data/table_lock.h"
#include "core/lists/report_list.h"

namespace quillon {

// The market valuation panel without its widgets: the two choices, the rows they select from
// the market figures, the count label, and the take-over of new figures from a refresh.
class MarketPanel {
 public:
  // One offered choice: the panel's value, the radio's caption and the command line's name.
  struct Choice {
    int value;
    const char* caption;
    const char* name;
  };
  // 全部, pe, pb, roe (3 "profitgrow" is not offered).
  static const std::vector<Choice>& Indicators();
  // 全部, 沪深300, 上证Ａ股, 深证成指 (3, 4 and 6 are not offered).
  static const std::vector<Choice>& Indexes();

  MarketPanel(DataTables& tables, TableLocks& locks, Prompter& prompter, int dataYear);

  ReportList& list() { return list_; }
  int indicator() const { return indicator_; }
  int index() const { return index_; }
  const std::string& countLabel() const { return countLabel_; }

  // A radio click: the rows of the chosen indicator and index, under the figures' lock.
  void choose(int indicator, int index);
  // The refresh's notification: the new figures replace the old ones, then the rows again.
  void takeOverNewData(int dataYear);

 private:
  void refill();

  DataTables& tables_;
  TableLocks& locks_;
  Prompter& prompter_;
  ReportList list_;
  int indicator_ = 0;
  int index_ = 0;
  std::string countLabel_ = "数量:0";
};

}  // namespace quillon
