#pragma once

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <array>

#include "core/fundamentals/finance_stat.h"
#include "core/state/app_state.h"
#include "gui/ui/chart_control.h"
#include "gui/ui/text_list_box.h"

namespace quillon {

// "财务统计": how steady a stock's ROE, 毛利率, PE and PB were over the six newest years, each in
// a chart of its own with its mean, lower bound and dispersion; the widgets of a
// FinanceStatPanel. "方差选股" lists the stocks whose ROE passes.
class CFinanceStatDlg final : public QWidget {
  Q_OBJECT
 public:
  CFinanceStatDlg(AppState& state, Prompter& prompter, QWidget* parent = nullptr);

  FinanceStatPanel& panel() { return panel_; }
  CTextListBox& stocks() { return *stocks_; }
  CChartControl& chart(std::size_t index) { return *charts_.at(index); }

  // The source radios, 查询 and Enter: the stock list anew, then the search.
  void query();
  void showSelected();
  // "方差选股": the passing stocks in a message, and in a list to copy, save as CSV or add to the
  // own stocks.
  void selectByVariance();
  QDialog* passingDialog() { return passingDialog_; }
  CTextListBox* passingList() { return passingList_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QWidget* makeControls();
  void drawCharts();

  AppState& state_;
  Prompter& prompter_;
  FinanceStatPanel panel_;
  QButtonGroup* source_;
  QLineEdit* search_;
  CTextListBox* stocks_;
  QCheckBox* downside_;
  QButtonGroup* chartType_;
  std::array<CChartControl*, 4> charts_{};
  Table passing_;
  QDialog* passingDialog_ = nullptr;
  CTextListBox* passingList_ = nullptr;
  QPushButton* addPassing_ = nullptr;
};

}  // namespace quillon
