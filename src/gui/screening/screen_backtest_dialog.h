#pragma once

#include <QDialog>
#include <QLabel>
#include <vector>

#include "core/backtest/screen_backtest.h"
#include "core/lists/report_list.h"
#include "gui/ui/chart_control.h"
#include "gui/ui/report_list_view.h"

namespace quillon {

// "筛选回测": the year table of a screen's replay (Ctrl+C copies it, the context menu saves it
// as CSV), the summary, and two charts: each year's return of the screen, the index and all
// stocks as bars, and their compound value as lines.
class CScreenBacktestDlg final : public QDialog {
  Q_OBJECT
 public:
  // `criteria`: what was replayed, in words (BacktestCriteriaText).
  CScreenBacktestDlg(const std::vector<BacktestYear>& years, const std::string& criteria,
                     ReportSortState& sort, QWidget* parent = nullptr);
  ~CScreenBacktestDlg() override;

  CReportListView& list() { return *view_; }
  CChartControl& returns() { return *returns_; }
  CChartControl& compound() { return *compound_; }
  QString summary() const { return summary_->text(); }
  QString criteria() const { return criteria_->text(); }

 private:
  ReportList rows_;
  CReportListView* view_;
  QLabel* criteria_;
  QLabel* summary_;
  CChartControl* returns_;
  CChartControl* compound_;
};

}  // namespace quillon
