/*
 * Shows a finished rotation backtest. The month rows from RotationMonthRows fill the owned
 * ReportList, a CReportListView shows them with the dialog's own sort state, and a label holds the
 * year's total. A journal button appears only when the result says a report was written.
 */
#include "gui/studies/rotation_months_dialog.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillon {

CRotationMonthsDlg::CRotationMonthsDlg(const RotationResult& result, int year, Prompter& prompter,
                                       QWidget* parent)
    : QDialog(parent) {
  setObjectName("rotationSummary");
  setWindowTitle(QString("%1 年的按月轮动").arg(year));
  rows_.setHeadings(kRotationMonthColumnSpec);
  rows_.rows() = RotationMonthRows(result);
  view_ = new CReportListView(rows_, sort_, "rotationMonths", this);
  view_->setObjectName("months");
  total_ = new QLabel(QString::fromStdString(RotationTotalText(result)), this);
  total_->setObjectName("total");
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  if (result.reportWritten) {
    QPushButton* journal = buttons->addButton("交易流水", QDialogButtonBox::ActionRole);
    journal->setObjectName("journal");
    const std::string report = result.report.string();
    // The report path is copied into the lambda, but the prompter is captured by reference and
    // must outlive the dialog.
    connect(journal, &QPushButton::clicked, this,
            [&prompter, report] { prompter.showText(report, "月度轮动的交易流水"); });
  }
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(view_, 1);
  layout->addWidget(total_);
  layout->addWidget(buttons);
  // Called after the rows are filled so the view picks them up.
  view_->rowsChanged();
  resize(360, 480);
}

// The list goes first: it saves its widths while its rows are still there.
CRotationMonthsDlg::~CRotationMonthsDlg() { delete view_; }

}  // namespace quillon
