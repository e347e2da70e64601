#include "gui/ui/text_list_box.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>

#include "core/lists/table_text.h"

namespace quillon {

CTextListBox::CTextListBox(QString caption, const QString& objectName, QWidget* parent)
    : QListWidget(parent), caption_(std::move(caption)) {
  setObjectName(objectName);
  setSelectionMode(QAbstractItemView::SingleSelection);
}

void CTextListBox::setEntries(const std::vector<std::string>& entries) {
  clear();
  for (const std::string& entry : entries) addItem(QString::fromStdString(entry));
}

std::optional<std::size_t> CTextListBox::selectedIndex() const {
  const auto rows = selectionModel()->selectedRows();
  if (rows.isEmpty()) return std::nullopt;
  return static_cast<std::size_t>(rows.front().row());
}

std::vector<std::string> CTextListBox::entries() const {
  std::vector<std::string> texts;
  for (int row = 0; row < count(); ++row) texts.push_back(item(row)->text().toStdString());
  return texts;
}

void CTextListBox::copyEntries() const {
  Table rows;
  const auto selected = selectedIndex();
  for (int row = 0; row < count(); ++row) {
    if (selected && static_cast<std::size_t>(row) != *selected) continue;
    rows.push_back({item(row)->text().toStdString()});
  }
  QApplication::clipboard()->setText(QString::fromStdString(TableText(rows, TableFormat::Tsv)));
}

bool CTextListBox::saveCsv(const QString& path) const {
  Table rows = {Row{caption_.toStdString()}};
  for (const std::string& entry : entries()) rows.push_back({entry});
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  // A byte order mark tells spreadsheet programs that the text is UTF-8.
  const std::string text = "\xEF\xBB\xBF" + TableText(rows, TableFormat::Csv);
  return file.write(text.data(), static_cast<qint64>(text.size())) ==
         static_cast<qint64>(text.size());
}

void CTextListBox::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy)) {
    copyEntries();
    return;
  }
  QListWidget::keyPressEvent(event);
}

void CTextListBox::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  menu.addAction("复制", this, &CTextListBox::copyEntries);
  menu.addAction("另存为 CSV...", this, [this] {
    const QString path =
        QFileDialog::getSaveFileName(this, "另存为 CSV", caption_ + ".csv", "CSV (*.csv)");
    if (!path.isEmpty() && !saveCsv(path)) {
      QMessageBox::critical(this, "Quillon", "无法写入 " + path);
    }
  });
  menu.exec(event->globalPos());
}

}  // namespace quillon
