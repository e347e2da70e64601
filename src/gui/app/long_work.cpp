#include "gui/app/long_work.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <limits>
#include <utility>
#include <vector>

#include "gui/ui/text_list_box.h"

namespace quillon {
namespace {

CLongWork* running = nullptr;

}  // namespace

CLongWork::CLongWork(QString title, QWidget* parent)
    : title_(std::move(title)), parent_(parent), previous_(running) {
  started_.start();
  running = this;
}

CLongWork::~CLongWork() { finish(); }

CLongWork* CLongWork::Current() { return running; }

bool CLongWork::step(int done, int count, const std::string& what) {
  if (finished_) return !cancelled_;
  const bool due = started_.elapsed() >= kShowAfterMs;
  if (dialog_ == nullptr && due) {
    dialog_ = std::make_unique<QProgressDialog>(title_, "取消", 0, 1, parent_);
    dialog_->setObjectName("studyProgress");
    dialog_->setWindowTitle(title_);
    dialog_->setWindowModality(Qt::WindowModal);
    // It shows when this job says so, never by a timer of its own.
    dialog_->setMinimumDuration(std::numeric_limits<int>::max());
    dialog_->setMinimumWidth(360);
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    // Enter meant for a message never reaches 取消: only a click or Esc cancels.
    auto* cancel = new QPushButton("取消");
    cancel->setAutoDefault(false);
    cancel->setDefault(false);
    cancel->setFocusPolicy(Qt::NoFocus);
    dialog_->setCancelButton(cancel);
  }
  if (dialog_ != nullptr) {
    if (dialog_->maximum() != count) dialog_->setMaximum(std::max(count, 1));
    dialog_->setValue(std::min(done, std::max(count, 1)));
    dialog_->setLabelText(what.empty() ? QString("完成")
                                       : QString("正在处理 %1 (%2/%3)")
                                             .arg(QString::fromStdString(what))
                                             .arg(done + 1)
                                             .arg(count));
    cancelled_ = cancelled_ || dialog_->wasCanceled();
    if (!cancelled_ && !dialog_->isVisible()) dialog_->show();
  }
  QCoreApplication::processEvents();
  if (dialog_ != nullptr) cancelled_ = cancelled_ || dialog_->wasCanceled();
  return !cancelled_;
}

void CLongWork::putAway() {
  if (dialog_ != nullptr) dialog_->hide();
}

bool CLongWork::showNow(const std::string& text) {
  if (!messages_.showNow(text)) return false;
  putAway();
  return true;
}

void CLongWork::finish() {
  if (finished_) return;
  finished_ = true;
  dialog_.reset();
  if (running == this) running = previous_;
  if (!messages_.empty()) ShowGatheredMessages(messages_, parent_);
}

std::unique_ptr<QDialog> GatheredMessagesWindow(const MessageGathering& messages, QWidget* parent) {
  auto owned = std::make_unique<QDialog>(parent);
  QDialog& window = *owned;
  window.setObjectName("gatheredMessages");
  window.setWindowTitle("Quillon");
  auto* layout = new QVBoxLayout(&window);
  auto* summary = new QLabel(QString::fromStdString(messages.summary()), &window);
  summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(summary);
  auto* list = new CTextListBox("消息", "messages", &window);
  list->allowSeveral();
  std::vector<std::string> lines;
  for (const MessageGathering::Kind& kind : messages.gathered()) {
    lines.insert(lines.end(), kind.texts.begin(), kind.texts.end());
  }
  list->setEntries(lines);
  layout->addWidget(list, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &window);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &window, &QDialog::accept);
  layout->addWidget(buttons);
  window.resize(640, 420);
  return owned;
}

void ShowGatheredMessages(const MessageGathering& messages, QWidget* parent) {
  GatheredMessagesWindow(messages, parent)->exec();
}

}  // namespace quillon
