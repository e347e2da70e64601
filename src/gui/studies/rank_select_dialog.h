#pragma once

#include <QDialog>
#include <filesystem>

#include "core/base/prompter.h"
#include "core/history/price_history_cache.h"
#include "core/state/app_state.h"
#include "gui/ui/chart_control.h"
#include "gui/ui/text_list_box.h"

namespace quillon {

// "排行选股": the result rows in a list; a click charts the stock's histogram strategy against
// holding it, year by year; Button1 writes the stock's 2012 indicator report. It closes at once
// for a user who is not logged in.
class CRankSelectDlg final : public QDialog {
  Q_OBJECT
 public:
  CRankSelectDlg(AppState& state, PriceHistoryCache& cache, std::filesystem::path studiesExport,
                 Prompter& prompter, const std::vector<std::string>& entries, bool loggedIn,
                 QWidget* parent = nullptr);

  CTextListBox& stocks() { return *stocks_; }
  CChartControl& chart() { return *chart_; }
  int exec() override;

  // Charts the entry's stock; it becomes the current code.
  void showStock(const QString& entry);
  void writeIndicatorReport();

 private:
  AppState& state_;
  PriceHistoryCache& cache_;
  std::filesystem::path studiesExport_;
  Prompter& prompter_;
  bool loggedIn_;
  CTextListBox* stocks_;
  CChartControl* chart_;
};

}  // namespace quillon
