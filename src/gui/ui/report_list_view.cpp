/*
 * Shows a ReportList through a model that reads cells on demand and a view that adds selection,
 * sorting by header click, copying and CSV export. The list is owned elsewhere: after its rows
 * change, the owner calls rowsChanged(). That call resets the model, updates the sort arrow and,
 * the first time rows exist, fits the columns. Column widths are restored from the profile on
 * construction and saved there on destruction, and a restored set stops the automatic fitting.
 * Copy and CSV export both go through rowsAsTable, which writes cells as ShownCell formats them.
 */
#include "gui/ui/report_list_view.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QStyle>
#include <algorithm>

#include "core/lists/table_text.h"

namespace quillon {

int ReportListModel::rowCount(const QModelIndex& parent) const {
  // A table model has no children, so any valid parent has no rows.
  return parent.isValid() ? 0 : static_cast<int>(list_.size());
}

int ReportListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(list_.columns().size());
}

QVariant ReportListModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid()) return {};
  const auto row = static_cast<std::size_t>(index.row());
  const auto column = static_cast<std::size_t>(index.column());
  // Cells missing from a short row show empty. Cells beyond the column list are shown as stored,
  // without ShownCell.
  if (row >= list_.size() || column >= list_.rows()[row].size()) return {};
  const std::string cell = column < list_.columns().size()
                               ? ShownCell(list_.columns()[column].title, list_.rows()[row][column])
                               : std::string(list_.rows()[row][column]);
  return QString::fromStdString(cell);
}

QVariant ReportListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  if (section < 0 || static_cast<std::size_t>(section) >= list_.columns().size()) return {};
  return QString::fromStdString(list_.columns()[static_cast<std::size_t>(section)].title);
}

// A full reset, so every cell and header is asked for again.
void ReportListModel::rowsChanged() {
  beginResetModel();
  endResetModel();
}

CReportListView::CReportListView(ReportList& list, ReportSortState& sort, QString entry,
                                 QWidget* parent)
    : QTableView(parent),
      list_(list),
      sort_(sort),
      entry_(std::move(entry)),
      model_(new ReportListModel(list, this)) {
  setModel(model_);
  setShowGrid(true);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setWordWrap(false);
  setTabKeyNavigation(false);
  verticalHeader()->setVisible(false);
  horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  horizontalHeader()->setSectionsMovable(true);
  horizontalHeader()->setSectionsClickable(true);
  QFont larger = font();
  larger.setPointSizeF(larger.pointSizeF() * 1.5);
  setFont(larger);
  verticalHeader()->setDefaultSectionSize(QFontMetrics(larger).height() + 6);
  // Widths first come from the column entries; saved widths from the profile then override them.
  for (std::size_t i = 0; i < list.columns().size(); ++i) {
    setColumnWidth(static_cast<int>(i), list.columns()[i].width);
  }
  connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &CReportListView::headerClicked);
  restoreWidths();
}

// Widths are written back to the profile whenever the view is destroyed.
CReportListView::~CReportListView() { saveWidths(); }

// selectedRows gives rows in selection order, hence the sort.
std::vector<std::size_t> CReportListView::selectedRowIndexes() const {
  std::vector<std::size_t> rows;
  for (const QModelIndex& index : selectionModel()->selectedRows()) {
    rows.push_back(static_cast<std::size_t>(index.row()));
  }
  std::sort(rows.begin(), rows.end());
  return rows;
}

void CReportListView::selectRow(std::size_t row) {
  QTableView::selectRow(static_cast<int>(row));
  scrollTo(model_->index(static_cast<int>(row), 0));
}

// Rows past the list's end are skipped. Each row is selected across all its columns, so the
// selection matches full-row selection.
void CReportListView::setSelectedRows(const std::vector<std::size_t>& rows) {
  QItemSelection selection;
  const int lastColumn = std::max(model_->columnCount() - 1, 0);
  for (const std::size_t row : rows) {
    if (row >= list_.size()) continue;
    const int at = static_cast<int>(row);
    selection.select(model_->index(at, 0), model_->index(at, lastColumn));
  }
  selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void CReportListView::headerClicked(int column) {
  // An empty list ignores header clicks. The first selected row is passed to the list, which sorts
  // and returns where that row ended up, so the row stays selected and in view.
  if (list_.size() == 0) return;
  const auto selected = selectedRowIndexes();
  const auto kept =
      list_.headerClick(static_cast<std::size_t>(column), sort_,
                        selected.empty() ? std::nullopt : std::optional(selected.front()));
  model_->rowsChanged();
  showSortArrow();
  if (kept) selectRow(*kept);
}

void CReportListView::rowsChanged() {
  model_->rowsChanged();
  showSortArrow();
  // Fitting happens once, on the first change that brings rows; later changes keep the current
  // widths.
  if (!fitted_ && list_.size() > 0) fitColumns();
}

void CReportListView::showSortArrow() {
  QHeaderView* header = horizontalHeader();
  const auto column = list_.sortedColumn();
  // Without a sorted column, the arrow is hidden.
  header->setSortIndicatorShown(column.has_value());
  if (!column) return;
  // Qt draws Qt::DescendingOrder as the arrow pointing up: up for ascending, as the list's own
  // header did.
  header->setSortIndicator(static_cast<int>(*column),
                           list_.sortedAscending() ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// fitted_ is set first, so a view with saved widths never fits later either.
void CReportListView::fitColumns() {
  fitted_ = true;
  if (widthsSaved_) return;
  const QFontMetrics cellFont(font());
  const QFontMetrics titleFont(horizontalHeader()->font());
  const int padding = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin) + 12;
  // A screenful as a maximised window shows it, whatever size the list has before it is laid
  // out.
  constexpr int kScreenfulRows = 50;
  // A 600-pixel viewport with 30-pixel rows shows 21 rows, fewer than 50, so the first 50 rows, or
  // all of them if there are fewer, are measured.
  const int visibleRows =
      viewport()->height() / std::max(1, verticalHeader()->defaultSectionSize()) + 1;
  const std::size_t screenful = std::min<std::size_t>(
      list_.size(), static_cast<std::size_t>(std::max(kScreenfulRows, visibleRows)));
  for (std::size_t column = 0; column < list_.columns().size(); ++column) {
    // A column given no width (a row key) stays hidden.
    if (list_.columns()[column].width == 0) {
      setColumnWidth(static_cast<int>(column), 0);
      continue;
    }
    // The column entry's width is the floor; the title plus padding may widen it.
    int width = std::max(
        list_.columns()[column].width,
        titleFont.horizontalAdvance(QString::fromStdString(list_.columns()[column].title)) +
            padding);
    for (std::size_t row = 0; row < screenful; ++row) {
      const Row& cells = list_.rows()[row];
      if (column >= cells.size()) continue;
      // Measured as shown: an amount's decimals, not the database's text.
      const std::string cell = ShownCell(list_.columns()[column].title, cells[column]);
      width = std::max(width, cellFont.horizontalAdvance(QString::fromStdString(cell)) + padding);
    }
    setColumnWidth(static_cast<int>(column), width);
  }
}

// Stores one width per model column, encoded by ReportList, under "mylist/" plus the list's entry
// name.
void CReportListView::saveWidths() {
  std::vector<int> widths;
  for (int i = 0; i < model_->columnCount(); ++i) widths.push_back(columnWidth(i));
  const std::string record = ReportList::EncodeHeaderState(widths);
  QSettings profile;
  profile.setValue("mylist/" + entry_,
                   QByteArray(record.data(), static_cast<qsizetype>(record.size())));
}

void CReportListView::restoreWidths() {
  QSettings profile;
  const QByteArray record = profile.value("mylist/" + entry_).toByteArray();
  // With nothing saved, the entry widths stay and fitColumns may still run.
  if (record.isEmpty()) return;
  const auto widths = ReportList::DecodeHeaderState(
      std::string_view(record.constData(), static_cast<std::size_t>(record.size())),
      static_cast<std::size_t>(model_->columnCount()));
  // A record that ReportList cannot decode for this column count is ignored in the same way.
  if (!widths) return;
  widthsSaved_ = true;
  for (std::size_t i = 0; i < widths->size(); ++i)
    setColumnWidth(static_cast<int>(i), (*widths)[i]);
}

// The first row holds the column titles. Indexes past the end are skipped and short rows are
// padded with empty cells, so every row has one cell per column.
Table CReportListView::rowsAsTable(const std::vector<std::size_t>& rows) const {
  Table table;
  Row titles;
  for (const ColumnSpecEntry& column : list_.columns()) titles.push_back(column.title);
  table.push_back(std::move(titles));
  for (const std::size_t index : rows) {
    if (index >= list_.rows().size()) continue;
    const Row& source = list_.rows()[index];
    Row row;
    for (std::size_t column = 0; column < list_.columns().size(); ++column) {
      row.push_back(column < source.size()
                        ? ShownCell(list_.columns()[column].title, source[column])
                        : std::string());
    }
    table.push_back(std::move(row));
  }
  return table;
}

void CReportListView::copyRows() const {
  std::vector<std::size_t> rows = selectedRowIndexes();
  if (rows.empty()) {
    for (std::size_t i = 0; i < list_.rows().size(); ++i) rows.push_back(i);
  }
  QApplication::clipboard()->setText(
      QString::fromStdString(TableText(rowsAsTable(rows), TableFormat::Tsv)));
}

bool CReportListView::saveCsv(const QString& path) const {
  std::vector<std::size_t> rows;
  for (std::size_t i = 0; i < list_.rows().size(); ++i) rows.push_back(i);
  const std::string text = "\xEF\xBB\xBF" + TableText(rowsAsTable(rows), TableFormat::Csv);
  QFile file(path);
  // Returns false when the file cannot be opened or not every byte was written.
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
         file.write(text.data(), static_cast<qint64>(text.size())) ==
             static_cast<qint64>(text.size());
}

void CReportListView::keyPressEvent(QKeyEvent* event) {
  // Copy is handled here and not passed on to QTableView.
  if (event->matches(QKeySequence::Copy)) {
    copyRows();
    return;
  }
  QTableView::keyPressEvent(event);
}

void CReportListView::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  menu.addAction("复制", this, &CReportListView::copyRows);
  menu.addAction("另存为 CSV...", this, [this] {
    // The suggested file name is the list's entry name.
    const QString path =
        QFileDialog::getSaveFileName(this, "另存为 CSV", entry_ + ".csv", "CSV (*.csv)");
    if (!path.isEmpty() && !saveCsv(path))
      QMessageBox::critical(this, "Quillon", "无法写入 " + path);
  });
  menu.exec(event->globalPos());
}

}  // namespace quillon
