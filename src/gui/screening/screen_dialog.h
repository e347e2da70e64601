#pragma once

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>
#include <QWidget>
#include <array>

#include "core/history/price_store.h"
#include "core/login/login_session.h"
#include "core/screening/screening_panel.h"
#include "gui/fundamentals/chart_panel.h"
#include "gui/fundamentals/stock_detail_dialog.h"
#include "gui/positions/diary_dialog.h"
#include "gui/screening/research_tools.h"
#include "gui/ui/report_list_view.h"

namespace quillon {

// The screening panel: the threshold banks, the check-box criteria, the universes, the search,
// the four result lists and the own-stock and project buttons, all thin over ScreeningPanel.
class CScreenDlg final : public QWidget {
  Q_OBJECT
 public:
  CScreenDlg(AppState& state, Prompter& prompter, ReportSortState& sort, LoginSession* session,
             AppDatabase* server, QWidget* parent = nullptr);
  // The lists go first: they save their widths while the rows they show are still there.
  ~CScreenDlg() override;

  ScreeningPanel& panel() { return panel_; }
  CReportListView& listView(Universe universe);

  // The buttons of the project files, with the path the file dialog gave.
  void loadProjectFrom(const QString& path);
  void saveProjectTo(const QString& path);
  // The program closes: a diary note typed since its last save is offered for saving.
  void prepareToClose();
  // The start-up worker's notification: take the new rows over and query again.
  void takeOverNewData();
  // New industry rows alone.
  void takeOverIndustries();
  // Shows the research tools (the check-box criteria and the industry universe).
  void setResearchToolsShown(bool shown);
  // "详细资料" down: the detail window follows the selected stock; up: it is hidden.
  void showDetails();
  CStockDetailDlg* detailDialog() { return detail_; }
  // The diary opens, hides and shows again.
  void toggleDiary();
  CDiaryDlg* diaryDialog() { return diary_; }
  // Auto-show: every 30 seconds the selection of the shown list moves one row down.
  void setAutoShow(bool on);
  bool autoShow() const { return autoShow_.isActive(); }
  // A research tool over the current result list, as its button does.
  void runTool(const ResearchTool& tool);
  // Brings the price store up to date, as every tool does before it opens.
  void updatePriceStore();
  // The two charts the FHS and sector dialogs borrow.
  CChartPanel& chartPanel();

 signals:
  // A research tool asks the main view for one of its commands (a panel of its own).
  void commandRequested(int command);

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QWidget* makeBanks();
  QWidget* makeControls();
  void bankClicked(int bank, int selection);
  void applyCriteria();
  void showCriteriaResult();
  void updateButtons();
  void runQuery();
  void showUniverse(Universe universe);
  void refreshLists();
  void updateRadios();
  void selectionChanged(Universe universe);
  void deleteRows();
  void addToOwnStocks();
  std::optional<std::string> stepDetail(bool forward);
  QHBoxLayout* makeToolRow(const std::vector<ResearchTool>& tools, QWidget* box);

  AppState& state_;
  Prompter& prompter_;
  LoginSession* session_;
  AppDatabase* server_;
  PriceStore priceStore_;
  ScreeningPanel panel_;
  std::array<QButtonGroup*, kBankCount> banks_{};
  std::array<QCheckBox*, kCheckCount> checks_{};
  std::map<Universe, QRadioButton*> universes_;
  std::map<Universe, CReportListView*> lists_;
  QStackedWidget* stack_ = nullptr;
  QLineEdit* search_ = nullptr;
  QLabel* count_ = nullptr;
  QComboBox* cut_ = nullptr;
  QPushButton* addOwn_ = nullptr;
  QPushButton* delete_ = nullptr;
  QPushButton* research_ = nullptr;
  std::vector<QWidget*> researchTools_;
  QTimer autoShow_;
  QPushButton* details_ = nullptr;
  CStockDetailDlg* detail_ = nullptr;
  CDiaryDlg* diary_ = nullptr;
  CChartPanel* chartPanel_ = nullptr;
};

}  // namespace quillon
