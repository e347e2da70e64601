#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QSpinBox>
#include <filesystem>

#include "core/base/prompter.h"
#include "core/fundamentals/fhs_select.h"
#include "gui/fundamentals/chart_panel.h"
#include "gui/ui/text_list_box.h"

namespace quillon {

// "FHS选股": among the stocks of the screening panel's list, those whose institutional holding
// rose by at least A % while their price rose by at most B %, from the FHS figures file. It
// borrows the screening panel's charts while it is open.
class CFhsSelectDlg final : public QDialog {
  Q_OBJECT
 public:
  CFhsSelectDlg(std::filesystem::path figuresFile, std::vector<std::string> listedCodes,
                const Table& stockTable, CChartPanel& charts, Prompter& prompter,
                QWidget* parent = nullptr);
  // The charts go back to the screening panel before the dialog's widgets go.
  ~CFhsSelectDlg() override;

  CTextListBox& results() { return *results_; }
  QString countText() const { return count_->text(); }
  QSpinBox& fhsRise() { return *fhsRise_; }
  QSpinBox& priceRise() { return *priceRise_; }
  QCheckBox& history() { return *history_; }
  QCheckBox& now() { return *now_; }

  // "开始", and every change of a threshold or a check box once the dialog is open.
  void run();

 private:
  void showStock();

  std::filesystem::path figuresFile_;
  std::vector<std::string> listedCodes_;
  const Table& stockTable_;
  CChartPanel& charts_;
  QWidget* owner_;
  Prompter& prompter_;
  QSpinBox* fhsRise_;
  QSpinBox* priceRise_;
  QCheckBox* history_;
  QCheckBox* now_;
  CTextListBox* results_;
  QLabel* count_;
};

}  // namespace quillon
