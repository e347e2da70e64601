#include "gui/app/kestrel_view.h"

#include <QApplication>
#include <QScrollArea>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <chrono>

#include "core/app/startup_load.h"
#include "core/app/startup_worker.h"
#include "core/base/format.h"
#include "core/data/cache_files.h"
#include "core/data/hand_over.h"
#include "core/data/industry_years.h"
#include "core/db/database_error.h"
#include "core/db/database_opener.h"
#include "core/import/data_check.h"
#include "core/import/import_file.h"
#include "gui/app/about_dialog.h"
#include "gui/app/data_check_dialog.h"
#include "gui/app/import_data_dialog.h"
#include "gui/app/long_work.h"
#include "gui/app/qt_prompter.h"

namespace quillon {

const std::vector<MainPanel>& MainPanels() {
  static const std::vector<MainPanel> panels = {
      {kScreeningPanel, kCommandStocks, "股票分析", "", true, false},
      {kMarketPanel, kCommandIndexes, "指数分析", "", true, false},
      {kPositionsPanel, kCommandPositions, "配对持仓", "Ctrl+Alt+1", false, false},
      {kStatisticsPanel, kCommandStatistics, "财务统计", "Ctrl+Alt+2", false, true},
      {kWaveLogPanel, kCommandWaveLog, "配对波动记录", "Ctrl+Alt+3", false, false},
  };
  return panels;
}

CKestrelView::CKestrelView(AppState& state, AppDatabase& database, Prompter& prompter,
                           Panels factories, QWidget* parent)
    : QWidget(parent),
      state_(state),
      database_(database),
      prompter_(prompter),
      factories_(std::move(factories)) {
  setObjectName("dialog353");
  new QVBoxLayout(this);
}

CKestrelView::~CKestrelView() { waitForStartupWorker(); }

QWidget* CKestrelView::panel(int templateId) const {
  const auto found = panels_.find(templateId);
  return found == panels_.end() ? nullptr : found->second;
}

QWidget* CKestrelView::shownPanel() const {
  for (const auto& [id, panel] : panels_) {
    if (panel->isVisible()) return panel;
  }
  return nullptr;
}

void CKestrelView::showPanel(int templateId) {
  QWidget* shown = panel(templateId);
  if (shown == nullptr) {
    const auto factory = factories_.find(templateId);
    if (factory == factories_.end()) return;  // not in this build yet
    // In a scroll area of its own: a panel larger than the window scrolls, and the window keeps
    // its size and state (maximised, or as the user made it) whatever panel shows.
    auto* frame = new QScrollArea(this);
    frame->setObjectName(QString("frame%1").arg(templateId));
    frame->setFrameShape(QFrame::NoFrame);
    frame->setWidgetResizable(true);
    frame->setFocusPolicy(Qt::NoFocus);  // Tab goes from control to control, never to the frame
    shown = factory->second.create(this);
    shown->setObjectName(QString("dialog%1").arg(templateId));
    frame->setWidget(shown);
    layout()->addWidget(frame);
    panels_[templateId] = shown;
    frames_[templateId] = frame;
    if (templateId == kScreeningPanel) screeningOpen_ = true;
    if (templateId == kMarketPanel) marketOpen_ = true;
  }
  for (const auto& [id, frame] : frames_) frame->setVisible(id == templateId);
}

void CKestrelView::closePanels() {
  for (const auto& [id, panel] : panels_) {
    const auto factory = factories_.find(id);
    if (factory != factories_.end()) factory->second.closing(panel);
  }
}

void CKestrelView::command(int id) {
  if (id == kCommandAbout) {
    const QuillonIni& ini = state_.home.ini();
    CAboutDlg(prompter_, ini.supportMail, ini.homePage, this).exec();
    return;
  }
  if (id == kCommandNotes) {
    CNotesDlg(this).exec();
    return;
  }
  if (id == kCommandImportData) {
    importData();
    return;
  }
  if (id == kCommandCheckData) {
    checkData();
    return;
  }
  for (const MainPanel& row : MainPanels()) {
    if (row.command == id && (state_.login.online || !row.needsLogin)) showPanel(row.templateId);
  }
}

void CKestrelView::takeOverOnGuiThread(int templateId) {
  RunOnGuiThread([&] {
    QWidget* target = panel(templateId);
    const auto factory = factories_.find(templateId);
    if (target != nullptr && factory != factories_.end()) factory->second.takeOver(target);
  });
}

RefreshTargets CKestrelView::refreshTargets() {
  RefreshTargets targets;
  targets.screeningPanelOpen = [this] { return screeningOpen_.load(); };
  targets.screeningTakeOver = [this] { takeOverOnGuiThread(kScreeningPanel); };
  targets.marketPanelOpen = [this] { return marketOpen_.load(); };
  targets.marketTakeOver = [this] { takeOverOnGuiThread(kMarketPanel); };
  targets.setTitle = [this](const std::string& title) {
    QMetaObject::invokeMethod(
        this, [this, title] { emit titleChanged(QString::fromStdString(title)); },
        Qt::QueuedConnection);
  };
  return targets;
}

void CKestrelView::startUp() {
  LoadStartupState(state_);  // the settings record as the login left it, then the caches
  state_.startupDone = 0;
  const StartupTargets targets = refreshTargets();
  worker_.start([this, targets] {
    RunStartupWorker(state_, database_, prompter_, state_.home.ini().updatePage, targets);
  });
  QTimer::singleShot(10, this, [this] { command(kCommandStocks); });
}

AppDatabase* CKestrelView::dataDatabase(AppDatabase& own, MissingDatabase missing) {
  try {
    return &LoggedInOrHomeDatabase(state_.login.online ? &database_ : nullptr, state_.home, own,
                                   missing);
  } catch (const std::exception& failure) {
    prompter_.message(std::string("无法打开数据库: ") + failure.what());
    return nullptr;
  }
}

void CKestrelView::importData() {
  if (worker_.running()) {
    prompter_.message("正在从服务器更新数据, 请稍后再导入");
    return;
  }
  AppDatabase own;
  importDialog(dataDatabase(own, MissingDatabase::Create))->exec();
}

std::unique_ptr<CImportDataDlg> CKestrelView::importDialog(AppDatabase* database) {
  return std::make_unique<CImportDataDlg>(
      state_.home, database,
      [this, database](const ImportBatch& batch) { return refreshAfterImport(batch, database); },
      this);
}

std::string CKestrelView::refreshAfterImport(const ImportBatch& batch, AppDatabase* database) {
  std::string told;
  if (batch.industriesWritten) {
    // The refresh writes config.ini from the settings: it must carry the new industry count.
    state_.settings.tradeCount = ReadAppSettings(state_.home.path()).tradeCount;
    ReadTableFile(state_.home.dataFile(kIndustryFile), state_.settings.tradeCount,
                  state_.tables.stagingIndustry);
    state_.tables.stagingIndustryYear =
        ReadIndustryYear(state_.home.dataFile(kIndustryFile).parent_path()).value_or(0);
  }
  if (batch.databaseWritten && database != nullptr) {
    const RefreshResult refreshed =
        RefreshFromServer(*database, state_, prompter_, refreshTargets());
    told = refreshed.complete() ? Format("缓存已更新: %zu 只股票, 数据年份 %d",
                                         state_.tables.stockTable.size(), state_.settings.dataYear)
                                : "缓存没有全部更新 (见消息); 下次启动时再试";
  }
  if (batch.industriesWritten) {
    // A refresh's hand-over may have taken the rows already; the list still shows the old ones.
    if (QWidget* screening = panel(kScreeningPanel)) {
      factories_.at(kScreeningPanel).industriesChanged(screening);
    } else {
      HandOverIndustryData(state_.tables, state_.locks);
    }
    told += (told.empty() ? "" : "; ") +
            Format("行业列表已更新: %zu 个行业", state_.tables.industryTable.size());
  }
  return told;
}

void CKestrelView::checkData() {
  if (worker_.running()) {
    prompter_.message("正在从服务器更新数据, 请稍后再检查");
    return;
  }
  AppDatabase own;
  if (auto dialog = dataCheckDialog(dataDatabase(own, MissingDatabase::Refuse))) dialog->exec();
}

std::unique_ptr<CDataCheckDlg> CKestrelView::dataCheckDialog(AppDatabase* database) {
  std::string note;
  CLongWork work("数据检查", this);
  PriceStore store(state_.home.dataFile(kPriceStoreFileName), state_.home.terminal());
  const PriceStore::UpdateOutcome updated = store.update(database, work);
  if (database == nullptr) note += "; 没有读 stockdata (没有数据库), 用价格库里上次读到的";
  if (!updated.database.empty()) note += "; stockdata 读不出: " + updated.database;
  DataCheckRun run;
  std::string failure;
  if (!updated.written.empty()) failure = "价格库无法写入, 没有检查: " + updated.written;
  if (failure.empty() && !work.cancelled() && !updated.cancelled) {
    try {
      run = CheckStoredData(state_.tables.stockTable, DataYears(state_.settings.dataYear), store,
                            database, work);
    } catch (const DatabaseError& error) {
      failure = std::string("stockdata 读不出, 没有检查: ") + error.what();
    }
  }
  work.finish();
  if (!failure.empty()) {
    prompter_.message(failure);
    return nullptr;
  }
  if (work.cancelled()) return nullptr;
  return std::make_unique<CDataCheckDlg>(run.findings,
                                         DataCheckSummary(run.stocks.size(), run.findings) + note,
                                         state_.listSort, this);
}

void CKestrelView::waitForStartupWorker() {
  // The worker may be waiting for this thread (a hand-over, a message): keep answering it.
  worker_.finish(std::chrono::seconds(300), [] {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(20);
  });
}

}  // namespace quillon
