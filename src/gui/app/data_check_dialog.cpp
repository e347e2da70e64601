#include "gui/app/data_check_dialog.h"

#include <QVBoxLayout>

namespace quillon {

CDataCheckDlg::CDataCheckDlg(const std::vector<DataFinding>& findings, const std::string& summary,
                             ReportSortState& sort, QWidget* parent)
    : QDialog(parent) {
  setObjectName("dataCheck");
  setWindowTitle("数据检查");
  rows_.setHeadings(kDataCheckColumnSpec);
  rows_.rows() = DataFindingRows(findings);
  summary_ = new QLabel(QString::fromStdString(summary), this);
  summary_->setObjectName("summary");
  summary_->setWordWrap(true);
  summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  view_ = new CReportListView(rows_, sort, "dataCheck", this);
  view_->setObjectName("findings");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(summary_);
  layout->addWidget(view_, 1);
  view_->rowsChanged();
  if (parent != nullptr) setGeometry(parent->window()->geometry().adjusted(40, 40, -40, -40));
}

// The list goes first: it saves its widths while its rows are still there.
CDataCheckDlg::~CDataCheckDlg() { delete view_; }

}  // namespace quillon
