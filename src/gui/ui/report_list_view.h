#pragma once

#include <QAbstractTableModel>
#include <QSettings>
#include <QTableView>

#include "core/lists/report_list.h"

namespace quillon {

// The rows of a ReportList as a table model: only the cells on screen are asked for.
class ReportListModel final : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit ReportListModel(ReportList& list, QObject* parent = nullptr)
      : QAbstractTableModel(parent), list_(list) {}

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

  // The owner changed the rows: show them anew.
  void rowsChanged();

 private:
  ReportList& list_;
};

// A report list on screen: grid lines, full-row selection, an enlarged font, left-aligned
// titles, a header click sorting as the list sorts (the report lists' shared direction, or the
// plain list's own), and column widths kept in the profile section "mylist" under the list's
// entry. Tab leaves the list for the next control.
class CReportListView final : public QTableView {
  Q_OBJECT
 public:
  CReportListView(ReportList& list, ReportSortState& sort, QString entry,
                  QWidget* parent = nullptr);
  ~CReportListView() override;

  ReportListModel& model() { return *model_; }
  // The owner changed the rows: show them anew, with the header's sort arrow as the list says
  // (gone once the rows are filled anew) and, the first time rows come, columns wide enough.
  void rowsChanged();
  // Typing in a list does not jump to a row: the list finds nothing by its text.
  void keyboardSearch(const QString& /*search*/) override {}
  // The selected rows, ascending.
  std::vector<std::size_t> selectedRowIndexes() const;
  void selectRow(std::size_t row);
  // Selects exactly these rows (the others are deselected), without scrolling.
  void setSelectedRows(const std::vector<std::size_t>& rows);

  void saveWidths();
  void restoreWidths();

  // Ctrl+C: the selected rows (every row when none is selected) as tab-separated text, the
  // column titles first.
  void copyRows() const;
  // The column titles and every row as CSV (UTF-8 with a byte order mark).
  bool saveCsv(const QString& path) const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  Table rowsAsTable(const std::vector<std::size_t>& rows) const;
  void headerClicked(int column);
  void showSortArrow();
  // Where no width was saved: each column as wide as its title and the widest cell of the
  // first screenful, and never narrower than the width its column entry gives.
  void fitColumns();

  ReportList& list_;
  ReportSortState& sort_;
  QString entry_;
  ReportListModel* model_;
  bool widthsSaved_ = false;  // the profile had widths for this list
  bool fitted_ = false;
};

}  // namespace quillon
