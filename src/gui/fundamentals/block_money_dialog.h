#pragma once

#include <QButtonGroup>
#include <QDialog>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/base/prompter.h"
#include "core/fundamentals/sector_ranking.h"
#include "gui/fundamentals/chart_panel.h"
#include "gui/ui/report_list_view.h"
#include "gui/ui/text_list_box.h"

namespace quillon {

// The sector money flow shared by "板块资金" and "历年利润": the groups (板块 or 行业), the ten
// sectors first by a ranking in a two-series chart, and the screening panel's charts borrowed
// while open. Without a login to the server the group list and the chart stay empty.
class CSectorRankingDlg : public QDialog {
  Q_OBJECT
 public:
  ~CSectorRankingDlg() override;

  CTextListBox& groups() { return *groups_; }
  CChartControl& chart() { return *chart_; }
  QButtonGroup& groupRadios() { return *group_; }
  QButtonGroup& rankingRadios() { return *ranking_; }

  // A group radio: the names of the group; a ranking radio: the chart anew.
  void fillGroups(SectorGroup group);
  void drawRanking();

 protected:
  CSectorRankingDlg(AppDatabase* server, CChartPanel& charts, Prompter& prompter, QWidget* parent);
  QVBoxLayout* controls() { return controls_; }
  // The server database; none offline.
  AppDatabase* database() { return database_; }
  Prompter& prompter() { return prompter_; }

 private:
  AppDatabase* database_;
  CChartPanel& charts_;
  QWidget* owner_;
  Prompter& prompter_;
  QButtonGroup* group_;
  QButtonGroup* ranking_;
  CTextListBox* groups_;
  CChartControl* chart_;
  QVBoxLayout* controls_;
};

// Draws a ranking: its money in red and its ratio change in green, from 0 to 100.
void DrawRanking(CChartControl& chart, const RankingChart& ranking);

// The sector money flow, with "top 100" for the largest institutional holdings.
class CBlockMoneyDlg final : public CSectorRankingDlg {
  Q_OBJECT
 public:
  CBlockMoneyDlg(AppDatabase* server, CChartPanel& charts, Prompter& prompter,
                 const DataYears& years, QWidget* parent = nullptr);
  void openTopHoldings();

 private:
  DataYears years_;
};

// "历年利润": the same ranking, and a list of yearly profits per sector that nothing fills yet.
class CBlockProfitDlg final : public CSectorRankingDlg {
  Q_OBJECT
 public:
  CBlockProfitDlg(AppDatabase* server, CChartPanel& charts, Prompter& prompter,
                  ReportSortState& sort, QWidget* parent = nullptr);
  ~CBlockProfitDlg() override;
  CReportListView& profits() { return *profits_; }

 private:
  ReportList profitList_;
  CReportListView* profits_;
};

// "top 100": the hundred largest institutional holdings of the first quarter end of the year
// before the data year, in a chart far wider than the dialog, which scrolls sideways.
class CTopHoldDlg final : public QDialog {
  Q_OBJECT
 public:
  CTopHoldDlg(AppDatabase* database, Prompter& prompter, const DataYears& years,
              QWidget* parent = nullptr);
  CChartControl& chart() { return *chart_; }
  QScrollArea& scroller() { return *scroller_; }
  QLabel& title() { return *title_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  CChartControl* chart_;
  QLabel* title_;
  QScrollArea* scroller_;
};

}  // namespace quillon
