#include "gui/app/desktop_panels.h"

#include "gui/fundamentals/finance_stat_dialog.h"
#include "gui/fundamentals/market_avg_dialog.h"
#include "gui/positions/stock_child_dialog.h"
#include "gui/positions/stock_wave_dialog.h"
#include "gui/screening/screen_dialog.h"

namespace quillon {

CKestrelView::Panels DesktopPanels(const DesktopServices& services) {
  CKestrelView::Panels panels;
  const DesktopServices s = services;
  panels[kScreeningPanel] = {
      [s](QWidget* parent) -> QWidget* {
        auto* screen =
            new CScreenDlg(s.state, s.prompter, s.state.listSort, s.session, s.server(), parent);
        if (auto* view = qobject_cast<CKestrelView*>(parent)) {
          QObject::connect(screen, &CScreenDlg::commandRequested, view, &CKestrelView::command);
        }
        return screen;
      },
      [](QWidget* panel) { static_cast<CScreenDlg*>(panel)->takeOverNewData(); },
      [](QWidget* panel) { static_cast<CScreenDlg*>(panel)->prepareToClose(); },
      [](QWidget* panel) { static_cast<CScreenDlg*>(panel)->takeOverIndustries(); }};
  panels[kMarketPanel] = {
      [s](QWidget* parent) -> QWidget* {
        return new CMarketAvgDlg(s.state.tables, s.state.locks, s.state.settings.dataYear,
                                 s.state.listSort, s.prompter, parent);
      },
      [s](QWidget* panel) {
        static_cast<CMarketAvgDlg*>(panel)->takeOverNewData(s.state.settings.dataYear);
      }};
  panels[kStatisticsPanel] = {[s](QWidget* parent) -> QWidget* {
    return new CFinanceStatDlg(s.state, s.prompter, parent);
  }};
  panels[kPositionsPanel] = {[s](QWidget* parent) -> QWidget* {
    return new CStockChildDlg(s.database, s.state.tables.stockTable, s.state.home.terminal(),
                              s.prompter, s.state.listSort, parent);
  }};
  panels[kWaveLogPanel] = {[s](QWidget* parent) -> QWidget* {
    return new CStockWaveDlg(s.database, s.state.home, s.state.tables.stockTable, s.prompter,
                             s.state.listSort, parent);
  }};
  return panels;
}

}  // namespace quillon
