#pragma once

#include <QDialog>

#include "core/base/prompter.h"
#include "core/db/app_database.h"
#include "gui/ui/chart_control.h"
#include "gui/ui/text_list_box.h"

namespace quillon {

// "成交量图表": for a stock of the screening panel's list, the last twenty average turnover
// rates over 7, 15, 30, 90, 120, 250 and 360 days.
class CTurnoverChartDlg final : public QDialog {
  Q_OBJECT
 public:
  // The entries are "代码 证券名称" of the stock list's rows.
  CTurnoverChartDlg(std::vector<std::string> entries, AppDatabase* database, Prompter& prompter,
                    QWidget* parent = nullptr);

  CTextListBox& stocks() { return *stocks_; }
  CChartControl& chart() { return *chart_; }
  void showSelected();

 private:
  AppDatabase* database_;
  Prompter& prompter_;
  CTextListBox* stocks_;
  CChartControl* chart_;
};

}  // namespace quillon
