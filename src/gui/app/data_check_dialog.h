#pragma once

#include <QDialog>
#include <QLabel>
#include <string>

#include "core/import/data_check.h"
#include "core/lists/report_list.h"
#include "gui/ui/report_list_view.h"

namespace quillon {

// "数据检查": the findings of the data check in a list (Ctrl+C copies it, the context menu saves
// it as CSV), their count per check above it.
class CDataCheckDlg final : public QDialog {
  Q_OBJECT
 public:
  CDataCheckDlg(const std::vector<DataFinding>& findings, const std::string& summary,
                ReportSortState& sort, QWidget* parent = nullptr);
  ~CDataCheckDlg() override;

  CReportListView& list() { return *view_; }
  QString summary() const { return summary_->text(); }

 private:
  PlainSortableList rows_;
  CReportListView* view_;
  QLabel* summary_;
};

}  // namespace quillon
