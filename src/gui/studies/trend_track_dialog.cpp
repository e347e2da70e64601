#include "gui/studies/trend_track_dialog.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quillon {

CTrendTrackDlg::CTrendTrackDlg(Table rows, const DataYears& years, ReportSortState& sort,
                               QWidget* parent, bool cancelled)
    : QDialog(parent) {
  setObjectName("dialog402");
  // A cancelled run shows the stocks it reached, and says that is all it is.
  setWindowTitle(cancelled ? "走势跟踪 (已取消)" : "走势跟踪");
  rows_.setHeadings(YearlyReturnsColumnSpec(years));
  rows_.rows() = std::move(rows);
  view_ = new CReportListView(rows_, sort, "302", this);
  view_->setObjectName("id1325");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  if (cancelled) {
    auto* note = new QLabel("已取消: 列表只有取消前算完的股票, 平均行也只是它们的平均。", this);
    note->setObjectName("cancelled");
    layout->addWidget(note);
  }
  layout->addWidget(view_);
  view_->rowsChanged();
  // Over the main window, as wide and high as it is.
  if (parent != nullptr) setGeometry(parent->window()->geometry().adjusted(0, 4, 0, -4));
}

// The list goes first: it saves its widths while its rows are still there.
CTrendTrackDlg::~CTrendTrackDlg() { delete view_; }

}  // namespace quillon
