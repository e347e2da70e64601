#include "gui/positions/diary_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>

namespace quillon {

CDiaryDlg::CDiaryDlg(const std::filesystem::path& home, Prompter& prompter, QWidget* parent)
    : QDialog(parent), editor_(home, prompter) {
  setObjectName("dialogDiary");
  setWindowTitle("投资日记");
  days_ = new QListWidget(this);
  days_->setObjectName("days");
  days_->setSortingEnabled(true);
  date_ = new QDateEdit(QDate::currentDate(), this);
  date_->setObjectName("date");
  date_->setDisplayFormat("yyyy-MM-dd");
  date_->setCalendarPopup(true);
  note_ = new QPlainTextEdit(this);
  note_->setObjectName("note");
  auto* save = new QPushButton("保存", this);
  save->setObjectName("save");
  auto* remove = new QPushButton("删除", this);
  remove->setObjectName("delete");
  auto* close = new QPushButton("关闭", this);
  close->setObjectName("close");
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(date_);
  buttons->addWidget(save);
  buttons->addWidget(remove);
  buttons->addStretch(1);
  buttons->addWidget(close);
  auto* layout = new QGridLayout(this);
  layout->addLayout(buttons, 0, 0, 1, 2);
  layout->addWidget(days_, 1, 0);
  layout->addWidget(note_, 1, 1);
  layout->setColumnStretch(1, 1);
  days_->setMaximumWidth(160);
  connect(save, &QPushButton::clicked, this, &CDiaryDlg::save);
  connect(remove, &QPushButton::clicked, this, &CDiaryDlg::removeSelected);
  connect(close, &QPushButton::clicked, this, &QDialog::close);
  // A day is loaded when the user picks it, not when the list merely gets the focus.
  connect(days_, &QListWidget::itemSelectionChanged, this, [this] {
    const auto picked = days_->selectedItems();
    if (!picked.isEmpty()) loadDay(picked.front()->text());
  });
  resize(760, 480);
  fillDays();
}

bool CDiaryDlg::offerToSave() {
  editor_.setDay(date_->date().toString("yyyy-MM-dd").toStdString());
  editor_.setNote(note_->toPlainText().toStdString());
  const DiaryLeave leave = editor_.offerToSave();
  if (leave == DiaryLeave::Saved) fillDays();  // the saved day is listed at once
  return leave != DiaryLeave::Stay;
}

void CDiaryDlg::closeEvent(QCloseEvent* event) {
  if (!offerToSave()) {
    event->ignore();  // the text stays, and the window with it
    return;
  }
  QDialog::closeEvent(event);
}

void CDiaryDlg::fillDays() {
  const QSignalBlocker quiet(days_);
  days_->clear();
  for (const std::string& day : editor_.days()) days_->addItem(QString::fromStdString(day));
}

void CDiaryDlg::selectDay(const QString& entry) {
  const QSignalBlocker quiet(days_);
  const auto found = days_->findItems(entry, Qt::MatchExactly);
  if (!found.isEmpty()) days_->setCurrentItem(found.front());
}

void CDiaryDlg::save() {
  editor_.setDay(date_->date().toString("yyyy-MM-dd").toStdString());
  editor_.setNote(note_->toPlainText().toStdString());
  if (editor_.save()) fillDays();
}

void CDiaryDlg::removeSelected() {
  const auto picked = days_->selectedItems();
  if (picked.isEmpty()) return;
  if (editor_.remove(picked.front()->text().toStdString())) fillDays();
}

void CDiaryDlg::loadDay(const QString& entry) {
  // What was typed for the day being left is not lost without a question; kept, it keeps the
  // window on its day.
  if (!offerToSave()) {
    const QSignalBlocker quiet(days_);
    days_->clearSelection();
    return;
  }
  selectDay(entry);  // a refilled list keeps the day being opened chosen
  const auto when = editor_.load(entry.toStdString());
  date_->setDate(QDate(static_cast<int>(when.year()),
                       static_cast<int>(static_cast<unsigned>(when.month())),
                       static_cast<int>(static_cast<unsigned>(when.day()))));
  note_->setPlainText(QString::fromStdString(editor_.note()));
}

}  // namespace quillon
