#pragma once

#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <optional>

#include "core/studies/week52_top_panel.h"

namespace quillon {

// "Buy Detail": a code and a date for the buy record. The code can be locked when the stock is
// already chosen.
class CBuyDetailDlg final : public QDialog {
  Q_OBJECT
 public:
  CBuyDetailDlg(const BuyDetail& initial, bool codeEditable, QWidget* parent = nullptr);

  BuyDetail detail() const;
  QLineEdit& code() { return *code_; }
  QDateEdit& date() { return *date_; }

  // Shows the dialog; the code and date on OK, nothing on Cancel.
  static std::optional<BuyDetail> Ask(QWidget* parent, const BuyDetail& initial, bool codeEditable);

 private:
  QLineEdit* code_;
  QDateEdit* date_;
};

}  // namespace quillon
