#include "core/fundamentals/market_panel.h"

#include "core/base/format.h"
#include "core/fundamentals/market_selection.h"

namespace quillon {

const std::vector<MarketPanel::Choice>& MarketPanel::Indicators() {
  static const std::vector<Choice> choices = {
      {0, "全部", "all"}, {1, "pe", "pe"}, {2, "pb", "pb"}, {4, "roe", "roe"}};
  return choices;
}

const std::vector<MarketPanel::Choice>& MarketPanel::Indexes() {
  static const std::vector<Choice> choices = {{0, "全部", "all"},
                                              {1, "沪深300", "hs300"},
                                              {2, "上证Ａ股", "sha"},
                                              {5, "深证成指", "szcomp"},
                                              {7, "全部股票", "market"}};
  return choices;
}

MarketPanel::MarketPanel(DataTables& tables, TableLocks& locks, Prompter& prompter, int dataYear)
    : tables_(tables), locks_(locks), prompter_(prompter) {
  list_.setHeadings(MarketColumnSpec(dataYear));
  refill();
}

void MarketPanel::choose(int indicator, int index) {
  indicator_ = indicator;
  index_ = index;
  refill();
}

void MarketPanel::refill() {
  // Before any figures are loaded the list stays empty and the count keeps its text.
  if (tables_.marketFigures.empty()) return;
  {
    TableLock lock = locks_.acquire(kMarketFiguresLock);
    list_.rows() = SelectMarketRows(tables_.marketFigures, indicator_, index_);
  }
  list_.forgetSortOrder();
  countLabel_ = Format("数量:%d", static_cast<int>(list_.size()));
  if (!HasIndexFigures(tables_.marketFigures)) countLabel_ += "  (没有指数数据)";
}

void MarketPanel::takeOverNewData(int dataYear) {
  // New data may come with a new data year.
  list_.replaceHeadings(MarketColumnSpec(dataYear));
  {
    TableLock lock = locks_.acquire(kMarketReplaceLock);
    tables_.marketFigures = std::move(tables_.stagingMarket);
    tables_.stagingMarket.clear();
  }
  prompter_.flash("数据已从服务器更新.");
  refill();
}

}  // namespace quillon
