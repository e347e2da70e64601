#pragma once

#include <QMainWindow>

#include "gui/app/kestrel_view.h"

namespace quillon {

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
  QAction* addCommand(const QString& caption, int id, QKeySequence shortcut = {});

  CKestrelView* view_;
};

}  // namespace quillon
