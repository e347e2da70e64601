#pragma once

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QSpinBox>
#include <functional>

#include "core/studies/week52_top_panel.h"
#include "gui/ui/text_list_box.h"

namespace quillon {

// "52WeekTop": the growth table builders, the monthly rotation with the month's picks, and the
// buy record with the shareholder counts; the widgets of a Week52TopPanel over the server
// database.
class CWeek52TopDlg final : public QDialog {
  Q_OBJECT
 public:
  CWeek52TopDlg(const Week52TopPanel::Services& services, StockNames names,
                std::vector<StockRef> stocks, QWidget* parent = nullptr);

  Week52TopPanel& panel() { return panel_; }
  CTextListBox& stocks() { return *stocks_; }
  CTextListBox& picks() { return *picks_; }
  CTextListBox& bought() { return *bought_; }
  CTextListBox& sold() { return *sold_; }
  CTextListBox& tracked() { return *tracked_; }
  CTextListBox& holders() { return *holders_; }
  // The code and date dialog; tests replace it.
  void setAskBuyDetail(AskBuyDetail ask) { ask_ = std::move(ask); }

 private:
  QWidget* makeSettings();
  QWidget* makeBuilders();
  QWidget* makePicks();
  QWidget* makeRecord();
  QPushButton* button(const char* caption, int id, const std::function<void()>& action);
  // Every handler reads the controls first, and shows a database failure instead of ending.
  void run(const std::function<void()>& action);
  void takeSettings();
  void showSettings();
  void build(GrowthBuild build, const QString& title);
  void runRotation();
  void showPicks();
  void showRecord();
  void showHolders(const std::string& code);

  Week52TopPanel panel_;
  Prompter& prompter_;
  AskBuyDetail ask_;
  CTextListBox* stocks_;
  CTextListBox* picks_;
  CTextListBox* bought_;
  CTextListBox* sold_;
  CTextListBox* tracked_;
  CTextListBox* holders_;
  QSpinBox* year_ = nullptr;
  QSpinBox* month_ = nullptr;
  QButtonGroup* top_ = nullptr;
  QCheckBox* noHeader_ = nullptr;
  QCheckBox* latest_ = nullptr;
  QCheckBox* fullUpdate_ = nullptr;
  QLabel* picksCount_ = nullptr;
};

}  // namespace quillon
