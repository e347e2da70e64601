#pragma once

#include <QDateEdit>
#include <QDialog>
#include <QListWidget>
#include <QPlainTextEdit>

#include "core/base/prompter.h"
#include "core/positions/diary_editor.h"

namespace quillon {

// "投资日记": one note per day; the days with a note in a sorted list.
class CDiaryDlg final : public QDialog {
  Q_OBJECT
 public:
  CDiaryDlg(const std::filesystem::path& home, Prompter& prompter, QWidget* parent = nullptr);

  void fillDays();
  void save();
  void removeSelected();
  void loadDay(const QString& entry);

  QListWidget& days() { return *days_; }
  QPlainTextEdit& note() { return *note_; }
  QDateEdit& date() { return *date_; }
  // Offers to save a note typed since the last 保存 (on closing the diary or the program, and
  // before another day's note replaces it).
  // False when the typed text stays (not saved): the window stays on its day.
  bool offerToSave();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void selectDay(const QString& entry);

  DiaryEditor editor_;
  QListWidget* days_;
  QDateEdit* date_;
  QPlainTextEdit* note_;
};

}  // namespace quillon
