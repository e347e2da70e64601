#include "gui/ui/text_list_box.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <algorithm>

#include "core/lists/table_text.h"

namespace quillon {

CTextListBox::CTextListBox(QString caption, const QString& objectName, QWidget* parent)
    : QListWidget(parent), caption_(std::move(caption)) {
  setObjectName(objectName);
  setSelectionMode(QAbstractItemView::SingleSelection);
}

void CTextListBox::setEntries(const std::vector<std::string>& entries) {
  setEntries(entries, {}, {});
}

void CTextListBox::setEntries(const std::vector<std::string>& entries, const Table& fields,
                              std::vector<std::string> captions) {
  clear();
  fields_ = fields.size() == entries.size() ? fields : Table();
  captions_ = fields_.empty() ? std::vector<std::string>() : std::move(captions);
  for (const std::string& entry : entries) addItem(QString::fromStdString(entry));
}

std::optional<std::size_t> CTextListBox::selectedIndex() const {
  const auto rows = selectionModel()->selectedRows();
  if (rows.isEmpty()) return std::nullopt;
  if (currentItem() != nullptr && currentItem()->isSelected()) {
    return static_cast<std::size_t>(currentRow());
  }
  return static_cast<std::size_t>(rows.front().row());
}

std::vector<std::string> CTextListBox::entries() const {
  std::vector<std::string> texts;
  texts.reserve(static_cast<std::size_t>(count()));
  for (int row = 0; row < count(); ++row) texts.push_back(item(row)->text().toStdString());
  return texts;
}

std::vector<int> CTextListBox::rowsToCopy() const {
  std::vector<int> rows;
  for (const QModelIndex& index : selectionModel()->selectedRows()) rows.push_back(index.row());
  std::sort(rows.begin(), rows.end());
  if (rows.empty()) {
    for (int row = 0; row < count(); ++row) rows.push_back(row);
  }
  return rows;
}

Row CTextListBox::fieldsOf(int row) const {
  const auto at = static_cast<std::size_t>(row);
  if (at < fields_.size()) return fields_[at];
  return Row{item(row)->text().toStdString()};
}

void CTextListBox::copyEntries() const {
  Table rows;
  for (const int row : rowsToCopy()) rows.push_back(fieldsOf(row));
  QApplication::clipboard()->setText(QString::fromStdString(TableText(rows, TableFormat::Tsv)));
}

bool CTextListBox::saveCsv(const QString& path) const {
  Table rows = {captions_.empty() ? Row{caption_.toStdString()} : Row(captions_)};
  for (int row = 0; row < count(); ++row) rows.push_back(fieldsOf(row));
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

void SetStockEntries(CTextListBox& list, const std::vector<StockRef>& stocks,
                     std::string_view separator) {
  std::vector<std::string> texts;
  Table fields;
  for (const StockRef& stock : stocks) {
    texts.push_back(stock.text(separator));
    fields.push_back({stock.code, stock.name});
  }
  list.setEntries(texts, fields, {"代码", "名称"});
}

}  // namespace quillon
