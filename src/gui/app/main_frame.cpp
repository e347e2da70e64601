#include "gui/app/main_frame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>

#include "core/app/cache_rebuild.h"

namespace quillon {

void InstallProgramIcon() {
  QIcon icon;
  for (const int size : {16, 32, 48, 64, 128, 256}) {
    icon.addFile(QString(":/icons/%1x%1/quillon.png").arg(size));
  }
  QApplication::setWindowIcon(icon);
  QGuiApplication::setDesktopFileName("quillon");
}

CMainFrame::CMainFrame(AppState& state, AppDatabase& database, Prompter& prompter,
                       CKestrelView::Panels panels) {
  setObjectName("frame128");
  view_ = new CKestrelView(state, database, prompter, std::move(panels), this);
  setCentralWidget(view_);
  // The panels the menu lists, then the two dialogs; the other panels by their shortcuts.
  for (const MainPanel& panel : MainPanels()) {
    QAction* action = addCommand(QString::fromUtf8(panel.caption), panel.command,
                                 QKeySequence(QString::fromUtf8(panel.shortcut)));
    if (panel.inMenu) {
      menuBar()->addAction(action);
    } else {
      addAction(action);
    }
  }
  QMenu* dataMenu = menuBar()->addMenu("数据");
  dataMenu->setObjectName("dataMenu");
  dataMenu->addAction(addCommand("导入数据…", kCommandImportData));
  dataMenu->addAction(addCommand("数据检查…", kCommandCheckData));
  menuBar()->addAction(addCommand("关于", kCommandAbout));
  menuBar()->addAction(addCommand("操作说明", kCommandNotes));
  setWindowTitle(QString::fromStdString(MainWindowTitle(state.settings.dataDate)));
  connect(view_, &CKestrelView::titleChanged, this, &QWidget::setWindowTitle);
  resize(1280, 720);
}

QAction* CMainFrame::addCommand(const QString& caption, int id, const QKeySequence& shortcut) {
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
