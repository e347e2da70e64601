#pragma once

#include <QMainWindow>

#include "gui/app/kestrel_view.h"

namespace quillon {

// Every window carries the program's icon (its title bar and the task bar, _NET_WM_ICON), at
// the sizes the package installs; the desktop entry is named for the window systems that ask.
void InstallProgramIcon();

// The main window: a menu of four commands over the main view. The commands that the menu
// does not list (paired positions, financial statistics, pair wave log) have shortcuts.
class CMainFrame final : public QMainWindow {
  Q_OBJECT
 public:
  CMainFrame(AppState& state, AppDatabase& database, Prompter& prompter,
             CKestrelView::Panels panels);

  CKestrelView& view() { return *view_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QAction* addCommand(const QString& caption, int id, const QKeySequence& shortcut = {});

  CKestrelView* view_;
};

}  // namespace quillon
