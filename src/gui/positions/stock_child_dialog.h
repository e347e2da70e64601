#pragma once

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include "core/positions/paired_positions.h"
#include "gui/ui/code_combo_box.h"
#include "gui/ui/report_list_view.h"
#include "gui/ui/text_list_box.h"

namespace quillon {

// "配对持仓": the stakes a listed company holds in others, entered, listed with their value
// today and totalled; the widgets of a PairedPositions.
class CStockChildDlg final : public QWidget {
  Q_OBJECT
 public:
  CStockChildDlg(AppDatabase& database, const Table& stockTable, TerminalFolders folders,
                 Prompter& prompter, ReportSortState& sort, QWidget* parent = nullptr);
  // The list goes first: it saves its widths while its rows are still there.
  ~CStockChildDlg() override;

  PairedPositions& positions() { return positions_; }
  CTextListBox& parents() { return *parents_; }
  CReportListView& stakes() { return *stakes_; }

  void fillParents();
  void add();
  void chooseParent();
  void deleteParent();
  void deleteStake();
  void clickStake(const QModelIndex& index);

 protected:
  // Neither Esc nor Enter closes or changes anything on the panel.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QWidget* makeForm();
  void showForm();
  void showStakes();

  const Table& stockTable_;
  PairedPositions positions_;
  CCodeComboBox* parentCode_;
  QLineEdit* parentName_;
  QLineEdit* parentPrice_;
  QLineEdit* parentValue_;
  CCodeComboBox* childCode_;
  QLineEdit* childName_;
  QLineEdit* shares_;
  QLineEdit* amount_;
  QLineEdit* dayPrice_;
  QLineEdit* perSharePrice_;
  QDateEdit* date_;
  QComboBox* period_;
  QLineEdit* expiry_;
  CTextListBox* parents_;
  CReportListView* stakes_;
  QLabel* cost_;
  QLabel* profit_;
  QLabel* ratio_;
};

}  // namespace quillon
