#pragma once

#include <QDateEdit>
#include <QLineEdit>
#include <QWidget>

#include "core/positions/pair_wave_log.h"
#include "gui/ui/code_combo_box.h"
#include "gui/ui/report_list_view.h"

namespace quillon {

// "配对波动记录": pairs of stocks, and for a clicked pair the day-by-day replay of switching a
// sum between its two stocks; the widgets of a PairWaveLog.
class CStockWaveDlg final : public QWidget {
  Q_OBJECT
 public:
  CStockWaveDlg(AppDatabase& database, const HomeFolder& home, const Table& stockTable,
                Prompter& prompter, ReportSortState& sort, QWidget* parent = nullptr);
  // The lists go first: they save their widths while their rows are still there.
  ~CStockWaveDlg() override;

  PairWaveLog& log() { return log_; }
  CReportListView& pairs() { return *pairs_; }
  CReportListView& replay() { return *replay_; }

  void refresh();
  void add();
  void modifyDate();
  void remove();
  void replayPair(const QModelIndex& index);

 protected:
  // Neither Esc nor Enter closes or changes anything on the panel.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  std::optional<WavePair> selectedPair() const;
  // Runs an action of the panel; a database error is shown with its own text.
  void run(const std::function<void()>& action);

  Prompter& prompter_;
  AppDatabase& database_;
  PriceStore store_;
  PairWaveLog log_;
  CCodeComboBox* code_;
  QLineEdit* name_;
  CCodeComboBox* code2_;
  QLineEdit* name2_;
  QDateEdit* date_;
  CReportListView* pairs_;
  CReportListView* replay_;
};

}  // namespace quillon
