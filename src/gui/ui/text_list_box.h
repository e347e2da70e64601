#pragma once

#include <QListWidget>
#include <optional>
#include <string>
#include <vector>

#include "core/data/stock_ref.h"
#include "core/data/table.h"

namespace quillon {

// A list box of texts. Ctrl+C copies the selected entries (all of them when none is selected),
// one a line; the context menu also saves the entries as CSV. An entry made of fields (a code
// and a name) is copied and saved one column a field, under the fields' captions; a plain entry
// is one column under the list's caption. A list whose buttons act on one entry selects one; a
// list that is only read may let several be selected (Ctrl+A, Shift, Ctrl) for copying.
class CTextListBox final : public QListWidget {
  Q_OBJECT
 public:
  CTextListBox(QString caption, const QString& objectName, QWidget* parent = nullptr);

  // Replaces the entries; nothing is selected afterwards.
  void setEntries(const std::vector<std::string>& entries);
  // The same with each entry's fields (a row per entry) and their captions.
  void setEntries(const std::vector<std::string>& entries, const Table& fields,
                  std::vector<std::string> captions);
  std::optional<std::size_t> selectedIndex() const;
  // Several entries may be selected, to copy them: for lists no button acts on.
  void allowSeveral() { setSelectionMode(QAbstractItemView::ExtendedSelection); }
  std::vector<std::string> entries() const;

  void copyEntries() const;
  bool saveCsv(const QString& path) const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  // The selected rows in list order; every row when none is selected.
  std::vector<int> rowsToCopy() const;
  Row fieldsOf(int row) const;

  QString caption_;
  Table fields_;  // per entry; empty for plain entries
  std::vector<std::string> captions_;
};

// Stocks as a list's entries: "code<separator>name", copied and saved as 代码 and 名称.
void SetStockEntries(CTextListBox& list, const std::vector<StockRef>& stocks,
                     std::string_view separator);

}  // namespace quillon
