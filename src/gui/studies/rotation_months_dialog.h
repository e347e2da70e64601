#pragma once

#include <QDialog>
#include <QLabel>

#include "core/lists/report_list.h"
#include "core/studies/rotation_backtest.h"
#include "gui/ui/report_list_view.h"

namespace quillon {

// The rotation's answer: a row per month with the money's growth over it, the year's growth
// below, and the trade journal one button away (shown inside the program).
class CRotationMonthsDlg final : public QDialog {
  Q_OBJECT
 public:
  CRotationMonthsDlg(const RotationResult& result, int year, Prompter& prompter,
                     QWidget* parent = nullptr);
  ~CRotationMonthsDlg() override;

  CReportListView& list() { return *view_; }
  QString total() const { return total_->text(); }

 private:
  ReportList rows_;
  ReportSortState sort_;
  CReportListView* view_;
  QLabel* total_;
};

}  // namespace quillon
