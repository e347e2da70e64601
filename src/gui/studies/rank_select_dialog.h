#pragma once

#include <QDialog>
#include <filesystem>

#include "core/base/prompter.h"
#include "core/data/stock_ref.h"
#include "core/history/price_store.h"
#include "core/state/app_state.h"
#include "gui/ui/chart_control.h"
#include "gui/ui/text_list_box.h"

namespace quillon {

// "排行选股": the result rows in a list; a click charts the stock's histogram strategy against
// holding it, year by year; 写指标报告 (the original's Button1) writes the stock's indicator report
// of the data year. Only a logged-in user opens it.
class CRankSelectDlg final : public QDialog {
  Q_OBJECT
 public:
  CRankSelectDlg(AppState& state, PriceStore& store, Prompter& prompter,
                 std::vector<StockRef> stocks, QWidget* parent = nullptr);

  CTextListBox& stocks() { return *stocks_; }
  CChartControl& chart() { return *chart_; }

  // Charts a stock of the list; it becomes the current code.
  void showStock(std::size_t index);
  void writeIndicatorReport();

 private:
  AppState& state_;
  PriceStore& store_;
  Prompter& prompter_;
  std::vector<StockRef> listed_;
  CTextListBox* stocks_;
  CChartControl* chart_;
};

}  // namespace quillon
