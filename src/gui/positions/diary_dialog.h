#pragma once

#include <QDateEdit>
#include <QDialog>
#include <QListWidget>
#include <QPlainTextEdit>

#include "app/prompter.h"
#include "positions/diary.h"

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

 private:
  Diary diary_;
  Prompter& prompter_;
  QListWidget* days_;
  QDateEdit* date_;
  QPlainTextEdit* note_;
};

}  // namespace quillon
