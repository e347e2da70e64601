#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "core/base/prompter.h"
#include "core/data/table.h"
#include "core/db/app_database.h"
#include "core/history/terminal_paths.h"
#include "core/lists/report_list.h"
#include "core/positions/stake_rows.h"

namespace quillon {

// The lock-up periods offered, each a year more than the one before.
inline constexpr const char* kStakePeriods[] = {"无",     "12个月", "24个月",
                                                "36个月", "48个月", "60个月"};

// The fields of the paired positions panel, all text but the investment date.
struct StakeForm {
  std::string parentCode, parentName, parentPrice, parentValue;
  std::string childCode, childName, shares, amount, dayPrice, perSharePrice, expiry;
  std::chrono::sys_days date{};
  int period = 0;  // the index in kStakePeriods
};

// What the paired positions panel shows and does: the stakes a listed parent holds in other
// listed companies (stockchild), each valued from the positions export, with their totals. A
// database error is shown with its own text and the panel goes on with what it has.
class PairedPositions {
 public:
  PairedPositions(AppDatabase& database, const Table& stockTable, TerminalFolders folders,
                  Prompter& prompter, std::chrono::sys_days today);

  StakeForm& form() { return form_; }
  // The parents that hold stakes, sorted; nothing when the query failed (the error is shown).
  std::optional<std::vector<std::string>> parents();

  // A code typed or chosen: the fields of a stock found in the stock table (first match); a code
  // not there leaves them as they were.
  void lookUpParent(const std::string& code);
  void lookUpChild(const std::string& code);
  // The amount or the share count changed: the price per share.
  void amountsChanged();
  // The investment date changed: the child's close that day from its day file (a missing file
  // leaves the price as it was), and the expiry from the period.
  void setDate(std::chrono::sys_days date);
  void choosePeriod(int period);

  // "添加": "资料不全" when a field is missing; true when the stake was written.
  bool add();
  // Lists the parent's stakes with their totals; false when the query failed.
  bool chooseParent(const std::string& code);
  // Each asks "提醒!!! 是否删除?" first; a row is one of the stake list as it stands (sorted or
  // not).
  bool deleteParent(const std::string& code);
  bool deleteStake(std::size_t row);
  // The stake with the row key, wherever it is listed.
  bool deleteStakeWithId(std::int64_t id);
  // Whether a stake has the id; database failures are DatabaseError.
  bool hasStake(std::int64_t id);
  // Loads a listed stake's child fields and date into the form.
  void clickStake(std::size_t row);

  // The stakes in the order the database gave them, and the stake list on screen.
  const std::vector<StakeRow>& rows() const { return rows_; }
  ReportList& list() { return list_; }
  const StakeTotals& totals() const { return totals_; }

 private:
  std::int64_t idAt(std::size_t row) const;
  // Runs a statement of the panel; a database error is shown and gives false.
  template <typename Work>
  bool reported(Work&& work);

  AppDatabase& database_;
  const Table& stockTable_;
  TerminalFolders folders_;
  Prompter& prompter_;
  StakeForm form_;
  std::string parent_;
  std::vector<StakeRow> rows_;
  ReportList list_;
  StakeTotals totals_;
};

}  // namespace quillon
