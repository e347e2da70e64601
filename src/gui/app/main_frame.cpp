#include "gui/app/main_frame.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenuBar>

#include "core/app/cache_rebuild.h"

namespace quillon {

CMainFrame::CMainFrame(AppState& state, AppDatabase& database, Prompter& prompter,
                       CKestrelView::Panels panels) {
  setObjectName("frame128");
  view_ = new CKestrelView(state, database, prompter, std::move(panels), this);
  setCentralWidget(view_);
  menuBar()->addAction(addCommand("股票分析", kCommandStocks));
  menuBar()->addAction(addCommand("指数分析", kCommandIndexes));
  menuBar()->addAction(addCommand("关于", kCommandAbout));
  menuBar()->addAction(addCommand("操作说明", kCommandNotes));
  addAction(addCommand("配对持仓", kCommandPositions, QKeySequence("Ctrl+Alt+1")));
  addAction(addCommand("财务统计", kCommandStatistics, QKeySequence("Ctrl+Alt+2")));
  addAction(addCommand("配对波动记录", kCommandWaveLog, QKeySequence("Ctrl+Alt+3")));
  setWindowTitle(QString::fromStdString(MainWindowTitle(state.settings.dataDate)));
  connect(view_, &CKestrelView::titleChanged, this, &QWidget::setWindowTitle);
  resize(1280, 720);
}

QAction* CMainFrame::addCommand(const QString& caption, int id, QKeySequence shortcut) {
  auto* action = new QAction(caption, this);
  action->setObjectName(QString("id%1").arg(id));
  if (!shortcut.isEmpty()) action->setShortcut(shortcut);
  connect(action, &QAction::triggered, this, [this, id] { view_->command(id); });
  return action;
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  view_->closePanels();
  view_->waitForStartupWorker();
  event->accept();
}

}  // namespace quillon
