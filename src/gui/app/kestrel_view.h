#pragma once

#include <QWidget>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "core/app/startup_worker.h"
#include "core/base/prompter.h"
#include "core/db/app_database.h"
#include "core/db/database_opener.h"
#include "core/state/app_state.h"

namespace quillon {

struct ImportBatch;
class CImportDataDlg;
class CDataCheckDlg;

// Panel templates of the main view.
enum PanelTemplate {
  kScreeningPanel = 91,
  kMarketPanel = 360,
  kStatisticsPanel = 368,
  kPositionsPanel = 366,
  kWaveLogPanel = 397
};

// Commands of the main view.
enum ViewCommand {
  kCommandStocks = 65535,
  kCommandIndexes = 32852,
  kCommandAbout = 32848,
  kCommandNotes = 32859,
  kCommandPositions = 32855,
  kCommandStatistics = 32856,
  kCommandWaveLog = 32860,
  kCommandImportData = 33001,
  kCommandCheckData = 33002
};

// A panel of the main view in one row: its template, the command that shows it, how the
// window offers that command (a menu entry, or only a shortcut), and whether it needs a login.
// The view and the main window loop over these rows.
struct MainPanel {
  int templateId;
  int command;
  const char* caption;
  const char* shortcut;  // empty: none
  bool inMenu;
  bool needsLogin;
};
const std::vector<MainPanel>& MainPanels();

// What makes a panel of a template: how to make it, and how it takes new rows over from the
// start-up worker (on the user-interface thread, while the worker waits).
struct PanelFactory {
  std::function<QWidget*(QWidget* parent)> create;
  std::function<void(QWidget* panel)> takeOver = [](QWidget*) {};
  // Before the main window closes: the panel's last word (a note not yet saved, for one).
  std::function<void(QWidget* panel)> closing = [](QWidget*) {};
  // New industry rows alone, on the user-interface thread.
  std::function<void(QWidget* panel)> industriesChanged = [](QWidget*) {};
};

// The main form view: owns the five panels, each made on first use and shown one at a time (in a
// scroll area of its own, so that no panel changes the window's size),
// runs the start-up worker and waits for it when it closes.
class CKestrelView final : public QWidget {
  Q_OBJECT
 public:
  // The panels this build offers, by template; a command for any other shows nothing.
  using Panels = std::map<int, PanelFactory>;

  CKestrelView(AppState& state, AppDatabase& database, Prompter& prompter, Panels factories,
               QWidget* parent = nullptr);
  ~CKestrelView() override;

  void command(int id);
  // The dialogs of 数据: the import over the given database (nothing: only the data folder's
  // files), and the data check run with its progress (nothing when cancelled).
  std::unique_ptr<CImportDataDlg> importDialog(AppDatabase* database);
  std::unique_ptr<CDataCheckDlg> dataCheckDialog(AppDatabase* database);
  QWidget* panel(int templateId) const;
  QWidget* shownPanel() const;
  // Loads the caches, starts the worker and shows the screening panel shortly after.
  void startUp();
  // The main window closes: every panel made so far has its last word.
  void closePanels();
  // Waits (up to five minutes, the window still answering) for the worker to end; the first
  // call waits, later ones return at once. A worker still running then ends the process.
  void waitForStartupWorker();

 signals:
  void titleChanged(const QString& title);

 private:
  void showPanel(int templateId);
  void takeOverOnGuiThread(int templateId);
  RefreshTargets refreshTargets();
  // 导入数据 and 数据检查: the database they read or write is the logged-in one, else the
  // home's own (made by the import when missing); nothing when that cannot be opened (the user
  // is told why).
  AppDatabase* dataDatabase(AppDatabase& own, MissingDatabase missing);
  void importData();
  void checkData();
  // After an import: the caches rebuilt from the database, the industry rows read again; a
  // line for the report.
  std::string refreshAfterImport(const ImportBatch& batch, AppDatabase* database);

  AppState& state_;
  AppDatabase& database_;
  Prompter& prompter_;
  Panels factories_;
  std::map<int, QWidget*> panels_;
  std::map<int, QWidget*> frames_;  // the scroll area each panel shows in
  std::atomic<bool> screeningOpen_{false};
  std::atomic<bool> marketOpen_{false};
  StartupWorkerThread worker_;
};

}  // namespace quillon
