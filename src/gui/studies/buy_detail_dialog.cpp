/*
 * Edits one BuyDetail in a modal dialog: a code field that takes only digits and a calendar date
 * field, both filled from the initial record. OK stays disabled until the code has six digits. Ask
 * creates the dialog on the stack and runs it with exec. On acceptance it reads the fields back
 * through detail(), which writes the date in the same yyyy-MM-dd form it was parsed from.
 */
#include "gui/studies/buy_detail_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace quillon {

CBuyDetailDlg::CBuyDetailDlg(const BuyDetail& initial, bool codeEditable, QWidget* parent)
    : QDialog(parent) {
  setObjectName("dialog400");
  setWindowTitle("Buy Detail");
  code_ = new QLineEdit(QString::fromStdString(initial.code), this);
  code_->setObjectName("id1144");
  // The validator admits at most six digits, so checkCode can test completeness by length alone.
  code_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,6}"), code_));
  // A locked code still gates OK, so a locked code shorter than six digits leaves only Cancel.
  code_->setEnabled(codeEditable);
  date_ = new QDateEdit(this);
  date_->setObjectName("id1504");
  date_->setCalendarPopup(true);
  date_->setDisplayFormat("yyyy-MM-dd");
  const QDate day = QDate::fromString(QString::fromStdString(initial.date), "yyyy-MM-dd");
  // An empty initial date, or one that does not parse as yyyy-MM-dd, falls back to today.
  date_->setDate(day.isValid() ? day : QDate::currentDate());
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  // A code is six digits; OK waits for them.
  const auto checkCode = [this, buttons] {
    buttons->button(QDialogButtonBox::Ok)->setEnabled(code_->text().size() == 6);
  };
  connect(code_, &QLineEdit::textChanged, this, checkCode);
  // Run once here because textChanged fires only on later edits; a blank initial code starts with
  // OK disabled.
  checkCode();
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QFormLayout(this);
  layout->addRow("代码", code_);
  layout->addRow("日期", date_);
  layout->addRow(buttons);
}

BuyDetail CBuyDetailDlg::detail() const {
  return {code_->text().toStdString(), date_->date().toString("yyyy-MM-dd").toStdString()};
}

std::optional<BuyDetail> CBuyDetailDlg::Ask(QWidget* parent, const BuyDetail& initial,
                                            bool codeEditable) {
  CBuyDetailDlg dialog(initial, codeEditable, parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.detail();
}

}  // namespace quillon
