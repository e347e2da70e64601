#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "core/base/data_years.h"
#include "core/base/prompter.h"
#include "core/data/stock_ref.h"
#include "core/lists/report_list.h"
#include "core/screening/criteria.h"
#include "core/screening/own_stocks.h"
#include "core/state/app_state.h"

namespace quillon {

// The screening panel without its widgets: the four result lists, the search text, the
// criteria, the selections and the count label, with every operation the panel offers. The
// desktop panel shows it; the command line and the tests drive it.
class ScreeningPanel {
 public:
  ScreeningPanel(AppState& state, Prompter& prompter);

  static std::string StockListColumnSpec(const std::string& dataYearText);
  // The industry lists' columns: their yearly titles in two digits, from four (five for the
  // boards) years before the data year back to nine before it ("ROE08" … "ROE03" for 2012).
  static std::string IndustryListColumnSpec(const DataYears& years);
  static std::string IndustryBoardListColumnSpec(const DataYears& years);
  static const char* const kOwnListColumnSpec;
  // The "过滤前" choices; item 0 does nothing.
  static const std::vector<std::string>& CutItems();

  ReportList& stockList() { return stockList_; }
  ReportList& industryList() { return industryList_; }
  ReportList& industryBoardList() { return industryBoardList_; }
  ReportList& ownList() { return ownList_; }
  // The list of the current universe; none for 权证.
  ReportList* currentList();

  // What the research tools work on: the stocks of the own list while it is shown, else of the
  // stock list, in the list's order; and the first of them selected, if any.
  std::vector<StockRef> resultStocks();
  std::optional<StockRef> selectedResultStock();

  // The search box's text; a query trims it.
  const std::string& searchText() const { return searchText_; }
  void setSearchText(std::string text) { searchText_ = std::move(text); }

  // What the user chose: banks, check boxes and universe. Setting them applies nothing yet.
  const CriteriaState& criteria() const { return criteria_; }
  void setCriteria(const CriteriaState& criteria) { criteria_ = criteria; }
  void setBank(std::size_t bank, int selection) { criteria_.banks.at(bank) = selection; }
  void setCheck(std::size_t check, bool on) { criteria_.checks.at(check) = on ? 1 : 0; }

  // Selected rows (indexes, ascending) of each list (权证 shares 自选股's). Whatever shows the
  // panel shows these: a list whose rows change loses its selection here too.
  const std::vector<std::size_t>& selection(Universe universe) const;
  void select(Universe universe, std::vector<std::size_t> rows);

  Universe universe() const { return criteria_.universe; }
  const std::string& countLabel() const { return countLabel_; }
  const std::string& checkCaptionF() const { return checkCaptionF_; }
  // "加入自选股": in the 股票 universe with a stock row selected.
  bool addOwnEnabled() const;
  // "删除": a stock row selected in 股票, an own-stock row in 自选股; nothing elsewhere.
  bool deleteEnabled() const;

  void FillStockList(const std::string& industry);
  void FillIndustryList();
  void FillOwnList();
  // A study's hand-back: the stock list anew, keeping the rows of the given codes; nothing
  // handed back leaves the list as it was.
  void narrowStockList(const std::vector<std::string>& codes);
  // "查询" or Enter: refills the list of the universe from its table.
  void query();
  void ApplyCriteria(std::chrono::sys_days today);
  void resetCriteria() { criteria_.reset(); }
  void changeUniverse(Universe next);
  // "过滤前": keeps the first N rows of the current list, N from the item's text.
  void cutToItem(std::size_t item);
  void cutToFirst(std::size_t count);

  // A click in the stock list: remembers the code in CurrentCode and updates the buttons.
  void clickStockList();
  // "删除": a stock-list row without asking, own stocks after a confirmation.
  OwnStockChange deleteSelected();
  // "加入自选股": the selected stock-list rows, picked at the given time.
  OwnStockChange addToOwnStocks(const std::string& pickTime);
  // "从文件读取" and "保存为文件"; the path is the one the file dialog gave (".pro" is added
  // when the name does not end with it).
  bool loadProject(const std::filesystem::path& file, std::chrono::sys_days today);
  bool saveProject(const std::filesystem::path& chosen);
  // The start-up worker's data-updated notification.
  void dataUpdated();
  // New industry rows (an import of the industry averages): handed over, and the industry list
  // filled anew now or when it is next shown.
  void industriesUpdated();

  // Double clicks.
  void doubleClickStockList(std::size_t column);
  void doubleClickIndustryList();
  void doubleClickOwnList();

 private:
  // The titles of the lists that name years, from the data year.
  void setYearHeadings();
  ReportList& resultList();
  std::vector<std::size_t>& selected(Universe universe);
  void showCount(std::size_t count);

  AppState& state_;
  Prompter& prompter_;
  OwnStocks ownStocks_;
  ReportList stockList_, industryList_, industryBoardList_, ownList_;
  std::string searchText_;
  CriteriaState criteria_;
  std::vector<std::size_t> stockSelection_, industrySelection_, industryBoardSelection_,
      ownSelection_;
  std::string countLabel_ = "数量:0";
  std::string checkCaptionF_;
};

}  // namespace quillon
