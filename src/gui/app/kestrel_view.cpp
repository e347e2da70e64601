#include "gui/app/kestrel_view.h"

#include <QApplication>
#include <QScrollArea>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <chrono>

#include "core/app/startup_load.h"
#include "core/app/startup_worker.h"
#include "core/data/cache_files.h"
#include "gui/app/about_dialog.h"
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
    CAboutDlg(prompter_, this).exec();
    return;
  }
  if (id == kCommandNotes) {
    CNotesDlg(this).exec();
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

void CKestrelView::startUp() {
  LoadStartupState(state_);  // the settings record as the login left it, then the caches
  state_.startupDone = 0;
  StartupTargets targets;
  targets.screeningPanelOpen = [this] { return screeningOpen_.load(); };
  targets.screeningTakeOver = [this] { takeOverOnGuiThread(kScreeningPanel); };
  targets.marketPanelOpen = [this] { return marketOpen_.load(); };
  targets.marketTakeOver = [this] { takeOverOnGuiThread(kMarketPanel); };
  targets.setTitle = [this](const std::string& title) {
    QMetaObject::invokeMethod(
        this, [this, title] { emit titleChanged(QString::fromStdString(title)); },
        Qt::QueuedConnection);
  };
  worker_.start([this, targets] {
    RunStartupWorker(state_, database_, prompter_, state_.home.ini().updatePage, targets);
  });
  QTimer::singleShot(10, this, [this] { command(kCommandStocks); });
}

void CKestrelView::waitForStartupWorker() {
  // The worker may be waiting for this thread (a hand-over, a message): keep answering it.
  worker_.finish(std::chrono::seconds(300), [] {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(20);
  });
}

}  // namespace quillon
