#pragma once

#include <QDialog>
#include <functional>

#include "core/base/prompter.h"
#include "core/fundamentals/stock_detail_view.h"
#include "gui/ui/report_list_view.h"

namespace quillon {

// "详细资料": one stock's ten years. Up and Down move the highlighted row (wrapping), Left and
// Right step to the previous or next stock of the screening panel's list.
class CStockDetailDlg final : public QDialog {
  Q_OBJECT
 public:
  // step(forward) gives the code to show next, or nothing.
  // The stock table it reads, the data year its columns are titled from, the report lists'
  // shared sort state (for the list widget; the detail sorts on its own).
  CStockDetailDlg(const Table& stockTable, int dataYear, ReportSortState& sort, Prompter& prompter,
                  std::function<std::optional<std::string>(bool forward)> step,
                  QWidget* parent = nullptr);
  ~CStockDetailDlg() override;

  void ShowStock(const std::string& code);
  StockDetailView& detailView() { return detail_; }
  CReportListView& list() { return *view_; }
  int mode = 0;  // the screening panel's universe when it last showed a stock here

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  bool handleKey(int key);

  std::function<std::optional<std::string>(bool)> step_;
  StockDetailView detail_;
  CReportListView* view_;
  std::vector<int> savedWidths_;
  bool widthsFitted_ = false;
};

}  // namespace quillon
