#pragma once

#include <QDialog>
#include <filesystem>

#include "core/base/prompter.h"
#include "core/history/price_store.h"
#include "core/lists/report_list.h"
#include "core/studies/yearly_returns.h"
#include "gui/ui/report_list_view.h"

namespace quillon {

// "走势跟踪": each year's price change of the index and the result rows, with their average.
class CTrendTrackDlg final : public QDialog {
  Q_OBJECT
 public:
  // The rows of YearlyReturns under the columns of its years; `cancelled`: the run was stopped
  // and the rows are those it reached.
  CTrendTrackDlg(Table rows, const DataYears& years, ReportSortState& sort,
                 QWidget* parent = nullptr, bool cancelled = false);
  ~CTrendTrackDlg() override;

  CReportListView& list() { return *view_; }

 private:
  ReportList rows_;
  CReportListView* view_;
};

}  // namespace quillon
