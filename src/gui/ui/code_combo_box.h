#pragma once

#include <QComboBox>
#include <functional>
#include <string>
#include <vector>

#include "core/data/table.h"

namespace quillon {

// An editable box for a stock code. Dropping it down fills it anew with the codes it is given
// (sorted); choosing an entry or typing reports the text.
class CCodeComboBox final : public QComboBox {
  Q_OBJECT
 public:
  using Codes = std::function<std::vector<std::string>()>;

  CCodeComboBox(Codes codes, const QString& objectName, QWidget* parent = nullptr);
  // Every code of the stock table (its "代码", the first field), read when the box drops down.
  static Codes StockCodes(const Table& stockTable);

  void showPopup() override;
  // Sets the text without reporting it.
  void setCode(const QString& code);

 signals:
  void codeChanged(const QString& code);

 private:
  Codes codes_;
};

}  // namespace quillon
