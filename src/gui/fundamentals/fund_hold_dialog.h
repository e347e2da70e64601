#pragma once

#include <QButtonGroup>
#include <QDialog>

#include "core/fundamentals/fund_holdings.h"
#include "gui/ui/report_list_view.h"

namespace quillon {

// "机构持股": the institutional holdings of the holdings year per stock, narrowed by growth;
// 确定 hands the codes still listed back to the screening panel.
class CFundHoldDlg final : public QDialog {
  Q_OBJECT
 public:
  CFundHoldDlg(AppDatabase& database, Prompter& prompter, ReportSortState& sort,
               const DataYears& years, QWidget* parent = nullptr);
  ~CFundHoldDlg() override;

  FundHoldings& holdings() { return holdings_; }
  CReportListView& list() { return *list_; }
  QButtonGroup& growth() { return *growth_; }
  // The codes 确定 handed back.
  const std::vector<std::string>& codes() const { return codes_; }

  void chooseGrowth(int choice);
  // A double click on the background: no growth choice, every row again.
  void showAll();
  void accept() override;

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  FundHoldings holdings_;
  CReportListView* list_;
  QButtonGroup* growth_;
  std::vector<std::string> codes_;
};

}  // namespace quillon
