#pragma once

#include <QButtonGroup>
#include <QLabel>
#include <QWidget>

#include "core/base/prompter.h"
#include "core/fundamentals/market_panel.h"
#include "gui/ui/report_list_view.h"

namespace quillon {

// "指数分析": the nine market valuation rows, narrowed by indicator and by index; the widgets of
// a MarketPanel.
class CMarketAvgDlg final : public QWidget {
  Q_OBJECT
 public:
  // The tables and locks of the market figures, the data year its columns are titled from, the
  // report lists' shared sort state.
  CMarketAvgDlg(DataTables& tables, TableLocks& locks, int dataYear, ReportSortState& sort,
                Prompter& prompter, QWidget* parent = nullptr);
  ~CMarketAvgDlg() override;

  void refill();
  // The start-up worker's notification: the new figures replace the old ones.
  void takeOverNewData(int dataYear);
  CReportListView& list() { return *view_; }
  QButtonGroup& indicators() { return *indicators_; }
  QButtonGroup& indexes() { return *indexes_; }
  QString countText() const { return count_->text(); }

 private:
  void showRows();

  MarketPanel panel_;
  CReportListView* view_;
  QButtonGroup* indicators_;
  QButtonGroup* indexes_;
  QLabel* count_;
};

}  // namespace quillon
