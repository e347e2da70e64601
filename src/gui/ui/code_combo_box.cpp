/*
 * Wraps an editable combo box whose list is not kept but rebuilt from the code source on every
 * drop-down. Typed or chosen text is reported through codeChanged, and setCode() changes the text
 * silently.
 */
#include "gui/ui/code_combo_box.h"

#include <QLineEdit>
#include <QSignalBlocker>
#include <algorithm>

namespace quillon {

CCodeComboBox::CCodeComboBox(Codes codes, const QString& objectName, QWidget* parent)
    : QComboBox(parent), codes_(std::move(codes)) {
  setObjectName(objectName);
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  setMaxVisibleItems(20);
  setMinimumContentsLength(10);
  setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  connect(this, &QComboBox::currentTextChanged, this, &CCodeComboBox::codeChanged);
}

CCodeComboBox::Codes CCodeComboBox::StockCodes(const Table& stockTable) {
  // The table is captured by reference and read at each drop-down, so it must outlive the box;
  // rows without fields are skipped.
  return [&stockTable] {
    std::vector<std::string> codes;
    codes.reserve(stockTable.size());
    for (const Row& row : stockTable) {
      if (!row.empty()) codes.emplace_back(row[0]);
    }
    return codes;
  };
}

void CCodeComboBox::showPopup() {
  const QString typed = currentText();
  // Codes are fetched anew each time the list opens.
  std::vector<std::string> codes = codes_();
  std::sort(codes.begin(), codes.end());
  {
    // Signals are blocked while the list is rebuilt, so clearing it reports no code change.
    const QSignalBlocker quiet(this);
    clear();
    QStringList entries;
    entries.reserve(static_cast<qsizetype>(codes.size()));
    for (const std::string& code : codes) entries << QString::fromStdString(code);
    addItems(entries);
    // The typed code stays, and the list opens at it when it is there.
    setCurrentIndex(findText(typed));
    setEditText(typed);
  }
  QComboBox::showPopup();
}

void CCodeComboBox::setCode(const QString& code) {
  if (currentText() == code) return;  // the user's typing stays as it is
  const QSignalBlocker quiet(this);
  setCurrentIndex(findText(code));
  setEditText(code);
}

}  // namespace quillon
