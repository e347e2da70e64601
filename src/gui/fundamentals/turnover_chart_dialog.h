#pragma once

#include <QDialog>

#include "core/base/prompter.h"
#include "core/data/stock_ref.h"
#include "core/db/app_database.h"
#include "gui/ui/chart_control.h"
#include "gui/ui/text_list_box.h"

namespace quillon {

// "成交量图表": for a stock of the screening panel's list, the last twenty average turnover
// rates over 7, 15, 30, 90, 120, 250 and 360 days.
class CTurnoverChartDlg final : public QDialog {
  Q_OBJECT
 public:
  // The stocks are listed "代码 证券名称" in code order; the server database is none offline,
  // and nothing is charted then.
  CTurnoverChartDlg(std::vector<StockRef> stocks, AppDatabase* server, Prompter& prompter,
                    QWidget* parent = nullptr);

  CTextListBox& stocks() { return *stocks_; }
  CChartControl& chart() { return *chart_; }
  void showSelected();

 private:
  std::vector<StockRef> listed_;
  AppDatabase* database_;
  Prompter& prompter_;
  CTextListBox* stocks_;
  CChartControl* chart_;
};

}  // namespace quillon
